// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QComboBox;

// Remembers whether the user last worked the watched choosers with the
// keyboard or with clicks of the mouse, so that a choice can tell how it was
// made. The wheel counts as the keyboard: it works only on a chooser with
// the focus, and the next notch needs the focus still there.
class InputKind : public QObject {
public:
    using QObject::QObject;

    // The chooser, its drop-down list and its text field, if any.
    void watch(QComboBox *chooser);
    bool lastByKeyboard() const { return m_keyboard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchList(QObject *popup);

    bool m_keyboard = false;
};
