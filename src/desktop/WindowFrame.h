// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace desktop {

// Window geometry as the user sees and the settings store it: the outer
// frame, window manager decoration included. The decoration is known only
// once the window is mapped, so a size set before that is applied again then.
QRect outerGeometry(const QWidget *window);
// What the window manager's decoration adds to the window's size; none where
// what Qt reports is no decoration a window manager draws.
QSize decorationSize(const QWidget *window);
void setOuterGeometry(QWidget *window, const QRect &frame);
void setOuterSize(QWidget *window, const QSize &frame);
void setOuterPosition(QWidget *window, const QPoint &topLeft);

// Restores a minimised window and raises it, without giving it the focus.
void showInFront(QWidget *window);
// The same for a window that has an owner, which under XWayland the
// compositor raises with its owner.
void showOwnedInFront(QWidget *window);

} // namespace desktop
