// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Renders the first page at 254 pixels per inch, so one pixel is 0.1 mm;
// a null image when Ghostscript is missing.
inline QImage renderTenthsOfMillimetre(const QString &pdf)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return {};
    const QString png = pdf + QStringLiteral(".png");
    QProcess::execute(gs,
                      {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"),
                       QStringLiteral("-r254"), QStringLiteral("-sOutputFile=") + png, pdf});
    return QImage(png);
}
