// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/MemoryStatus.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <utility>

namespace about {
namespace {

// Gathers the system's memory figures from sysinfo, the address space limit and two /proc texts,
// and combines them into one MemoryStatus. currentMemoryStatus asks the function held here if one
// is set, and otherwise reads the system. The combining itself, memoryStatusFrom, touches no
// system state and works on whatever figures and texts it is given.
std::function<MemoryStatus()> &sourceOverride()
{
    static std::function<MemoryStatus()> source;
    return source;
}

// The value of a line "Key:   1234 kB", in bytes.
std::optional<std::uint64_t> kibibyteField(QByteArrayView text, QByteArrayView key)
{
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        // The colon must follow the key directly, so that a key which merely begins a longer name
        // does not match.
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        const QByteArrayView figure = line.sliced(key.size() + 1).trimmed();
        if (!figure.endsWith(" kB"))
            return std::nullopt;
        bool ok = false;
        // For "MemAvailable:   1234 kB" the figure is "1234 kB"; without its last three characters
        // it reads 1234, which gives 1263616 bytes.
        const qulonglong kib = figure.chopped(3).trimmed().toULongLong(&ok);
        // The bound keeps the multiplication by 1024 from overflowing.
        if (!ok || kib > std::numeric_limits<std::uint64_t>::max() / 1024)
            return std::nullopt;
        return std::uint64_t{kib} * 1024;
    }
    return std::nullopt;
}

std::uint32_t percentInUse(std::uint64_t total, std::uint64_t available)
{
    if (total == 0)
        return 0;
    // Capping available at total keeps the unsigned difference from wrapping. Adding a half rounds
    // to the nearest percent: 3 of 8 available means 62.5 in use, reported as 63.
    const long double used = static_cast<long double>(total - std::min(available, total));
    return static_cast<std::uint32_t>(used * 100 / static_cast<long double>(total) + 0.5L);
}

// The user part of the address space: 47 bits on 64-bit Linux, 3 GiB on
// 32-bit; a smaller limit on the process takes its place.
std::uint64_t addressSpace()
{
    std::uint64_t space = sizeof(void *) == 8 ? std::uint64_t{1} << 47 : std::uint64_t{3} << 30;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        space = std::min<std::uint64_t>(space, limit.rlim_cur);
    return space;
}

KernelMemory kernelMemory()
{
    KernelMemory kernel;
    struct sysinfo info = {};
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as single bytes.
        const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
        kernel.totalRam = info.totalram * unit;
        kernel.freeRam = info.freeram * unit;
        kernel.bufferRam = info.bufferram * unit;
        kernel.totalSwap = info.totalswap * unit;
        kernel.freeSwap = info.freeswap * unit;
    }
    kernel.addressSpace = addressSpace();
    return kernel;
}

QByteArray procText(const QString &fileName)
{
    QFile file(fileName);
    // An unreadable file gives an empty text, in which kibibyteField finds nothing, so the
    // fallbacks of memoryStatusFrom apply.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MemoryStatus systemMemoryStatus()
{
    return memoryStatusFrom(kernelMemory(), procText(QStringLiteral("/proc/meminfo")),
                            procText(QStringLiteral("/proc/self/status")));
}

} // namespace

MemoryStatus memoryStatusFrom(const KernelMemory &kernel, QByteArrayView meminfo,
                              QByteArrayView selfStatus)
{
    MemoryStatus status;
    status.totalPhys = kernel.totalRam;
    // Free memory alone leaves out the caches that the kernel gives back on demand.
    status.availPhys =
        std::min(kibibyteField(meminfo, "MemAvailable").value_or(kernel.freeRam + kernel.bufferRam),
                 kernel.totalRam);
    status.memoryLoad = percentInUse(status.totalPhys, status.availPhys);
    status.totalPageFile = kernel.totalRam + kernel.totalSwap;
    // Both parts are capped at their totals, so the sum cannot exceed totalPageFile.
    status.availPageFile = status.availPhys + std::min(kernel.freeSwap, kernel.totalSwap);
    status.totalVirtual = kernel.addressSpace;
    // Without a VmSize line nothing counts as mapped, and the whole address space is reported as
    // available.
    const std::uint64_t mapped = kibibyteField(selfStatus, "VmSize").value_or(0);
    // The cap keeps the result at 0 when more is mapped than the address space figure allows.
    status.availVirtual = kernel.addressSpace - std::min(mapped, kernel.addressSpace);
    return status;
}

MemoryStatus currentMemoryStatus()
{
    const auto &source = sourceOverride();
    return source ? source() : systemMemoryStatus();
}

void setMemoryStatusSourceForTesting(std::function<MemoryStatus()> source)
{
    sourceOverride() = std::move(source);
}

} // namespace about
