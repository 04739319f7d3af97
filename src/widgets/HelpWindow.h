// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// Registers the help pages compiled into this library. The help window
// calls it itself; call it before reading the pages any other way.
void initHelpResources();

// The help: German pages in a browser, opened at the table of contents.
// Only pages of the help open; a link to anywhere else is ignored.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    static QUrl contentsPage();
    // Whether url names a page of the help.
    static bool isHelpPage(const QUrl &url);

    explicit HelpWindow(QWidget *owner = nullptr);

    void ShowContents();
    // Opens url, taken relative to the page shown, when it is a help page.
    void followLink(const QUrl &url);

    QToolButton *btInhalt = nullptr;
    QToolButton *btZurueck = nullptr;
    QToolButton *btVor = nullptr;
    QTextBrowser *Browser = nullptr;

private:
    void createButtons();
    void createBrowser();
};

// The main window's help command (mHilfeClick): shows the help at its table
// of contents. The first call creates the window, owned by mainWindow so
// that it closes with it; later calls bring the open one to the front.
HelpWindow *ShowHelp(QWidget *mainWindow);
