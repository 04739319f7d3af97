// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "settings/StoredText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

// The rule as the store read it with Qt, before it needed none.
std::optional<float> qtReadStoredDecimal(const QString &text, QChar separator)
{
    // The separators have all become '#' by the time this matches, so "5", "5#", "5#3" and "#5"
    // pass while a lone "#" does not.
    static const QRegularExpression form(
        QStringLiteral("^[+-]?([0-9]+(#[0-9]*)?|#[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString normalized = text.trimmed();
    // The locale's sign, comma and point all count as the separator. "1,2,3" turns into "1#2#3",
    // which the form rejects.
    normalized.replace(separator, u'#').replace(u',', u'#').replace(u'.', u'#');
    if (!form.match(normalized).hasMatch())
        return std::nullopt;
    normalized.replace(u'#', u'.');
    // std::from_chars takes a leading minus but no plus, so "+5" has to lose its sign first.
    if (normalized.startsWith(u'+'))
        normalized.remove(0, 1);
    const QByteArray ascii = normalized.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.cbegin(), ascii.cend(), value);
    // 1e39 fits a double but no float and is refused here. The negated comparison would turn away
    // a NaN too.
    if (error != std::errc() || end != ascii.cend() ||
        !(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace

class TestStoredText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test row. The random test expects a point as the decimal sign and so needs
    // the German locale undone.
    void cleanup() { bridge::setUserLocale(QLocale::c()); }

    // Halves round away from zero on the exact value, as Qt writes numbers.
    void decimalsAreWrittenAsQtWroteThem_data()
    {
        QTest::addColumn<float>("value");
        // 0.25f is an exact half, whereas 0.95f is really 0.94999999 and so rounds down to 0.9.
        for (const float value : {0.25f, 12.25f, -0.25f, 0.05f, 0.95f, 9.95f, 99.95f, 0.0f, -0.0f,
                                  -0.04f, 1e30f, 3.4e38f, 1e-30f, 7.5f, 150.25f})
            QTest::newRow(qPrintable(QString::number(value, 'g', 9))) << value;
    }
    void decimalsAreWrittenAsQtWroteThem()
    {
        QFETCH(float, value);
        bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(QString::fromStdString(formatStoredDecimal(value)),
                 QString::number(double(value), 'f', 1).replace(u'.', u','));
    }

    void randomDecimalsAreWrittenAsQtWroteThem()
    {
        // The fixed seed repeats the same numbers in each run, so a failure can be reproduced.
        QRandomGenerator random(5);
        for (int round = 0; round < 20000; ++round) {
            // Raw bits reach subnormals, infinities and huge exponents, which a uniform range
            // would hardly hit.
            const auto value = std::bit_cast<float>(random.generate());
            if (std::isnan(value))
                continue;
            QCOMPARE(formatStoredDecimal(value),
                     QString::number(double(value), 'f', 1).toStdString());
        }
    }

    void decimalsAreReadAsQtReadThem_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"0,8",  "0.8",   " 7,5\t", "\u00a012,3\u3000",
                                 "+5",   "-5,",   ",5",     ",",
                                 "1,,5", "1,2,3", "1e3",    "1E+3",
                                 "2e",   "e5",    "",       "  ",
                                 "0x10", "1e39",  "12٫5",   "١٢",
                                 "5 ,0"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void decimalsAreReadAsQtReadThem()
    {
        QFETCH(QString, text);
        // "12٫5" is a number only where the locale's sign is the Arabic one. The Arabic digits of
        // "١٢" fail in all three, as the form takes 0 to 9 only.
        for (const QLocale &locale :
             {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
            bridge::setUserLocale(locale);
            QCOMPARE(readStoredDecimal(text.toStdString()),
                     qtReadStoredDecimal(text, locale.decimalPoint().front()));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoredText)
#include "tst_StoredText.moc"
