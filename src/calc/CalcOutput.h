// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace calc {

// Standard output or standard error: the text is kept until flush(), which
// writes it whole and remembers a failed write (a full disk). Without a file
// descriptor the text is only kept, for tests.
class Output {
public:
    explicit Output(int fd = -1) : m_fd(fd) {}

    Output &operator<<(std::string_view text)
    {
        m_text += text;
        return *this;
    }
    Output &operator<<(char c)
    {
        m_text += c;
        return *this;
    }

    // False when this or an earlier write failed.
    bool flush();
    // What was written, when there is no file descriptor.
    const std::string &text() const { return m_text; }

private:
    int m_fd;
    std::string m_text;
    bool m_failed = false;
};

} // namespace calc
