// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PdfDate.h"

#include <QTimeZone>

namespace print {
namespace {

// Replaces each value that follows key and runs up to `end` by date, where
// both are of one length.
void replaceValues(QByteArray &pdf, QByteArrayView key, char end, const QByteArray &date)
{
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + 1)) {
        const qsizetype start = at + key.size();
        if (pdf.indexOf(end, start) - start == date.size())
            pdf.replace(start, date.size(), date);
    }
}

} // namespace

std::optional<QDateTime> sourceDateEpoch()
{
    bool ok = false;
    const qint64 seconds = qgetenv("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

QByteArray withDocumentDates(QByteArray pdf, const QDateTime &when)
{
    const QDateTime utc = when.toUTC();
    const QByteArray pdfDate = "D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // The writer ends a date in UTC with "Z", any other with "+01'00'" or the like.
    for (const char *key : {"/CreationDate (", "/ModDate ("}) {
        replaceValues(pdf, key, ')', pdfDate + 'Z');
        replaceValues(pdf, key, ')', pdfDate + "+00'00'");
    }
    const QByteArray xmpDate =
        utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "+00:00";
    for (const char *key : {"xmp:CreateDate=\"", "xmp:ModifyDate=\"", "xmp:MetadataDate=\""})
        replaceValues(pdf, key, '"', xmpDate);
    return pdf;
}

} // namespace print
