// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ColorValue.h"

#include <array>
#include <cstdint>
#include <string>

// The settings kept from one run to the next. Field names are the names of
// the stored values.
struct AppSettings {
    std::int32_t MainTop = 0;
    std::int32_t MainLeft = 0;
    std::int32_t MainHeight = 215;
    std::int32_t DiagTop = 0;
    std::int32_t DiagLeft = 0;
    std::int32_t DiagHfrm = 270;
    std::int32_t DiagBfrm = 442;
    std::int32_t DiagHdiag = 170;
    std::int32_t DiagBdiag = 434;
    core::TColor clGrid = 12632256;
    core::TColor clLine = 16711680;
    core::TColor clBack = 16777215;
    core::TColor clZech = 255;
    core::TColor clFont = -2147483640;
    core::TColor clFontBack = 16777215;
    core::TColor clScala = -2147483640;
    std::uint8_t DiagTime = 12;
    bool DiagGrid = true;
    bool DiagLine = true;
    std::string DiagLineAt = "0,8";
    std::uint8_t DiagSex = 0;
    std::uint8_t DiagKg = 80;
    // The estimate rules: body water rule (0 Widmark, 1 Watson, 2 Seidl),
    // age, height in cm, elimination in hundredths of a per mille an hour,
    // resorption deficit in per cent.
    std::int32_t DiagModel = 0;
    std::int32_t DiagAge = 40;
    std::int32_t DiagCm = 175;
    std::int32_t DiagElim = 10;
    std::int32_t DiagDeficit = 0;
    bool DiagBand = false;
};

struct DrinkDefinition {
    std::string Name; // UTF-8; empty marks a free row
    float Strength = 0.0f;
};

constexpr int DrinkTableRows = 20;
// In UTF-16 units, as the drinks dialog counts.
constexpr int DrinkNameMaxLength = 255;

// Used rows are always rows 0..n-1, without gaps.
using DrinkTable = std::array<DrinkDefinition, DrinkTableRows>;

void ClearDrinkTable(DrinkTable &table);
void PutDefaultDrinks(DrinkTable &table);
