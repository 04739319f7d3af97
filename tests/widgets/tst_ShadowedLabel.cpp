// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ShadowedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

using core::TColor;

namespace {

// Compares what a shadowed label paints, pixel by pixel, with pictures drawn here by QPainter. A
// painting test sets up a label through prepare(), paints it with render() over a colour that the
// label does not use, and builds the expected picture from a list of stamps, shadow copies first
// and text last, mostly through reference(). The remaining tests cover creation values, automatic
// sizing and the rule that setting an equal value causes no repaint. White, red and blue stand for
// background, shadow and text.
constexpr TColor Background = core::clWhite;
constexpr TColor Shadow = core::clRed;
constexpr TColor Ink = core::clBlue;

// Pixel size keeps the font independent of the screen's resolution. Without antialiasing a pixel
// takes the pen colour or keeps its own, so overlapping copies leave no blended edges and whole
// images can be compared.
QFont testFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// An opaque label in the colours above, with the fixed test font.
void prepare(TShadowedLabel &label, const QString &caption)
{
    label.setFont(testFont());
    label.setColor(Background);
    label.setShadowColor(Shadow);
    label.setFontColor(Ink);
    label.setCaption(caption);
}

// Empty render flags leave out the widget's window background, so only the label's own painting
// lands on the image. An opaque label has to cover the colour under it completely; a transparent
// one leaves it visible.
QImage render(TShadowedLabel &label, const QColor &under)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(under);
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// With TextShowMnemonic, a single & marks the next character as the shortcut and && prints one
// ampersand; without it, ampersands are drawn as they are.
int expectedFlags(bool mnemonic, int alignment = Qt::AlignLeft)
{
    return alignment | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs |
           (mnemonic ? Qt::TextShowMnemonic : 0);
}

struct Stamp {
    QPoint at;
    QColor color;
};

// Draws the caption in rectangles of the measured text size at the given
// places, in order, the way the label is expected to.
QImage reference(const QSize &size, const QColor &background, const QString &caption,
                 const QSize &textSize, int flags, const QList<Stamp> &stamps)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(testFont());
    // Later stamps paint over earlier ones, so the list order decides which colour wins where
    // copies overlap.
    for (const Stamp &stamp : stamps) {
        painter.setPen(stamp.color);
        painter.drawText(QRect(stamp.at, textSize), flags, caption);
    }
    return image;
}

// Both values are 0 on a fresh label without a caption, so the tests here call this after
// render().
QSize textSizeOf(const TShadowedLabel &label)
{
    return {label.TxtWidth(), label.TxtHeight()};
}

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the label still paints while it is being counted.
        return false;
    }
    int paints = 0;
};

} // namespace

class TestShadowedLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void creationValues();
    void copiesLieWhereTheShadowTypeSays_data();
    void copiesLieWhereTheShadowTypeSays();
    void alignmentMovesTheTextOrigin_data();
    void alignmentMovesTheTextOrigin();
    void transparentLabelKeepsWhatLiesUnder();
    void ampersandRule_data();
    void ampersandRule();
    void autoSizeFollowsAlign_data();
    void autoSizeFollowsAlign();
    void autoSizeFollowsShadowOffsets();
    void unchangedValueDoesNotRepaint_data();
    void unchangedValueDoesNotRepaint();
};

void TestShadowedLabel::creationValues()
{
    QWidget owner;
    TShadowedLabel label(&owner);
    QCOMPARE(label.parentWidget(), &owner);
    QCOMPARE(label.ShadowType(), TShadowedLabel::shdDLeft);
    QCOMPARE(label.ShadowColor(), core::clWhite);
    QVERIFY(label.SolidShadow());
    QCOMPARE(label.ShadowLeft(), 2);
    QCOMPARE(label.ShadowDown(), 2);
    QVERIFY(label.AutoSize());
    QVERIFY(!label.Transparent());
    QVERIFY(label.ShowAccelChar());
    QVERIFY(!label.ParentFont());
    QCOMPARE(label.FontColor(), core::clBlack);
    QCOMPARE(label.font().family(), QStringLiteral("Arial"));
    QCOMPARE(label.font().pointSize(), 10);
    QVERIFY(!label.font().bold() && !label.font().italic());
    QCOMPARE(label.TxtWidth(), 0);
    QCOMPARE(label.TxtHeight(), 0);
}

void TestShadowedLabel::copiesLieWhereTheShadowTypeSays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sl");
    QTest::addColumn<int>("sd");
    QTest::addColumn<bool>("solid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<QPoint>>("shadows"); // in drawing order
    QTest::addColumn<QPoint>("text");

    // The pattern of the solid rows: the outline copy lies at the shadow's corner, then the solid
    // shadow starts there again and steps one pixel per copy towards the text. For this row x goes
    // from -1 to sl - 1 = 1 and y from sd = 2 to 0, and the text lies on the last copy.
    QTest::newRow("down left, values at creation")
        << int(TShadowedLabel::shdDLeft) << 2 << 2 << true << true
        << QList<QPoint>{{-1, 2}, {-1, 2}, {0, 1}, {1, 0}} << QPoint(1, 0);
    QTest::newRow("down right, as on the splash screen")
        << int(TShadowedLabel::shdDRight) << 2 << 2 << true << true
        << QList<QPoint>{{1, 2}, {1, 2}, {0, 1}, {-1, 0}} << QPoint(-1, 0);
    QTest::newRow("up left") << int(TShadowedLabel::shdULeft) << 2 << 2 << true << true
                             << QList<QPoint>{{-1, 0}, {-1, 0}, {0, 1}, {1, 2}} << QPoint(1, 2);
    QTest::newRow("up right") << int(TShadowedLabel::shdURight) << 2 << 2 << true << true
                              << QList<QPoint>{{1, 0}, {1, 0}, {0, 1}, {-1, 2}} << QPoint(-1, 2);
    // The steps number max(sl, sd) = 4: x reaches 1 after two of them and stays, while y goes on
    // from 4 to 0. With the start and the outline copy that makes six stamps.
    QTest::newRow("deeper than wide: x stops after the third copy")
        << int(TShadowedLabel::shdDLeft) << 2 << 4 << true << true
        << QList<QPoint>{{-1, 4}, {-1, 4}, {0, 3}, {1, 2}, {1, 1}, {1, 0}} << QPoint(1, 0);
    QTest::newRow("wider than deep, up right")
        << int(TShadowedLabel::shdURight) << 4 << 1 << true << true
        << QList<QPoint>{{3, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 1}, {-1, 1}} << QPoint(-1, 1);
    // Without the solid fill only the first copy at (sl - 1, sd) = (2, 5) is left, apart from the
    // text.
    QTest::newRow("outline only") << int(TShadowedLabel::shdDRight) << 3 << 5 << false << true
                                  << QList<QPoint>{{2, 5}} << QPoint(-1, 0);
    // The walk has no steps, so outline and start fall on the text's own place and the text covers
    // them.
    QTest::newRow("no offset: shadow hidden under the text")
        << int(TShadowedLabel::shdDLeft) << 0 << 0 << true << true
        << QList<QPoint>{{-1, 0}, {-1, 0}} << QPoint(-1, 0);
    QTest::newRow("disabled: white shadow, grey text")
        << int(TShadowedLabel::shdDLeft) << 2 << 2 << true << false
        << QList<QPoint>{{-1, 2}, {-1, 2}, {0, 1}, {1, 0}} << QPoint(1, 0);
}

void TestShadowedLabel::copiesLieWhereTheShadowTypeSays()
{
    QFETCH(int, type);
    QFETCH(int, sl);
    QFETCH(int, sd);
    QFETCH(bool, solid);
    QFETCH(bool, enabled);
    QFETCH(QList<QPoint>, shadows);
    QFETCH(QPoint, text);

    const QString caption = QStringLiteral("Zw");
    TShadowedLabel label;
    prepare(label, caption);
    label.setShadowType(static_cast<TShadowedLabel::TShadowType>(type));
    label.setShadowLeft(static_cast<std::uint16_t>(sl));
    label.setShadowDown(static_cast<std::uint16_t>(sd));
    label.setSolidShadow(solid);
    label.setEnabled(enabled);

    const QImage painted = render(label, Qt::green);
    const QFontMetrics metrics(testFont());
    const QSize textSize(metrics.horizontalAdvance(caption), metrics.height());
    QCOMPARE(textSizeOf(label), textSize);
    // The shadow offsets are added once to the text size, whatever the shadow type; for 2 and 4
    // the label is 2 wider and 4 higher than its text.
    QCOMPARE(label.size(), textSize + QSize(sl, sd));

    // A disabled label disregards the red and blue from prepare() and uses white and mid grey
    // instead.
    const QColor shadowColor = enabled ? QColor(Qt::red) : QColor(Qt::white);
    const QColor textColor = enabled ? QColor(Qt::blue) : QColor(0x80, 0x80, 0x80);
    QList<Stamp> stamps;
    for (const QPoint &at : shadows)
        stamps.append({at, shadowColor});
    stamps.append({text, textColor});
    QCOMPARE(painted,
             reference(label.size(), Qt::white, caption, textSize, expectedFlags(true), stamps));
}

void TestShadowedLabel::alignmentMovesTheTextOrigin_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("width");
    QTest::newRow("left") << int(Qt::AlignLeft) << 300;
    QTest::newRow("centre, odd room") << int(Qt::AlignHCenter) << 301;
    QTest::newRow("centre, narrower than the text") << int(Qt::AlignHCenter) << 21;
    QTest::newRow("right") << int(Qt::AlignRight) << 300;
}

void TestShadowedLabel::alignmentMovesTheTextOrigin()
{
    QFETCH(int, alignment);
    QFETCH(int, width);

    const QString caption = QStringLiteral("Zechwert");
    TShadowedLabel label;
    // With automatic sizing the label would shrink or grow to its text, and the widths of the rows
    // could not be tested.
    label.setAutoSize(false);
    prepare(label, caption);
    label.setShadowLeft(0);
    label.setShadowDown(0);
    label.setAlignment(static_cast<Qt::Alignment>(alignment) | Qt::AlignTop);
    label.resize(width, 60);

    const QImage painted = render(label, Qt::green);
    const QSize textSize = textSizeOf(label);
    // For a text 160 pixels wide: right-aligned in 300 it starts at 300 - 160 - 1 = 139; centred
    // in 21 it starts at -139 / 2 + 2 = -69 + 2 = -67, where rounding down would give -68.
    const int tw = textSize.width();
    // Division truncates toward zero, also when the text is wider than the
    // label.
    const int x0 = alignment == Qt::AlignLeft      ? -1
                   : alignment == Qt::AlignHCenter ? (width - tw) / 2 + 2
                                                   : width - tw - 1;
    QCOMPARE(painted,
             reference(label.size(), Qt::white, caption, textSize, expectedFlags(true, alignment),
                       {{{x0, 0}, Qt::red}, {{x0, 0}, Qt::red}, {{x0, 0}, Qt::blue}}));
}

void TestShadowedLabel::transparentLabelKeepsWhatLiesUnder()
{
    const QString caption = QStringLiteral("Zw");
    TShadowedLabel label;
    prepare(label, caption);
    label.setTransparent(true);

    const QImage painted = render(label, Qt::green);
    const QSize textSize = textSizeOf(label);
    // The plain caption at the client origin comes first, in the text colour.
    QImage expected(label.size(), QImage::Format_RGB32);
    expected.fill(Qt::green);
    {
        QPainter painter(&expected);
        painter.setFont(testFont());
        painter.setPen(Qt::blue);
        // Unlike the stamps, this pass uses the whole label and neither word wrap nor mnemonic
        // handling; its blue stays visible where no later stamp covers it.
        painter.drawText(expected.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                         caption);
        const QList<Stamp> stamps{{{-1, 2}, Qt::red},
                                  {{-1, 2}, Qt::red},
                                  {{0, 1}, Qt::red},
                                  {{1, 0}, Qt::red},
                                  {{1, 0}, Qt::blue}};
        for (const Stamp &stamp : stamps) {
            painter.setPen(stamp.color);
            painter.drawText(QRect(stamp.at, textSize), expectedFlags(true), caption);
        }
    }
    QCOMPARE(painted, expected);
}

void TestShadowedLabel::ampersandRule_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("showAccelChar");
    QTest::addColumn<QString>("measuredLike"); // a text of the expected width
    QTest::addColumn<int>("ampersandsOff");

    QTest::newRow("shortcut marker not counted")
        << QStringLiteral("A&B") << true << QStringLiteral("A&B") << 1;
    QTest::newRow("printed and counted")
        << QStringLiteral("A&B") << false << QStringLiteral("A&B") << 0;
    // Of three ampersands one is subtracted, so two are counted, although drawing with mnemonics
    // prints just one. The measured width is thus one ampersand wider than the drawn text.
    QTest::newRow("only one taken off")
        << QStringLiteral("A&&B&C") << true << QStringLiteral("A&&B&C") << 1;
    QTest::newRow("no ampersand") << QStringLiteral("AB") << true << QStringLiteral("AB") << 0;
    // Both measuring and drawing stop at 255 characters, since the reference picture is drawn from
    // the shorter text.
    QTest::newRow("caption cut at 255") << QString(300, u'x') << true << QString(255, u'x') << 0;
}

void TestShadowedLabel::ampersandRule()
{
    QFETCH(QString, caption);
    QFETCH(bool, showAccelChar);
    QFETCH(QString, measuredLike);
    QFETCH(int, ampersandsOff);

    TShadowedLabel label;
    prepare(label, caption);
    label.setShowAccelChar(showAccelChar);
    label.setShadowLeft(0);
    label.setShadowDown(0);
    const QImage painted = render(label, Qt::green);

    const QFontMetrics metrics(testFont());
    const int width =
        metrics.horizontalAdvance(measuredLike) - ampersandsOff * metrics.horizontalAdvance(u'&');
    QCOMPARE(int(label.TxtWidth()), width);
    QCOMPARE(int(label.TxtHeight()), metrics.height());
    QCOMPARE(painted, reference(label.size(), Qt::white, measuredLike, textSizeOf(label),
                                expectedFlags(showAccelChar),
                                {{{-1, 0}, Qt::red}, {{-1, 0}, Qt::red}, {{-1, 0}, Qt::blue}}));
}

void TestShadowedLabel::autoSizeFollowsAlign_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QRect>("expected"); // in a 400 x 300 parent; T = text size + (2, 2)
    QTest::newRow("none") << int(TShadowedLabel::alNone) << true << QRect(10, 20, -1, -1);
    QTest::newRow("top: height only") << int(TShadowedLabel::alTop) << true << QRect(0, 0, 400, -1);
    QTest::newRow("bottom: height only")
        << int(TShadowedLabel::alBottom) << true << QRect(0, -1, 400, -1);
    QTest::newRow("left: width only")
        << int(TShadowedLabel::alLeft) << true << QRect(0, 0, -1, 300);
    QTest::newRow("right: width only")
        << int(TShadowedLabel::alRight) << true << QRect(-1, 0, -1, 300);
    QTest::newRow("client: nothing")
        << int(TShadowedLabel::alClient) << true << QRect(0, 0, 400, 300);
    QTest::newRow("auto size off") << int(TShadowedLabel::alNone) << false << QRect(10, 20, 50, 40);
}

void TestShadowedLabel::autoSizeFollowsAlign()
{
    QFETCH(int, align);
    QFETCH(bool, autoSize);
    QFETCH(QRect, expected);

    QWidget parent;
    parent.resize(400, 300);
    TShadowedLabel label(&parent);
    // Kept off at first so that font and caption do not resize the label; switching it on
    // afterwards has to fit the size at once.
    label.setAutoSize(false);
    label.setGeometry(10, 20, 50, 40);
    prepare(label, QStringLiteral("Zechwert"));
    label.setAlign(static_cast<TShadowedLabel::TAlign>(align));
    label.setAutoSize(autoSize);

    const QFontMetrics metrics(testFont());
    // The 2 added to width and height is the shadow offset at creation, which this test leaves as
    // it is.
    const QSize wanted(metrics.horizontalAdvance(QStringLiteral("Zechwert")) + 2,
                       metrics.height() + 2);
    // -1 marks what follows from the text size.
    const int width = expected.width() < 0 ? wanted.width() : expected.width();
    const int height = expected.height() < 0 ? wanted.height() : expected.height();
    // Only docking at the right leaves x open: the label then ends at the parent's right edge, at
    // 400. Docking at the bottom does the same for y with 300.
    const int x = expected.x() < 0 ? 400 - width : expected.x();
    const int y = expected.y() < 0 ? 300 - height : expected.y();
    QCOMPARE(label.geometry(), QRect(x, y, width, height));

    // A docked label follows its parent.
    parent.show();
    // The parent is shown first, because a hidden widget gets its resize event only when it is
    // shown.
    parent.resize(500, 350);
    if (align == TShadowedLabel::alClient)
        QCOMPARE(label.geometry(), QRect(0, 0, 500, 350));
    if (align == TShadowedLabel::alBottom)
        QCOMPARE(label.geometry(), QRect(0, 350 - height, 500, height));
}

void TestShadowedLabel::autoSizeFollowsShadowOffsets()
{
    TShadowedLabel label;
    prepare(label, QStringLiteral("Zw"));
    const QSize before = label.size();
    label.setShadowLeft(7);
    label.setShadowDown(5);
    // Both offsets start at 2: 7 - 2 adds 5 to the width and 5 - 2 adds 3 to the height.
    QCOMPARE(label.size(), before + QSize(5, 3));
    label.setCaption(QStringLiteral("Zwei"));
    // The 5 takes out the wider shadow, so what is left of the growth comes from the longer
    // caption.
    QVERIFY(label.width() > before.width() + 5);
}

void TestShadowedLabel::unchangedValueDoesNotRepaint_data()
{
    // The names go to setProperty(), so they must match the declared properties exactly; the other
    // value has to differ from the one at creation.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("ShadowColor") << QByteArray("ShadowColor") << QVariant(qint32(core::clRed));
    QTest::newRow("SolidShadow") << QByteArray("SolidShadow") << QVariant(false);
    QTest::newRow("ShadowType") << QByteArray("ShadowType")
                                << QVariant::fromValue(TShadowedLabel::shdURight);
    QTest::newRow("ShadowLeft") << QByteArray("ShadowLeft") << QVariant(quint16(5));
    QTest::newRow("ShadowDown") << QByteArray("ShadowDown") << QVariant(quint16(5));
    QTest::newRow("Transparent") << QByteArray("Transparent") << QVariant(true);
    QTest::newRow("FontColor") << QByteArray("FontColor") << QVariant(qint32(core::clBlue));
    QTest::newRow("ShowAccelChar") << QByteArray("ShowAccelChar") << QVariant(false);
}

void TestShadowedLabel::unchangedValueDoesNotRepaint()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, other);

    QWidget window;
    window.resize(200, 100);
    TShadowedLabel label(&window);
    label.setCaption(QStringLiteral("Zechwert"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(label.TxtWidth() > 0);
    // Lets paint events from showing the window run out before counting starts.
    QTest::qWait(50);
    PaintCounter counter;
    label.installEventFilter(&counter);

    const QVariant current = label.property(property.constData());
    QVERIFY(current != other);
    QVERIFY(label.setProperty(property.constData(), current));
    // Repaints are posted, not immediate; without time for the event loop the count could be 0
    // even if one had been requested.
    QTest::qWait(50);
    QCOMPARE(counter.paints, 0);

    QVERIFY(label.setProperty(property.constData(), other));
    // The counterpart: a real change does repaint, which also proves that the filter counts.
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(label.property(property.constData()), other);
}

QTEST_MAIN(TestShadowedLabel)
#include "tst_ShadowedLabel.moc"
