// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcDrawing.h"

namespace calc {

// The picture as PNG and the page as PDF, drawn with QtGui in this process.
class GuiDrawing : public Drawing {
public:
    void writePicture(const CalcRequest &request, const AppSettings &settings, PerMilleModel &model,
                      const std::string &storePath) override;
    void writePage(const CalcRequest &request, const StoredSettings &stored, PerMilleModel &model,
                   const std::string &storePath) override;
};

} // namespace calc
