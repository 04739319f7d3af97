// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/StoredLook.h"

// Copies the stored switches and colours into the diagram's look. The names cross over: clBack
// fills ScalaBackColor, while BackColor comes from clFontBack.
DiagramLook storedDiagramLook(const AppSettings &settings)
{
    DiagramLook look;
    look.Grid = settings.DiagGrid;
    look.LimitLine = settings.DiagLine;
    look.GridColor = settings.clGrid;
    look.LimitLineColor = settings.clLine;
    look.ScalaBackColor = settings.clBack;
    look.LineColor = settings.clZech;
    look.FontColor = settings.clFont;
    look.BackColor = settings.clFontBack;
    look.ScalaColor = settings.clScala;
    return look;
}
