// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CurveCsv.h"

// Builds the table as one string, with the row count taken from PerMilleTexts and a single reading
// of BandShown deciding the columns of both header and rows, so that the two agree.
std::string curveCsv(const PerMilleModel &model)
{
    const std::vector<std::string> texts = model.PerMilleTexts();
    const bool band = model.BandShown();
    std::string report = band ? "Zeitschlitz;Uhrzeit;Promille;Spanne von;Spanne bis\r\n"
                              : "Zeitschlitz;Uhrzeit;Promille\r\n";
    for (std::size_t slot = 0; slot < texts.size(); ++slot) {
        report += std::to_string(slot) + ';' + model.TimeLabels().at(slot) + ';' + texts[slot];
        if (band)
            report += ';' + model.BandLow().texts[slot] + ';' + model.BandHigh().texts[slot];
        report += "\r\n";
    }
    return report;
}
