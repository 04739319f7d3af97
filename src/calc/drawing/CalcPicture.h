// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "graphics/DiagramPainter.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace calc {

// The size asked for on the command line, else the stored diagram size,
// snapped as the control snaps it.
QSize pictureSize(const CalcRequest &request, const AppSettings &settings);

QImage renderDiagram(PerMilleModel &model, const DiagramLook &look, QSize size);

// The file that the output of `option` named `path` goes to: the path
// itself, or the regular file that a link there points to. Throws
// ArgumentError naming both for a folder, a pipe, a device or a link to
// nothing: an atomic save would put a regular file in place of the first
// three and land wherever the last one points.
QString outputTarget(const QString &option, const QString &path);

// Writes the bytes to outputTarget(option, path) through a copy beside it
// that takes its place only when complete: the file is either whole or
// untouched. Throws core::UserError naming `path` and the system's reason
// when it cannot be written.
void writeOutput(const QString &option, const QString &path, const QByteArray &bytes);

// The picture as PNG, written as fast as the format allows.
QByteArray pngBytes(const QImage &picture);
// The picture as PNG through writeOutput("--png", path).
void savePng(const QImage &picture, const QString &path);

} // namespace calc
