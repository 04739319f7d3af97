// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcDrawing.h"
#include "calc/CalcOutput.h"

#include <QByteArray>
#include <QString>

namespace calc {

// The picture as PNG and the page as PDF, drawn with QtGui in this process;
// a path "-" writes to standard output.
class GuiDrawing : public Drawing {
public:
    explicit GuiDrawing(Output &standardOutput);
    void writePicture(const CalcRequest &request, const AppSettings &settings, PerMilleModel &model,
                      const std::string &storePath) override;
    void writePage(const CalcRequest &request, const StoredSettings &stored, PerMilleModel &model,
                   const std::string &storePath) override;

private:
    void deliver(const QString &option, const std::string &path, const QByteArray &bytes);

    Output &m_standardOutput;
};

} // namespace calc
