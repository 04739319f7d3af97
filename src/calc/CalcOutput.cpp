// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcOutput.h"

#include <cerrno>
#include <unistd.h>

namespace calc {

bool Output::flush()
{
    // Without a descriptor the text stays in place for text() to return.
    if (m_fd < 0)
        return !m_failed;
    std::size_t written = 0;
    while (!m_failed && written < m_text.size()) {
        // A write may take only part of the text. If 4 of 10 bytes went out, the next round offers
        // the remaining 6 from offset 4.
        const ssize_t count = ::write(m_fd, m_text.data() + written, m_text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        m_failed = count <= 0;
        if (count > 0)
            written += static_cast<std::size_t>(count);
    }
    m_text.clear();
    return !m_failed;
}

} // namespace calc
