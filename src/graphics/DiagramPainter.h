// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Colors.h"
#include "model/DiagramRounding.h"
#include "model/PerMille.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <array>

enum class TFrame { None, Raised, Lowered };

// "Arial" 8 points, given as 11 pixels so the layout does not depend on the
// screen's resolution.
QFont defaultDiagramFont();

// Everything the drawing needs besides the model. Passed in, so the same
// drawing serves the control, the clipboard, the printout and the tool.
struct DiagramLook {
    bool Grid = true;
    bool LimitLine = false;
    TFrame Frame = TFrame::None;
    core::TColor BackColor = core::clBtnFace;
    core::TColor ScalaBackColor = core::clWhite;
    core::TColor GridColor = core::clSilver;
    core::TColor ScalaColor = core::clBlack;
    core::TColor LineColor = core::clRed;
    core::TColor LimitLineColor = core::clBlue;
    core::TColor FontColor = core::clBlack;
    QFont Font = defaultDiagramFont();
};

// Draws the whole diagram of the model into the image (its size in
// device-independent pixels is the diagram's size), with the curve the model
// holds; drawing computes nothing. System colours resolve from the palette.
void paintDiagram(QImage &target, const PerMilleModel &model, const DiagramLook &look,
                  const QPalette &palette);
// As above, with the palette the screen shows: diagramPalette of the
// application's.
void paintDiagram(QImage &target, const PerMilleModel &model, const DiagramLook &look);

// Snaps a requested size to the pixel grid of the diagram.
QSize snapDiagramSize(QSize requested);

// The 97 hover regions of a diagram of that size: left/top inclusive,
// right/bottom exclusive, as QRect(x, y, w, h).
std::array<QRect, PerMilleModel::SlotCount> slotRegions(QSize size, bool framed);

// The diagram as it goes on paper, the printed page and zechwert-calc's PDF:
// always in the light colours, whatever the desktop's palette.
QImage paperDiagram(const PerMilleModel &model, const DiagramLook &look, QSize size);
