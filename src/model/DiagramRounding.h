// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Truncates toward zero and adds 1 when the fraction is at least 0.5, so
// negative values are only truncated; saturates beyond the int range.
int roundToInt(float value);

// Whole tenths of a per mille at which the limit line is drawn: the nearest
// tenth, halves upward.
int limitLineTenths(float limitAt);
