// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/CaptionLabel.h"

#include <QString>
#include <cstdint>

namespace about {
struct MemoryStatus;
}

// A label that shows one figure of the system's memory status, in bytes,
// kilobytes or megabytes, or the memory load in percent. The figure is read
// when the label is created and when Size or MemInfo changes, never
// otherwise.
class TMemLabel : public CaptionLabel {
    Q_OBJECT
    Q_PROPERTY(TSizes Size READ Size WRITE setSize)
    Q_PROPERTY(TMemInfos MemInfo READ MemInfo WRITE setMemInfo)

public:
    enum TSizes { Byte, KByte, MByte };
    Q_ENUM(TSizes)
    enum TMemInfos {
        dwMemoryLoad,
        dwTotalPhys,
        dwAvailPhys,
        dwTotalPageFile,
        dwAvailPageFile,
        dwTotalVirtual,
        dwAvailVirtual
    };
    Q_ENUM(TMemInfos)

    explicit TMemLabel(QWidget *parent = nullptr);

    TSizes Size() const { return m_size; }
    void setSize(TSizes size);
    TMemInfos MemInfo() const { return m_memInfo; }
    void setMemInfo(TMemInfos memInfo);

    // Bytes per unit and the unit's text, such as 1024 and " KB".
    std::uint32_t Divisor() const { return m_divisor; }
    QString UnitText() const { return m_unitText; }

    // The figure as the label shows it, with the user's thousands separator.
    static QString MemoryText(const about::MemoryStatus &status, TMemInfos memInfo, TSizes size);

private:
    void RefreshCaption();

    TSizes m_size = KByte;
    TMemInfos m_memInfo = dwTotalPhys;
    std::uint32_t m_divisor = 1024;
    QString m_unitText = QStringLiteral(" KB");
};
