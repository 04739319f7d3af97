// SPDX-License-Identifier: GPL-3.0-or-later
// What QtCore alone costs a command-line report: the plain process's 97
// lines, written as zechwert-calc writes them, through a QTextStream under a
// QCoreApplication.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTextStream>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QFile standardOutput;
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&standardOutput);
    constexpr int Slots = 97;
    QString report;
    for (int slot = 0; slot < Slots; ++slot) {
        const int minutes = (18 * 60 + 30 * slot) % (24 * 60);
        const int hundredths = slot < 5 ? slot * 20 : 0;
        report += QStringLiteral("%1:%2  %3,%4\n")
                      .arg(minutes / 60, 2, 10, QChar(u'0'))
                      .arg(minutes % 60, 2, 10, QChar(u'0'))
                      .arg(hundredths / 100)
                      .arg(hundredths % 100, 2, 10, QChar(u'0'));
    }
    out << report;
    return 0;
}
