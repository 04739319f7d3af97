// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/CaptionLabel.h"

#include <QString>

// A label that shows one string of a program file's version block, such as
// its file version or product name. The caption is read when the label is
// created and when FileName or VersionResource changes, never otherwise.
class TVerLabel : public CaptionLabel {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(TVersionResource VersionResource READ VersionResource WRITE setVersionResource)

public:
    enum TVersionResource {
        vrCompanyName,
        vrFileDescription,
        vrFileVersion,
        vrInternalName,
        vrLegalCopyright,
        vrOriginalFilename,
        vrProductName,
        vrProductVersion,
        vrComments
    };
    Q_ENUM(TVersionResource)

    explicit TVerLabel(QWidget *parent = nullptr);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    TVersionResource VersionResource() const { return m_versionResource; }
    void setVersionResource(TVersionResource resource);
    QString ResourceKey() const { return m_resourceKey; }

    static QString resourceKey(TVersionResource resource);
    // The string key of the file's first translation: empty when the file
    // has no readable block or no translation, " - " when the string is
    // missing.
    static QString VersionText(const QString &fileName, const QString &key);

private:
    void RefreshCaption();

    QString m_fileName;
    TVersionResource m_versionResource = vrFileVersion;
    QString m_resourceKey;
};
