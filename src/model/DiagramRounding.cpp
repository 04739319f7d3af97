// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DiagramRounding.h"

#include <climits>
#include <cmath>

int roundToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // Beyond the int range every float is whole; saturate instead of overflowing.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    const float whole = std::trunc(value);
    return static_cast<int>(whole) + (value - whole >= 0.5f ? 1 : 0);
}

int limitLineTenths(float limitAt)
{
    return roundToInt(static_cast<float>(static_cast<long double>(limitAt) * 10));
}
