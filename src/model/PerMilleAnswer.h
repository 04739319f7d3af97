// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PerMille.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The answer to the user's first questions, read from the curve: the peak,
// and from when on the level stays below the limit and at "0,00".

struct CurveAnswer {
    // The first slot with the highest value; none while every slot is "0,00".
    std::optional<int> peakSlot;
    // The first slot from which every later slot lies below the limit line:
    // 0 when the curve never reaches it, none when slot 96 is not below.
    std::optional<int> belowLimitSlot;
    // The first slot from which every later slot reads "0,00": 0 for a flat
    // curve, none when slot 96 holds alcohol.
    std::optional<int> zeroSlot;
};

// hundredths are the values of slots 0..96 in hundredths of a per mille.
CurveAnswer answerCurve(std::span<const long> hundredths, float limitAt);
// The answer for the model's current curve and limit.
CurveAnswer answerCurve(const PerMilleModel &model);

// The limit as the line shows it, one decimal and a comma whatever the
// locale ("0,8"), as every number the user reads.
std::string limitText(float limitAt);

// The three lines for the model's current curve; none without a drink. With
// the range shown, each line gives the range's low and high answer.
std::vector<std::string> answerLines(const PerMilleModel &model);
