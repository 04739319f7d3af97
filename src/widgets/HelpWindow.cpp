// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/HelpWindow.h"

#include "graphics/Colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void registerHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace {

// The warning paragraph sets both its colours, so it stays light under a dark palette. Its
// background must stay equal to WarningBackground, against which linkStyle measures the links
// inside such a paragraph.
const char *const PageStyle = "p.warnung { background-color: #fff3c4; color: #7a0000; }";
const QColor WarningBackground(0xff, 0xf3, 0xc4);
// Links are text: the ratio that text needs.
constexpr double LinkContrast = 4.5;

QToolButton *navigationButton(QWidget *window, const char *name, const QString &text)
{
    auto *button = new QToolButton(window);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A plain top-level widget would reach a screen reader as a filler; the
// help is a window, named by its title.
QAccessibleInterface *helpWindowAccessible(const QString &className, QObject *object)
{
    // Null leaves every other class to Qt's remaining factories, so this one affects nothing but
    // the help window.
    if (className != QLatin1String(HelpWindow::staticMetaObject.className()))
        return nullptr;
    auto *window = qobject_cast<HelpWindow *>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// The palette's link colour, lightened on a dark page until it reads well,
// and darkened where it would not on the warning's light yellow.
QString linkStyle(const QPalette &palette)
{
    const QColor link = palette.color(QPalette::Link);
    const QColor onPage = graphics::withContrast(link, palette.color(QPalette::Base), LinkContrast);
    const QColor onWarning = graphics::withContrast(link, WarningBackground, LinkContrast);
    // Appended to PageStyle. The rule for links inside a warning is the more specific one, so it
    // wins there over the general link colour.
    return QStringLiteral(" a { color: %1; } p.warnung a { color: %2; }")
        .arg(onPage.name(), onWarning.name());
}

} // namespace

void initHelpResources()
{
    // The initialiser of a local static runs once, so repeated calls cost nothing; the comma
    // expression merely gives it a value to store.
    static const bool registered = (registerHelpResources(), true);
    Q_UNUSED(registered)
}

QUrl HelpWindow::contentsPage()
{
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

bool HelpWindow::isHelpPage(const QUrl &url)
{
    // The pages must be registered before isFile() can find them, as this static method may be
    // called before any window exists.
    initHelpResources();
    const QString path = url.path();
    // For qrc:/help/index.html the path is /help/index.html, looked up as the resource
    // :/help/index.html. A fragment is not part of the path, so a link to a place within a page
    // passes; a missing page or a bare directory does not.
    return url.scheme() == QLatin1String("qrc") && url.host().isEmpty() &&
           path.startsWith(QLatin1String("/help/")) && QFileInfo(QLatin1Char(':') + path).isFile();
}

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // Factories are kept for the whole process, so a second help window must not install this one
    // again.
    static const bool accessibleInstalled =
        (QAccessible::installFactory(helpWindowAccessible), true);
    Q_UNUSED(accessibleInstalled)
    initHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zechwert – Hilfe"));
    // Closing destroys the window, which also clears the pointer that ShowHelp keeps.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 520);
    // The order matters: createBrowser connects the browser to the buttons, and the layout below
    // needs both. ShowContents comes last, once the browser has its style sheet and connections.
    createButtons();
    createBrowser();
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btInhalt);
    buttons->addWidget(btZurueck);
    buttons->addWidget(btVor);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(Browser);
    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    ShowContents();
}

void HelpWindow::createButtons()
{
    btInhalt = navigationButton(this, "btInhalt", QStringLiteral("Inhalt"));
    btZurueck = navigationButton(this, "btZurueck", QStringLiteral("Zurück"));
    btVor = navigationButton(this, "btVor", QStringLiteral("Vorwärts"));
    // There is no history yet; the browser's backwardAvailable and forwardAvailable signals switch
    // these two from now on.
    btZurueck->setEnabled(false);
    btVor->setEnabled(false);
}

void HelpWindow::createBrowser()
{
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Every link goes through followLink, which keeps the reader inside the help.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    // A default style sheet applies only to HTML loaded after it is set, so this must precede the
    // first setSource. The link colours are worked out here once, from the palette of this moment.
    Browser->document()->setDefaultStyleSheet(QString::fromLatin1(PageStyle) +
                                              linkStyle(Browser->palette()));
    connect(Browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(Browser, &QTextBrowser::backwardAvailable, btZurueck, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, btVor, &QWidget::setEnabled);
    connect(btInhalt, &QToolButton::clicked, this, &HelpWindow::ShowContents);
    connect(btZurueck, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(btVor, &QToolButton::clicked, Browser, &QTextBrowser::forward);
}

void HelpWindow::ShowContents()
{
    // Loads through the browser's history, so going back returns to the page read before.
    Browser->setSource(contentsPage());
}

void HelpWindow::followLink(const QUrl &url)
{
    // From qrc:/help/index.html, a link "x.html" becomes qrc:/help/x.html, and a bare "#part"
    // stays on the same page. A target that is refused leaves page and history as they were.
    const QUrl target = Browser->source().resolved(url);
    if (isHelpPage(target))
        Browser->setSource(target);
}

HelpWindow *ShowHelp(QWidget *mainWindow)
{
    // Becomes null by itself when the window is destroyed, by closing or with its owner, so the
    // next call creates a new one. While a window is open, mainWindow has no effect.
    static QPointer<HelpWindow> window;
    // A new window already loads the contents in its constructor, so only an existing one has to
    // be sent back there.
    if (window.isNull())
        window = new HelpWindow(mainWindow);
    else
        window->ShowContents();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
