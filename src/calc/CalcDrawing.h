// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "model/PerMille.h"
#include "settings/Settings.h"

#include <string>

namespace calc {

struct StoredSettings {
    AppSettings settings;
    DrinkTable drinks;
};

// The picture and the page. They need QtGui and fonts, which the text, JSON
// and CSV output must not load, so they live behind this interface.
class Drawing {
public:
    virtual ~Drawing() = default;
    virtual void writePicture(const CalcRequest &request, const AppSettings &settings,
                              PerMilleModel &model, const std::string &storePath) = 0;
    virtual void writePage(const CalcRequest &request, const StoredSettings &stored,
                           PerMilleModel &model, const std::string &storePath) = 0;
};

} // namespace calc
