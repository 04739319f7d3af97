// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace core {

// The system's reason for a failed call, in German whatever the user's
// language: the common reasons by name, the rest as the C library says it.
std::string systemErrorText(int error);

} // namespace core
