// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace core {

// An error meant for the user: carries the German message (UTF-8) that the
// general error handling shows.
class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string &message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

} // namespace core
