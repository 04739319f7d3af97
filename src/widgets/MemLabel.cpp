// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MemLabel.h"

#include "about/MemoryStatus.h"
#include "bridge/Locale.h"

namespace {

struct Unit {
    std::uint32_t divisor;
    const char *text;
};

Unit unitOf(TMemLabel::TSizes size)
{
    // KByte leaves the switch for the final return, which also serves a value outside the
    // enumeration.
    switch (size) {
    case TMemLabel::Byte:
        return {1, " B"};
    case TMemLabel::KByte:
        break;
    case TMemLabel::MByte:
        return {1048576, " MB"};
    }
    return {1024, " KB"};
}

// The memory load is a percentage, not bytes; MemoryText deals with it before it calls this.
std::uint64_t bytesOf(const about::MemoryStatus &status, TMemLabel::TMemInfos memInfo)
{
    switch (memInfo) {
    case TMemLabel::dwMemoryLoad:
        return status.memoryLoad;
    case TMemLabel::dwTotalPhys:
        return status.totalPhys;
    case TMemLabel::dwAvailPhys:
        return status.availPhys;
    case TMemLabel::dwTotalPageFile:
        return status.totalPageFile;
    case TMemLabel::dwAvailPageFile:
        return status.availPageFile;
    case TMemLabel::dwTotalVirtual:
        return status.totalVirtual;
    case TMemLabel::dwAvailVirtual:
        break;
    }
    return status.availVirtual;
}

} // namespace

TMemLabel::TMemLabel(QWidget *parent) : CaptionLabel(parent)
{
    RefreshCaption();
}

void TMemLabel::setSize(TSizes size)
{
    if (size == m_size)
        return;
    // Divisor and text are kept for the accessors and must change together with m_size. Their
    // initial values have to match KByte, as setting that size on a new label returns above.
    m_size = size;
    const Unit unit = unitOf(size);
    m_divisor = unit.divisor;
    m_unitText = QString::fromLatin1(unit.text);
    RefreshCaption();
}

void TMemLabel::setMemInfo(TMemInfos memInfo)
{
    if (memInfo == m_memInfo)
        return;
    m_memInfo = memInfo;
    RefreshCaption();
}

QString TMemLabel::MemoryText(const about::MemoryStatus &status, TMemInfos memInfo, TSizes size)
{
    // A percentage has no unit to divide by, so size is ignored here.
    if (memInfo == dwMemoryLoad)
        return QString::number(status.memoryLoad) + QStringLiteral(" %");
    const Unit unit = unitOf(size);
    // Rounds half away from zero, which for these counts means halves go up.
    const double quotient = static_cast<double>(bytesOf(status, memInfo)) / unit.divisor;
    // With no decimals, 3000000 bytes in KByte are 2929.6875 and show as 2930 KB, grouped as the
    // user's locale has it.
    return bridge::userLocale().toString(quotient, 'f', 0) + QString::fromLatin1(unit.text);
}

void TMemLabel::RefreshCaption()
{
    // Takes a fresh reading each time; setCaption then fits the label to the new text.
    setCaption(MemoryText(about::currentMemoryStatus(), m_memInfo, m_size));
}
