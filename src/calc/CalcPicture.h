#pragma once

#include "calc/CalcArguments.h"
#include "model/ZechDiag.h"
#include "settings/Global.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace calc {

// The look of the diagram window's control, from the stored colours and
// switches.
DiagramLook lookFromSettings(const AppSettings &settings);

// The size asked for on the command line, else the stored diagram size,
// snapped as the control snaps it.
QSize pictureSize(const CalcRequest &request, const AppSettings &settings);

QImage renderDiagram(PerMilleModel &model, const DiagramLook &look, QSize size);

// Writes the picture atomically: the file is either complete or untouched.
// Throws ArgumentError naming the file when it cannot be written.
void savePng(const QImage &picture, const QString &path);

} // namespace calc
