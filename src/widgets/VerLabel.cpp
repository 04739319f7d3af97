// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/VerLabel.h"

#include "about/VersionInfo.h"

#include <array>

namespace {

// Indexed by the value of TVersionResource, so both must keep the same order: vrFileVersion is 2
// and picks "FileVersion". A new enum value needs its key at the same place here.
constexpr std::array<const char *, 9> ResourceKeys{
    "CompanyName",      "FileDescription", "FileVersion",    "InternalName", "LegalCopyright",
    "OriginalFilename", "ProductName",     "ProductVersion", "Comments"};

} // namespace

TVerLabel::TVerLabel(QWidget *parent)
    : CaptionLabel(parent), m_resourceKey(resourceKey(vrFileVersion))
{
    RefreshCaption();
}

void TVerLabel::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    RefreshCaption();
}

void TVerLabel::setVersionResource(TVersionResource resource)
{
    if (resource == m_versionResource)
        return;
    m_versionResource = resource;
    // RefreshCaption looks up by m_resourceKey, not by the enum, so the key has to change before
    // the caption is read again.
    m_resourceKey = resourceKey(resource);
    RefreshCaption();
}

QString TVerLabel::resourceKey(TVersionResource resource)
{
    // at() throws std::out_of_range for a number outside the table, where operator[] would read
    // past it.
    return QString::fromLatin1(ResourceKeys.at(static_cast<std::size_t>(resource)));
}

QString TVerLabel::VersionText(const QString &fileName, const QString &key)
{
    const auto info = about::VersionInfo::fromFile(fileName);
    if (!info)
        return {};
    const auto translation = info->firstTranslation();
    if (!translation)
        return {};
    return info->value(about::VersionInfo::stringPath(*translation, key))
        .value_or(QStringLiteral(" - "));
}

void TVerLabel::RefreshCaption()
{
    setCaption(VersionText(m_fileName, m_resourceKey));
}
