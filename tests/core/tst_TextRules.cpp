// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules without Qt must agree with Qt's own, which the windows and
// the earlier tool used: Qt is the oracle here.
#include "bridge/Locale.h"
#include "core/DecimalSeparator.h"
#include "core/TextRules.h"
#include "core/Utf8.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cstdlib>

namespace {

// Starts from an empty string, as core::appendUtf8 adds to what is there. The case test builds its
// input here, so it leans on the encoder as well.
std::string utf8Of(char32_t code)
{
    std::string text;
    core::appendUtf8(text, code);
    return text;
}

// Surrogates, U+D800 to U+DFFF, are no characters by themselves and have no valid UTF-8 form, so
// the loops over code points must skip them.
bool isCodePoint(char32_t code)
{
    return code <= QChar::LastValidCodePoint && !(code >= 0xD800 && code <= 0xDFFF);
}

// The old rule, on UTF-16 units.
QString qtLeftWhole(const QString &text, qsizetype units)
{
    // This return also keeps at(units - 1) below within the text, since from here on units is less
    // than the size.
    if (text.size() <= units)
        return text;
    // In "ab" followed by U+1F37A, 3 units would end on the first half of the pair, at(2), so
    // units drops to 2 and "ab" is left. With 0 units there is no unit before the cut to look at.
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

} // namespace

// Runs the same input through a core function and its Qt counterpart and compares the two, on
// tables of chosen cases, on random bytes and in loops over code points. The escaping of controls
// and the decimal separator are held against fixed texts instead, but for one locale whose
// separator is asked of Qt. The core side works on UTF-8 in std::string, so texts are converted on
// the way. The separator is state of the whole process, which its two tests change.
class TestTextRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bytesReadAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("--kg 80");
        // The literal is in two parts because a hex escape takes in all hex digits that follow:
        // "\x9fe" would be read as one number too large for a byte. The cut sequence before "b"
        // below needs the same split.
        QTest::newRow("umlauts") << QByteArray("Gr\xc3\xb6\xc3\x9f"
                                               "e");
        QTest::newRow("mark at the start") << QByteArray("\xef\xbb\xbf--json");
        QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf");
        QTest::newRow("mark inside") << QByteArray("a\xef\xbb\xbf");
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82"
                                                    "b");
        QTest::newRow("cut at the end") << QByteArray("\xe2\x82");
        QTest::newRow("overlong") << QByteArray("\xc0\x80x");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80y");
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80z");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x8d\xba");
        QTest::newRow("lone continuations") << QByteArray("\x80\xbf");
        QTest::newRow("invalid leads") << QByteArray("\xf8\xfe\xff");
    }
    void bytesReadAsQtReadsThem()
    {
        QFETCH(QByteArray, bytes);
        // Qt's side goes from bytes to QString and back to UTF-8, so what stands in for malformed
        // bytes, and how often, must agree too, as must the treatment of a mark at the start.
        QCOMPARE(core::validUtf8(bytes.toStdString()), QString::fromLocal8Bit(bytes).toStdString());
    }

    void randomBytesReadAsQtReadsThem()
    {
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator random(17);
        for (int round = 0; round < 20000; ++round) {
            // The upper bound is exclusive: 1 to 8 bytes, room for two sequences of four.
            QByteArray bytes(static_cast<qsizetype>(random.bounded(1, 9)), '\0');
            // Half the bytes come from 0x80 to 0xFF and half from the full range, so about three
            // in four have the top bit set.
            for (char &byte : bytes) {
                // Mostly the bytes that start or continue sequences.
                byte = static_cast<char>(random.bounded(2) == 0 ? random.bounded(0x80, 0x100)
                                                                : random.bounded(0x100));
            }
            QCOMPARE(core::validUtf8(bytes.toStdString()),
                     QString::fromLocal8Bit(bytes).toStdString());
        }
    }

    // Every code point that has cases against its upper, lower and title case.
    void caseFoldingIsQts()
    {
        for (char32_t code = 0; code <= QChar::LastValidCodePoint; ++code) {
            if (!isCodePoint(code))
                continue;
            for (const char32_t other : {QChar::toUpper(code), QChar::toLower(code),
                                         QChar::toTitleCase(code), QChar::toCaseFolded(code)}) {
                // A code point that is its own mapping would only be compared with itself.
                if (other == code)
                    continue;
                // The length 1 is needed: code is a single value without a terminating zero.
                const QString a = QString::fromUcs4(&code, 1);
                const QString b = QString::fromUcs4(&other, 1);
                const bool qtEqual = QString::compare(a, b, Qt::CaseInsensitive) == 0;
                if (core::equalIgnoringCase(utf8Of(code), utf8Of(other)) != qtEqual)
                    QFAIL(qPrintable(QStringLiteral("U+%1 and U+%2")
                                         .arg(uint(code), 4, 16, QChar(u'0'))
                                         .arg(uint(other), 4, 16, QChar(u'0'))));
            }
        }
    }

    void namesCompareWithoutCase_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("ASCII") << "DiagLineAt"
                               << "diaglineat";
        QTest::newRow("umlaut") << "Äppler"
                                << "äPPLER";
        // Folding goes one code point to one, so the sharp s does not become "ss" and Qt finds the
        // two unequal.
        QTest::newRow("sharp s stays") << "Maß"
                                       << "MASS";
        // U+212A takes three bytes in UTF-8 and "k" takes one, so names can be equal although
        // their byte lengths differ.
        QTest::newRow("Kelvin sign") << "\u212Aelvin"
                                     << "kelvin";
        QTest::newRow("prefix") << "Bier"
                                << "Bierchen";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("beyond the BMP") << "\U00010400x"
                                        << "\U00010428X";
    }
    void namesCompareWithoutCase()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // The rows hold no expected result; Qt's answer is worked out here for each pair.
        QCOMPARE(core::equalIgnoringCase(a.toStdString(), b.toStdString()),
                 QString::compare(a, b, Qt::CaseInsensitive) == 0);
    }

    void leftWholeCountsUtf16Units_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::newRow("shorter") << "Bier" << 10;
        QTest::newRow("cut") << "Bier vom Fass" << 4;
        // Four units give "ÄÖÜä", which is eight bytes in UTF-8: neither bytes nor the size of the
        // std::string may be counted.
        QTest::newRow("umlauts count once") << "ÄÖÜäöü" << 4;
        QTest::newRow("pair kept whole") << "ab\U0001F37A" << 4;
        QTest::newRow("half a pair left out") << "ab\U0001F37Ac" << 3;
        QTest::newRow("nothing") << "abc" << 0;
    }
    void leftWholeCountsUtf16Units()
    {
        QFETCH(QString, text);
        QFETCH(int, units);
        QCOMPARE(core::leftWhole(text.toStdString(), static_cast<std::size_t>(units)),
                 qtLeftWhole(text, units).toStdString());
    }

    // Every code point on both sides of a text.
    void trimmedTakesQtsSpaces()
    {
        // Ends at U+FFFF, so each character tried is one UTF-16 unit.
        for (char32_t code = 1; code <= 0xFFFF; ++code) {
            if (!isCodePoint(code))
                continue;
            const QString around = QString::fromUcs4(&code, 1);
            // Two at the end show that trimming goes on after the first, and the blank between the
            // letters must stay.
            const QString text = around + QStringLiteral("a b") + around + around;
            if (core::trimmed(text.toStdString()) != text.trimmed().toStdString())
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0'))));
        }
    }

    void controlsAreEscaped()
    {
        // The escape is of the code point, not of its bytes: U+0085 is C2 85 in UTF-8 and becomes
        // \x85. The euro sign, E2 82 AC, stays whole although its byte 82 taken alone would look
        // like a control.
        QCOMPARE(core::withControlsEscaped("a\x1b[31mb\tc\u0085d€"), "a\\x1b[31mb\\x09c\\x85d€");
    }

    void separatorComesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<QString>("separator");
        QTest::newRow("C") << QByteArray("C") << ".";
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << ".";
        // Not generated here: the C library falls back to the point.
        QTest::newRow("unknown") << QByteArray("xx_YY.UTF-8") << ".";
    }
    void separatorComesFromTheEnvironment()
    {
        QFETCH(QByteArray, numbers);
        QFETCH(QString, separator);
        const QByteArray before = qgetenv("LC_ALL");
        // LC_ALL goes before LC_NUMERIC and LANG, so the result does not hang on how the machine
        // is set up.
        qputenv("LC_ALL", numbers);
        core::setDecimalSeparator(std::nullopt);
        const std::string chosen = core::decimalSeparator();
        // Put back before the comparison, since a failing QCOMPARE leaves the function at once and
        // would skip it.
        qputenv("LC_ALL", before);
        QCOMPARE(QString::fromStdString(chosen), separator);
    }

    void qtLocaleSetsTheSeparator()
    {
        bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(core::decimalSeparator(), ",");
        bridge::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(core::decimalSeparator(), ".");
        // This separator need not be a single ASCII character, so the expected text is asked of
        // QLocale.
        bridge::setUserLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
        QCOMPARE(QString::fromStdString(core::decimalSeparator()),
                 QLocale(QLocale::Arabic, QLocale::Egypt).decimalPoint());
    }
};

// Sets up a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_TextRules.moc"
