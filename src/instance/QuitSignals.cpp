// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace instance {
namespace {

// Carries a termination signal out of the handler into the Qt event loop through a non-blocking
// pipe. The handler writes one byte, the notifier on the read end wakes readSignals, and that
// empties the pipe and emits quitRequested. The pipe ends are file-level state because a signal
// handler is given no object.
std::array<int, 2> signalPipe{-1, -1};
constexpr std::array quitSignals{SIGTERM, SIGHUP};

extern "C" void onQuitSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signalNumber);
    // A full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : quitSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (::pipe2(signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    setHandler(onQuitSignal);
}

QuitSignals::~QuitSignals()
{
    if (m_notifier == nullptr)
        return;
    // Restored before the pipe closes, so that a later signal does not write to a closed
    // descriptor.
    setHandler(SIG_DFL);
    for (int &fd : signalPipe) {
        ::close(fd);
        fd = -1;
    }
}

void QuitSignals::readSignals()
{
    std::array<char, 64> bytes{};
    while (::read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
    }
    Q_EMIT quitRequested();
}

} // namespace instance
