// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/HelpWindow.h"

#include "graphics/Colors.h"

#include <QDir>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>
#include <utility>
#include <vector>

namespace {

// Drives the help window through its embedded pages: opening, following links, walking back and
// forth, and reopening. Two document walkers support this: anchorsOf() collects the link targets
// and anchor names of a page, and linkPosition() finds where to click. The crawl starts at the
// contents page and compares what it reached with the files under :/help. Link colours are tested
// through the application palette, which the test sets before it creates a window.
struct Anchors {
    QStringList links; // hrefs
    QSet<QString> names;
};

// Goes through the text fragments of each block. A link whose formatting changes midway spans
// several fragments and is listed more than once, which the callers tolerate.
Anchors anchorsOf(const QTextDocument &document)
{
    Anchors anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            if (!format.anchorHref().isEmpty())
                anchors.links << format.anchorHref();
            for (const QString &name : format.anchorNames())
                anchors.names.insert(name);
        }
    }
    return anchors;
}

QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// Where the first link to href stands in the browser's viewport.
QPoint linkPosition(const QTextBrowser &browser, const QString &href)
{
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            if (part.fragment().charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser.document());
            // One character into the link, so the point lies within its text and not on its left
            // edge.
            cursor.setPosition(part.fragment().position() + 1);
            return browser.cursorRect(cursor).center();
        }
    }
    // Lies outside the viewport's rectangle, so the caller's contains() check fails when no such
    // link exists.
    return {-1, -1};
}

} // namespace

class tst_HelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensAtTheContents();
    void linksReadWellOnADarkPage();
    void everyLinkLeadsToAPageOfTheHelp();
    void followsOnlyLinksInsideTheHelp_data();
    void followsOnlyLinksInsideTheHelp();
    void clickingALinkOpensItsPage();
    void helpCommandReusesTheOpenWindow();
};

void tst_HelpWindow::opensAtTheContents()
{
    QWidget mainWindow;
    HelpWindow *help = ShowHelp(&mainWindow);
    QVERIFY(help->isVisible());
    QCOMPARE(help->parentWidget(), &mainWindow);
    QCOMPARE(help->Browser->source(), HelpWindow::contentsPage());
    QCOMPARE(help->Browser->documentTitle(), QStringLiteral("Zechwert – Inhalt"));
    QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("keine Grundlage")));
    QVERIFY(!help->btZurueck->isEnabled());
}

// Walks every page that the contents lead to: each link names a page of the
// help (and an anchor on it, where it names one), and no page is left out.
void tst_HelpWindow::everyLinkLeadsToAPageOfTheHelp()
{
    HelpWindow help;
    QList<QUrl> toVisit{HelpWindow::contentsPage()};
    QSet<QUrl> visited;
    QList<QUrl> targets;
    while (!toVisit.isEmpty()) {
        const QUrl page = toVisit.takeFirst();
        // Pages may link to each other and be queued several times; skipping known ones ends the
        // walk.
        if (visited.contains(page))
            continue;
        visited.insert(page);
        help.Browser->setSource(page);
        QCOMPARE(help.Browser->source(), page);
        QVERIFY2(!help.Browser->documentTitle().isEmpty(), qPrintable(page.toString()));
        for (const QString &href : anchorsOf(*help.Browser->document()).links) {
            // An href is relative to the page it stands on: eingaben.html on a page in qrc:/help/
            // becomes qrc:/help/eingaben.html.
            const QUrl target = page.resolved(QUrl(href));
            QVERIFY2(HelpWindow::isHelpPage(target), qPrintable(page.toString() + " -> " + href));
            targets << target;
            toVisit << withoutFragment(target);
        }
    }
    for (const QUrl &target : std::as_const(targets)) {
        if (!target.hasFragment())
            continue;
        help.Browser->setSource(withoutFragment(target));
        QVERIFY2(anchorsOf(*help.Browser->document()).names.contains(target.fragment()),
                 qPrintable(target.toString()));
    }
    QSet<QUrl> pages;
    // Lists what is embedded in the folder itself, of whatever file type, so a file there that no
    // link reaches makes the sets differ.
    for (const QString &name : QDir(QStringLiteral(":/help")).entryList(QDir::Files))
        pages.insert(QUrl(QStringLiteral("qrc:/help/") + name));
    QCOMPARE(visited, pages);
}

void tst_HelpWindow::followsOnlyLinksInsideTheHelp_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opens"); // empty: stays on the contents

    QTest::newRow("page of the help") << "warnung.html"
                                      << "qrc:/help/warnung.html";
    QTest::newRow("anchor on a page") << "programm.html#einstellungen"
                                      << "qrc:/help/programm.html#einstellungen";
    QTest::newRow("web page") << "https://example.org/index.html"
                              << "";
    QTest::newRow("mail") << "mailto:someone@example.org"
                          << "";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    // Relative to a page in qrc:/help/ this is qrc:/splash/splash.png: the scheme fits, the folder
    // does not.
    QTest::newRow("other resource") << "../splash/splash.png"
                                    << "";
    // The folder fits here, but no such page exists, so checking the path alone would not be
    // enough.
    QTest::newRow("missing page") << "fehlt.html"
                                  << "";
}

void tst_HelpWindow::followsOnlyLinksInsideTheHelp()
{
    QFETCH(QString, link);
    QFETCH(QString, opens);
    HelpWindow help;
    help.followLink(QUrl(link));
    const QUrl expected = opens.isEmpty() ? HelpWindow::contentsPage() : QUrl(opens);
    QCOMPARE(help.Browser->source(), expected);
}

void tst_HelpWindow::clickingALinkOpensItsPage()
{
    HelpWindow help;
    help.show();
    // The page must be laid out and the window able to take mouse events before a position is
    // computed and clicked.
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const QPoint link = linkPosition(*help.Browser, QStringLiteral("eingaben.html"));
    QVERIFY(help.Browser->viewport()->rect().contains(link));
    QTest::mouseClick(help.Browser->viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(help.Browser->source(), QUrl(QStringLiteral("qrc:/help/eingaben.html")));

    QVERIFY(help.btZurueck->isEnabled());
    QTest::mouseClick(help.btZurueck, Qt::LeftButton);
    QCOMPARE(help.Browser->source(), HelpWindow::contentsPage());
    QTest::mouseClick(help.btVor, Qt::LeftButton);
    QCOMPARE(help.Browser->source(), QUrl(QStringLiteral("qrc:/help/eingaben.html")));
    QTest::mouseClick(help.btInhalt, Qt::LeftButton);
    QCOMPARE(help.Browser->source(), HelpWindow::contentsPage());
}

void tst_HelpWindow::helpCommandReusesTheOpenWindow()
{
    QWidget mainWindow;
    HelpWindow *help = ShowHelp(&mainWindow);
    // Leaves the contents first, so the next call has to bring the window back to them as well as
    // reuse it.
    help->followLink(QUrl(QStringLiteral("drucken.html")));
    QCOMPARE(ShowHelp(&mainWindow), help);
    QCOMPARE(help->Browser->source(), HelpWindow::contentsPage());

    const QPointer<HelpWindow> closed = help;
    help->close();
    // Closing deletes the window, possibly not until the event loop runs, hence the retrying
    // check; the QPointer turns null by itself.
    QTRY_VERIFY(closed.isNull());
    HelpWindow *reopened = ShowHelp(&mainWindow);
    QVERIFY(reopened != nullptr);
    QCOMPARE(reopened->Browser->source(), HelpWindow::contentsPage());
}

// The links reach 4,5 : 1 on a dark page and on the warning's yellow; a
// light palette's own link colour stays on both.
void tst_HelpWindow::linksReadWellOnADarkPage()
{
    // The palette is application-wide, so it is kept here and put back at the end for the tests
    // that follow.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    // Dark blue on dark grey is only about 1.8 : 1 by the WCAG formula, so the window cannot use
    // this colour unchanged on the page.
    dark.setColor(QPalette::Link, QColor(0x2a, 0x52, 0x7a));
    const std::vector<std::pair<QPalette, bool>> palettes{{dark, true},
                                                          {graphics::lightPalette(), false}};
    for (const auto &[palette, isDark] : palettes) {
        QApplication::setPalette(palette);
        const HelpWindow window;
        // Matches the exact wording of the style sheet, down to spaces, order and lower-case hex
        // digits; changing the rule there means changing it here.
        const QRegularExpression links(QStringLiteral(
            " a \\{ color: (#[0-9a-f]{6}); \\} p.warnung a \\{ color: (#[0-9a-f]{6}); \\}"));
        const QRegularExpressionMatch style =
            links.match(window.Browser->document()->defaultStyleSheet());
        QVERIFY(style.hasMatch());
        const QColor onPage(style.captured(1));
        const QColor onWarning(style.captured(2));
        // With the dark palette no single colour can meet both limits: one light enough for the
        // page is too light for the yellow. Hence the two captured colours.
        QVERIFY(graphics::contrastRatio(onPage, palette.color(QPalette::Base)) >= 4.5);
        QVERIFY(graphics::contrastRatio(onWarning, QColor(0xff, 0xf3, 0xc4)) >= 4.5);
        if (!isDark) {
            QCOMPARE(onPage, palette.color(QPalette::Link));
            QCOMPARE(onWarning, palette.color(QPalette::Link));
        }
    }
    QApplication::setPalette(before);
}

QTEST_MAIN(tst_HelpWindow)
#include "tst_HelpWindow.moc"
