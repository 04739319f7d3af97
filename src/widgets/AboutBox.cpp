// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AboutBox.h"

#include "desktop/Screen.h"
#include "graphics/Fonts.h"
#include "widgets/MemLabel.h"
#include "widgets/VerLabel.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <utility>

namespace {

// Builds a modal information box of fixed size, fills it with the program's version and memory
// figures and shows it centred over the main window. ShowInfoBox() creates the box; its
// constructor lays out all child widgets at fixed pixel positions. ShowCentered() then sets the
// icon, works out the place and runs the dialog. The version labels learn which file to read only
// when the box is shown, through showEvent() and FormShow(). The placing is split: placeOnScreen()
// chooses the screen, and InfoBoxPosition() does plain arithmetic on the rectangles it is given.
constexpr int IconExtent = 32;
constexpr int FigureRight = 282; // where both memory figures end
constexpr int LineRight = 325;   // the end of the line above them
constexpr int CaptionGap = 6;

QFont dialogFont(int pixelHeight, bool bold)
{
    QFont font = graphics::formFont();
    // Pixels and not points, because the layout is in pixels too and would not follow a font that
    // grows with the screen's resolution.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QLabel *captionLabel(QWidget *box, const char *name, const QString &caption, const QRect &geometry)
{
    auto *label = new CaptionLabel(box);
    label->setObjectName(QString::fromLatin1(name));
    label->setCaption(caption);
    label->setDesignGeometry(geometry);
    return label;
}

TVerLabel *versionLabel(QWidget *box, const char *name, TVerLabel::TVersionResource resource,
                        const QRect &geometry)
{
    auto *label = new TVerLabel(box);
    label->setObjectName(QString::fromLatin1(name));
    label->setVersionResource(resource);
    label->setDesignGeometry(geometry);
    return label;
}

// Right-justified, so that both figures end at the same edge.
TMemLabel *memoryLabel(QWidget *box, const char *name, TMemLabel::TMemInfos memInfo,
                       const QRect &geometry)
{
    auto *label = new TMemLabel(box);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setSize(TMemLabel::KByte);
    label->setMemInfo(memInfo);
    label->setDesignGeometry(geometry);
    return label;
}

// Before its first showing the window system has not yet told the box its
// frame; the same window manager gave the main window the decoration the
// box will get.
QSize expectedFrameSize(const QWidget *box)
{
    if (box->isVisible() || box->parentWidget() == nullptr)
        return box->frameGeometry().size();
    const QWidget *owner = box->parentWidget()->window();
    // Adds the owner's decoration to the box's own size: an owner of 400 x 300 in a frame of 408 x
    // 330 adds 8 x 30.
    return box->size() + (owner->frameGeometry().size() - owner->size());
}

// The box's outer top-left on the screen that holds the main window,
// above the panel at that screen's bottom.
QPoint placeOnScreen(const QRect &mainFrame, const QSize &boxFrame)
{
    const QScreen *screen = QGuiApplication::screenAt(mainFrame.center());
    // The centre of the main window may lie on no screen, for example when the window is dragged
    // mostly out of view.
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return InfoBoxPosition(mainFrame, boxFrame,
                               {desktop::screenWidth(), desktop::screenHeight()},
                               desktop::bottomPanelHeight());
    const QRect area = screen->geometry();
    // The height taken up at the bottom: on a screen 1080 high with a panel of 40, the bottoms are
    // 1079 and 1039, which gives 40.
    const int panel = area.bottom() - screen->availableGeometry().bottom();
    // InfoBoxPosition() takes the screen's corner as 0, 0. The frame is moved into those
    // coordinates and the result moved back, so a screen to the right of or below another works as
    // well.
    return area.topLeft() +
           InfoBoxPosition(mainFrame.translated(-area.topLeft()), boxFrame, area.size(), panel);
}

} // namespace

// Centres the box on the main window, then pushes it back inside the screen. With a main window of
// 400 x 300 at 1700, 900, a box of 360 x 290, a screen of 1920 x 1080 and a panel of 40, the
// centred place 1720, 905 becomes 1560, 750.
QPoint InfoBoxPosition(const QRect &mainFrame, const QSize &boxFrame, const QSize &screen,
                       int bottomPanelHeight)
{
    int top = mainFrame.top() + mainFrame.height() / 2 - boxFrame.height() / 2;
    int left = mainFrame.left() + mainFrame.width() / 2 - boxFrame.width() / 2;
    if (left + boxFrame.width() > screen.width())
        left = screen.width() - boxFrame.width();
    // Checked after the right edge, so a box wider than the screen starts at 0 and loses its right
    // side, not its left. The top below follows the same rule, which keeps the title bar in reach.
    if (left < 0)
        left = 0;
    if (top + boxFrame.height() > screen.height() - bottomPanelHeight)
        top = screen.height() - bottomPanelHeight - boxFrame.height();
    if (top < 0)
        top = 0;
    return {left, top};
}

TInfoBox::TInfoBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("Info"));
    // exec() honours this by deleting the box when it ends, so the box must be created with new
    // and not be used after ShowCentered() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(dialogFont(11, false));
    setFixedSize(ClientWidth, ClientHeight);

    createButton();
    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    Icon->setGeometry(16, 12, 50, 50);
    createVersionLabels();
    Line = new QFrame(this);
    Line->setObjectName(QStringLiteral("Line"));
    Line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Line->setGeometry(85, 158, 240, 5);
    createMemoryLabels();
}

void TInfoBox::createButton()
{
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(243, 225, 82, 22);
    // Enter then works as a click on OK.
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &TInfoBox::btOkClick);
}

void TInfoBox::createVersionLabels()
{
    VerLabel1 = new TVerLabel(this);
    VerLabel1->setObjectName(QStringLiteral("VerLabel1"));
    VerLabel1->setFont(dialogFont(16, true));
    VerLabel1->setVersionResource(TVerLabel::vrProductName);
    VerLabel1->setDesignGeometry({85, 12, 113, 20});
    Label3 = captionLabel(this, "Label3", QStringLiteral("Produktversion:"), {85, 34, 74, 13});
    VerLabel5 = versionLabel(this, "VerLabel5", TVerLabel::vrProductVersion, {165, 34, 66, 13});
    Label1 = captionLabel(this, "Label1", QStringLiteral("Dateiversion:"), {85, 48, 62, 13});
    VerLabel2 = versionLabel(this, "VerLabel2", TVerLabel::vrFileVersion, {165, 48, 66, 13});
    VerLabel6 = versionLabel(this, "VerLabel6", TVerLabel::vrFileDescription, {85, 72, 66, 13});
    Label2 = captionLabel(this, "Label2", QStringLiteral("Copyright"), {85, 96, 44, 13});
    VerLabel3 = versionLabel(this, "VerLabel3", TVerLabel::vrLegalCopyright, {135, 96, 66, 13});
    VerLabel4 = new TVerLabel(this);
    VerLabel4->setObjectName(QStringLiteral("VerLabel4"));
    // The comments text may be long, so this label keeps its fixed area and wraps within it
    // instead of growing with the text.
    VerLabel4->setAutoSize(false);
    VerLabel4->setWordWrap(true);
    VerLabel4->setVersionResource(TVerLabel::vrComments);
    VerLabel4->setGeometry(85, 114, 164, 39);
}

void TInfoBox::createMemoryLabels()
{
    Label4 = captionLabel(this, "Label4", QStringLiteral("Verfügbarer Arbeitsspeicher:"),
                          {85, 169, 133, 13});
    // Both figures are laid out to end at FigureRight: 232 + 50 and 238 + 44 are each 282.
    MemLabel1 = memoryLabel(this, "MemLabel1", TMemLabel::dwTotalPhys, {232, 169, 50, 13});
    Label5 =
        captionLabel(this, "Label5", QStringLiteral("Freier Arbeitsspeicher:"), {85, 190, 104, 13});
    MemLabel2 = memoryLabel(this, "MemLabel2", TMemLabel::dwAvailPhys, {238, 190, 44, 13});
    // Comes last, because it reads the geometry of both captions and both figures.
    alignMemoryFigures();
}

// Today's memory needs more digits than the layout was drawn for. The figures
// then move right together, up to the end of the line, rather than run into
// their captions.
void TInfoBox::alignMemoryFigures()
{
    int right = FigureRight;
    for (const auto &[caption, figure] :
         {std::pair{Label4, MemLabel1}, std::pair{Label5, MemLabel2}})
        right = std::max(right, caption->geometry().right() + 1 + CaptionGap + figure->width());
    // The end of the line wins over the gap, so very wide figures may come closer to their
    // captions.
    right = std::min(right, LineRight);
    for (TMemLabel *figure : {MemLabel1, MemLabel2})
        figure->setDesignGeometry(
            {right - figure->width(), figure->y(), figure->width(), figure->height()});
}

int TInfoBox::ShowCentered(const QRect &mainFrame)
{
    const QPixmap icon = QApplication::windowIcon().pixmap(IconExtent);
    // Without a window icon the label stays empty at the size the constructor gave it.
    if (!icon.isNull()) {
        Icon->setPixmap(icon);
        Icon->resize(icon.size());
    }
    // move() places the outer frame, which is why the position was worked out with the frame
    // included. It must come before exec(), which returns only when the box is closed.
    move(placeOnScreen(mainFrame, expectedFrameSize(this)));
    return exec();
}

void TInfoBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the labels need no new file name then.
    if (!event->spontaneous())
        FormShow();
}

void TInfoBox::FormShow()
{
    setWindowTitle(QStringLiteral("Info"));
    // The version texts come from the running program's own file.
    const QString program = QCoreApplication::applicationFilePath();
    for (TVerLabel *label : {VerLabel1, VerLabel2, VerLabel3, VerLabel4, VerLabel5, VerLabel6})
        label->setFileName(program);
}

void TInfoBox::btOkClick()
{
    // Ends exec() with QDialog::Accepted, whereas closing the box by its title bar gives Rejected.
    accept();
}

TInfoBox3::TInfoBox3(QWidget *parent) : TInfoBox(parent)
{
    // Showing replaces the caption by "Info".
    setObjectName(QStringLiteral("InfoBox3"));
    setWindowTitle(QStringLiteral("InfoBox3"));
}

// Blocks until the user closes the box and returns the dialog's result. The frame is expected in
// global coordinates, since it is compared with the geometry of the screens.
int ShowInfoBox(QWidget *mainWindow, const QRect &mainFrame)
{
    auto *box = new TInfoBox3(mainWindow);
    return box->ShowCentered(mainFrame);
}
