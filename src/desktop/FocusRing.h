// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace desktop {

// A ring around the control that has the keyboard focus, in the palette's
// highlight colour made to stand out by at least 3 : 1 against what lies
// around the control. The styles' own focus marks are faint on some palettes,
// and a table without a selection or a panel shows none at all.
class FocusRing final : public QObject {
public:
    explicit FocusRing(QApplication *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *now);
    void place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace desktop
