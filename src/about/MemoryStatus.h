// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace about {

// The seven memory figures of the system, in bytes except the load.
struct MemoryStatus {
    std::uint32_t memoryLoad = 0; // percent of physical memory in use
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0; // physical memory and swap together
    std::uint64_t availPageFile = 0;
    std::uint64_t totalVirtual = 0; // the address space this process may use
    std::uint64_t availVirtual = 0;
};

// What the kernel reports through sysinfo and the resource limits, in bytes.
struct KernelMemory {
    std::uint64_t totalRam = 0;
    std::uint64_t freeRam = 0;
    std::uint64_t bufferRam = 0;
    std::uint64_t totalSwap = 0;
    std::uint64_t freeSwap = 0;
    std::uint64_t addressSpace = 0;
};

// Combines the kernel's figures with the texts of /proc/meminfo (for
// MemAvailable) and /proc/self/status (for VmSize); either text may be empty.
MemoryStatus memoryStatusFrom(const KernelMemory &kernel, QByteArrayView meminfo,
                              QByteArrayView selfStatus);

// The figures of this moment.
MemoryStatus currentMemoryStatus();

// Replaces where currentMemoryStatus takes its figures; an empty function
// restores the system's.
void setMemoryStatusSourceForTesting(std::function<MemoryStatus()> source);

} // namespace about
