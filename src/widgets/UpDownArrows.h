// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

namespace widgets {

// The two small arrows of an up-down control, without a text box of their
// own: the owner shows the position wherever it wants. The position stops at
// both ends of its range; it does not wrap around.
class UpDownArrows : public QWidget {
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    int position() const { return m_position; }
    // Clamped into the range; raises no signal.
    void setPosition(int position);
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // As a click on an arrow: one step up for 1, down for -1.
    void step(int delta);

Q_SIGNALS:
    // An arrow changed the position.
    void positionStepped(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_position = 0;
    int m_minimum = 0;
    int m_maximum = 100;
};

} // namespace widgets
