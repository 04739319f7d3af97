// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Glyphs.h"

#include <QRect>
#include <QString>

class QAction;
class QPalette;
class QToolButton;
class QWidget;

namespace widgets {

// The glyph as it shows on a button of the palette: as drawn on a light
// face, lightened to at least 3 : 1 against a dark one.
QIcon glyphIconOn(graphics::Glyph glyph, const QPalette &palette);

// A flat toolbar button that takes no focus, with a hint and 16-pixel icons.
QToolButton *flatButton(QWidget *parent, const char *name, const QRect &geometry,
                        const QString &hint);

// A flat button showing `command` with the glyph; the command's hint is the
// button's, and its accessible name. The glyph stays on the button: an icon
// on the command would widen its menus.
QToolButton *glyphButton(QWidget *parent, const char *name, const QRect &geometry, QAction *command,
                         graphics::Glyph glyph, const QString &hint);

} // namespace widgets
