// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagram/DiagramWindow.h"

#include "desktop/Platform.h"
#include "desktop/Screen.h"
#include "desktop/WindowFrame.h"
#include "desktop/WindowPlacement.h"
#include "graphics/Colors.h"
#include "graphics/Fonts.h"
#include "graphics/StoredLook.h"
#include "settings/StoredText.h"
#include "widgets/GlyphButton.h"
#include "widgets/UpDownArrows.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <array>
#include <optional>
#include <utility>

namespace {

// Runs the tool window around the diagram: menus, toolbar, start hour box and read-out. The
// commands are QActions shared by menus and tool buttons, so disabling one shows in both places. A
// handler changes the diagram or its session and then writes the result into the AppSettings the
// window was given. Values also come the other way: when the session opens an evening,
// followEvening brings controls and settings into line. The constructor builds commands, toolbar
// and menus in that order, and FormCreate comes last because it applies the stored settings to
// finished controls.
constexpr int ZoomStepWidth = 96;
constexpr int ZoomStepHeight = 30;
// The width at which Verkleinern closes. Starting from here the zoom steps give 538, 634, 730 and
// so on.
constexpr int SmallestWindowWidth = 442;
constexpr long double LimitStep = 0.1L;
// Both bounds lie halfway between two steps of 0.1, so the rounding left by repeated float steps
// cannot tip the comparison: 2.8 leaves the way up open and 2.9 closes it, 0.2 leaves the way down
// open and 0.1 closes it.
constexpr long double LimitUpCeiling = 2.85L;
constexpr long double LimitDownFloor = 0.15L;
// The usual legal limits, in tenths of a per mille.
constexpr std::array<int, 5> LimitPresetTenths{3, 5, 8, 11, 16};

constexpr int ToolbarHeight = 32;
constexpr int BottomStripHeight = 20;
constexpr int ReadOutLeft = 25;
// This is just the size during construction; FormCreate replaces it with the stored one.
constexpr int DesignedClientWidth = 434;
constexpr int DesignedClientHeight = 224;
constexpr int SpeedButtonTop = 4;
constexpr int SpeedButtonSize = 25;
// The lines stand in the gaps between button groups: sbMinus ends at 32 + 25 = 57 and sbGrid
// starts at 79, with the first line at 67 between them. Moving a button means checking these too.
constexpr std::array<int, 3> SeparatorPositions{67, 285, 332};
constexpr int BlankReadOutLength = 55;

// One colour command: its item names are the prefix ("f" in the popup, "mf"
// in the menu) followed by the caption. The Tag is the position + 1.
struct ColorTarget {
    // Without a mnemonic, because it becomes part of the object name and of the dialog title.
    const char *caption;
    const char *itemCaption; // with its mnemonic
    // Pointers to members let FarbAuswahl read, set and store any of the colours with the same few
    // lines. The three in a row must belong to the same colour, or the settings would keep a
    // colour under the wrong field.
    core::TColor (TZechDiag::*get)() const;
    void (TZechDiag::*set)(core::TColor);
    core::TColor AppSettings::*field;
};

// The order here is the order in both colour menus. The tag is derived from the position when the
// menus are built, so rows can be moved without other changes.
const std::array<ColorTarget, 7> ColorTargets{{
    {"Gitter", "&Gitter", &TZechDiag::GridColor, &TZechDiag::SetGridColor, &AppSettings::clGrid},
    {"Linie", "&Linie", &TZechDiag::LimitLineColor, &TZechDiag::SetLimitLineColor,
     &AppSettings::clLine},
    {"Hintergrund", "&Hintergrund", &TZechDiag::ScalaBackColor, &TZechDiag::SetScalaBackColor,
     &AppSettings::clBack},
    {"Zechwert", "&Zechwert", &TZechDiag::LineColor, &TZechDiag::SetLineColor,
     &AppSettings::clZech},
    {"Schrift", "&Schrift", &TZechDiag::FontColor, &TZechDiag::SetFontColor, &AppSettings::clFont},
    {"Schrifthintergrund", "Schrifthin&tergrund", &TZechDiag::BackColor, &TZechDiag::SetBackColor,
     &AppSettings::clFontBack},
    {"Skala", "S&kala", &TZechDiag::ScalaColor, &TZechDiag::SetScalaColor, &AppSettings::clScala},
}};

// The chooser used unless SetColorChooser replaces it. A cancelled dialog returns an invalid
// colour, which FarbAuswahl takes as "no change".
QColor chooseWithDialog(const QColor &current, const QString &title, QWidget *parent)
{
    return QColorDialog::getColor(current, parent, title);
}

// Pads to two digits, so 7 becomes "07:00". tEditChange reads the hour back from the first two
// characters and relies on that width.
QString hourText(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

// The toolbar strip: a soft gradient, etched lines along its top and bottom
// edge and between the groups of buttons.
class ToolbarPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, face.lighter(112));
        gradient.setColorAt(1.0, face.darker(104));
        painter.fillRect(rect(), gradient);
        const QColor shadow = palette().color(QPalette::Mid);
        const QColor light = palette().color(QPalette::Light);
        drawEtched(painter, shadow, light, QLine(0, 0, width() - 1, 0), QPoint(0, 1));
        // One pixel above the last row, since the light line is drawn one lower: at a height of 32
        // the pair covers rows 30 and 31.
        drawEtched(painter, shadow, light, QLine(0, height() - 2, width() - 1, height() - 2),
                   QPoint(0, 1));
        for (const int x : SeparatorPositions)
            drawEtched(painter, shadow, light, QLine(x, 4, x, height() - 5), QPoint(1, 0));
    }

private:
    // A dark line with a light copy shifted by the offset looks engraved. The offset is one pixel
    // down for horizontal lines and one to the right for vertical ones.
    static void drawEtched(QPainter &painter, const QColor &shadow, const QColor &light,
                           const QLine &line, const QPoint &offset)
    {
        painter.setPen(shadow);
        painter.drawLine(line);
        painter.setPen(light);
        painter.drawLine(line.translated(offset));
    }
};

} // namespace

// For a window with a session of its own. The session gets its parent only after the other
// constructor has finished; when a caller passes a session in, its ownership stays with the
// caller.
TfrmDiag::TfrmDiag(AppSettings &settings, QWidget *parent)
    : TfrmDiag(settings, *new Session, parent)
{
    // The last child, so it ends after the control that shows it.
    m_diag->session().setParent(this);
}

TfrmDiag::TfrmDiag(AppSettings &settings, Session &session, QWidget *parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings), m_colorChooser(chooseWithDialog)
{
    setObjectName(QStringLiteral("frmDiag"));
    setWindowTitle(QStringLiteral("Trinkdiagramm"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(graphics::formFont());

    auto *client = new QWidget(this);
    setCentralWidget(client);
    // The filter answers a resize of the client area with layoutClientArea, which uses Panel1,
    // Bevel4 and m_readOut without null checks. They must therefore exist before the client area
    // receives its first resize event.
    client->installEventFilter(this);

    m_diag = new TZechDiag(session, client);
    m_diag->setObjectName(QStringLiteral("Diag"));
    m_diag->SetDiagFont(defaultDiagramFont());
    connect(m_diag, &TZechDiag::mouseMoved, this, &TfrmDiag::DiagMouseMove);
    connect(m_diag, &TZechDiag::hoverStepped, this, &TfrmDiag::DiagMouseMove);
    connect(&session, &Session::eveningOpened, this, &TfrmDiag::followEvening);

    // Must come before the toolbar and the menus, which both take the finished actions.
    buildCommands();
    buildToolbar(client);

    Bevel4 = new QFrame(client);
    Bevel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel4->setObjectName(QStringLiteral("Bevel4"));
    m_readOut = new QLabel(client);
    m_readOut->setObjectName(QStringLiteral("ZechwertReadOut"));
    m_readOut->setTextFormat(Qt::PlainText);
    m_readOut->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_readOut->setText(ZechwertText());

    buildMenus();
    // The menu bar takes its height from the window, so it is added to the client height. Equal
    // minimum and maximum sizes also mark the window as fixed for setOuterSize, which then keeps
    // it fixed at every later size.
    setFixedSize(DesignedClientWidth, DesignedClientHeight + menuBar()->sizeHint().height());
    // The chart is what the window is for, and its keys step the read-out.
    m_diag->setFocus();

    FormCreate();
}

// Replaces the colour dialog. FarbAuswahl calls the chooser without testing it, so it must hold
// something callable.
void TfrmDiag::SetColorChooser(ColorChooser chooser)
{
    m_colorChooser = std::move(chooser);
}

// Most buttons show an action from buildCommands and take their enabled state from it. The colour
// and minutes buttons have no action and are connected by hand at the end.
void TfrmDiag::buildToolbar(QWidget *client)
{
    Panel1 = new ToolbarPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Reached by a click but not by Tab; it also receives the focus that tEditEnter passes on.
    Panel1->setFocusPolicy(Qt::ClickFocus);
    Panel1->setAccessibleName(QStringLiteral("Werkzeugleiste"));

    using graphics::Glyph;
    const auto speedButton = [this](const char *name, int x, QAction *command, Glyph glyph,
                                    const QString &hint) {
        return widgets::glyphButton(Panel1, name, speedButtonRect(x), command, glyph, hint);
    };
    sbPlus = speedButton("sbPlus", 6, mGroesser, Glyph::ZoomIn, QStringLiteral("Vergrößern"));
    sbMinus = speedButton("sbMinus", 32, mKleiner, Glyph::ZoomOut, QStringLiteral("Verkleinern"));
    sbGrid = speedButton("sbGrid", 79, mGitter, Glyph::Grid, QStringLiteral("Gitter An/Aus"));
    sbLine = speedButton("sbLine", 105, mLinie, Glyph::LineOnOff, QStringLiteral("Linie An/Aus"));
    sbLiniePlus = speedButton("sbLiniePlus", 135, mHoch, Glyph::LineUp, QStringLiteral("Linie +"));
    sbLinieMinus =
        speedButton("sbLinieMinus", 161, mRunter, Glyph::LineDown, QStringLiteral("Linie -"));
    sbFarben = widgets::flatButton(Panel1, "sbFarben", speedButtonRect(250),
                                   QStringLiteral("Diagrammfarben"));
    sbFarben->setIcon(widgets::glyphIconOn(Glyph::Colors, Panel1->palette()));
    sbFarben->setAccessibleName(sbFarben->toolTip());
    sbClipboard = speedButton("sbClipboard", 345, mKopieren, Glyph::Clipboard,
                              QStringLiteral("Diagramm kopieren"));

    sbMaxAtMinutes = widgets::flatButton(Panel1, "sbMaxAtMinutes", speedButtonRect(297),
                                         QStringLiteral("Minuten bis zum Maximum"));
    sbMaxAtMinutes->setText(QStringLiteral("60"));
    QFont bold = sbMaxAtMinutes->font();
    bold.setBold(true);
    sbMaxAtMinutes->setFont(bold);

    tEdit = new QLineEdit(QStringLiteral("12:00"), Panel1);
    tEdit->setObjectName(QStringLiteral("tEdit"));
    tEdit->setGeometry(191, 6, 37, 21);
    // The hour is not typed. The arrows, the Up and Down keys and the code set it, so the text
    // keeps the form tEditChange expects.
    tEdit->setReadOnly(true);
    tEdit->setCursor(Qt::ArrowCursor);
    tEdit->setFocusPolicy(Qt::StrongFocus);
    tEdit->setContextMenuPolicy(Qt::NoContextMenu);
    tEdit->setTextMargins(0, 0, 0, 0);
    tEdit->setToolTip(QStringLiteral("Uhrzeitbeginn"));
    tEdit->setAccessibleName(QStringLiteral("Startzeit"));
    tEdit->installEventFilter(this);
    // Connected after the box got its first text, so the "12:00" from construction does not
    // overwrite the stored start hour.
    connect(tEdit, &QLineEdit::textChanged, this, &TfrmDiag::tEditChange);

    UpDownTime = new widgets::UpDownArrows(Panel1);
    UpDownTime->setObjectName(QStringLiteral("UpDownTime"));
    UpDownTime->setGeometry(228, 6, 16, 21);
    UpDownTime->setRange(0, 23);
    UpDownTime->setPosition(12);
    UpDownTime->setAccessibleName(tEdit->accessibleName());
    UpDownTime->upButton()->setAccessibleName(QStringLiteral("Eine Stunde später"));
    UpDownTime->downButton()->setAccessibleName(QStringLiteral("Eine Stunde früher"));
    // Tab leads from the start hour straight to the diagram.
    setTabOrder(tEdit, m_diag);
    connect(UpDownTime, &widgets::UpDownArrows::positionStepped, this, &TfrmDiag::UpDownTimeClick);

    connect(sbFarben, &QToolButton::clicked, this, &TfrmDiag::sbFarbenClick);
    // The button passes itself as the sender, which tells the handler to toggle instead of
    // choosing a fixed value.
    connect(sbMaxAtMinutes, &QToolButton::clicked, this,
            [this] { sbMaxAtMinutesClick(sbMaxAtMinutes); });
}

void TfrmDiag::buildCommands()
{
    mGroesser = addCommand("mGroesser", QStringLiteral("Ver&größern"), &TfrmDiag::sbPlusClick);
    mKleiner = addCommand("mKleiner", QStringLiteral("Ver&kleinern"), &TfrmDiag::sbMinusClick);
    mGitter = addCommand("mGitter", QStringLiteral("&Gitter an/aus"), &TfrmDiag::sbGridClick);
    mLinie = addCommand("mLinie", QStringLiteral("&Linie an/aus"), &TfrmDiag::sbLineClick);
    mHoch = addCommand("mHoch", QStringLiteral("Linie &plus"), &TfrmDiag::sbLiniePlusClick);
    mRunter = addCommand("mRunter", QStringLiteral("Linie mi&nus"), &TfrmDiag::sbLinieMinusClick);
    mKopieren = addCommand("mKopieren", QStringLiteral("&Kopieren"), &TfrmDiag::sbClipboardClick);
    mSpanne = addCommand("mSpanne", QStringLiteral("&Spanne an/aus"), &TfrmDiag::mSpanneClick);
    mSpanne->setCheckable(true);
    // setChecked does not emit triggered, so showing the stored state does not run mSpanneClick.
    mSpanne->setChecked(m_settings.DiagBand);
    mGroesser->setShortcut(QKeySequence::ZoomIn);
    mKleiner->setShortcut(QKeySequence::ZoomOut);
    mKopieren->setShortcut(QKeySequence::Copy);
}

// The window owns the action. The handler hangs on triggered, which setEnabled and setChecked do
// not emit, so code can update a command's state without running it.
QAction *TfrmDiag::addCommand(const char *name, const QString &caption, void (TfrmDiag::*handler)())
{
    auto *command = new QAction(caption, this);
    command->setObjectName(QString::fromLatin1(name));
    connect(command, &QAction::triggered, this, handler);
    return command;
}

QRect TfrmDiag::speedButtonRect(int x)
{
    return QRect(x, SpeedButtonTop, SpeedButtonSize, SpeedButtonSize);
}

QAction *TfrmDiag::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void TfrmDiag::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Keeps the bar inside the window, where the constructor counts its height.
    bar->setNativeMenuBar(false);

    QMenu *window = bar->addMenu(QStringLiteral("&Fenster"));
    window->setObjectName(QStringLiteral("Fenster1"));
    window->addActions({mGroesser, mKleiner});

    QMenu *diagram = bar->addMenu(QStringLiteral("&Diagramm"));
    diagram->setObjectName(QStringLiteral("Diagramm1"));
    diagram->addActions({mGitter, mLinie, mHoch, mRunter});
    buildLimitPresets(diagram);
    diagram->addAction(mSpanne);
    QMenu *colors = diagram->addMenu(QStringLiteral("&Farben"));
    colors->setObjectName(QStringLiteral("Farben1"));
    buildColorItems(colors, "mf");
    QMenu *minutes = diagram->addMenu(QStringLiteral("&Minuten"));
    minutes->setObjectName(QStringLiteral("Minuten1"));
    min60 = addItem(minutes, "min60", QStringLiteral("60"));
    min30 = addItem(minutes, "min30", QStringLiteral("30"));
    for (QAction *item : {min60, min30}) {
        // The two items form no action group. A click on the checked item would clear its mark, so
        // showMaxAtMinutes sets both marks again after each click.
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { sbMaxAtMinutesClick(item); });
    }
    min60->setChecked(true);
    diagram->addAction(mKopieren);

    fPopup = new QMenu(this);
    fPopup->setObjectName(QStringLiteral("fPopup"));
    buildColorItems(fPopup, "f");
}

// Runs once for the menu and once for the toolbar's popup. The prefix keeps the object names
// apart, for example "mfGitter" and "fGitter", while both items lead to the same handler.
void TfrmDiag::buildColorItems(QMenu *menu, const char *namePrefix)
{
    for (std::size_t i = 0; i < ColorTargets.size(); ++i) {
        const QString caption = QString::fromUtf8(ColorTargets[i].caption);
        QAction *item = menu->addAction(QString::fromUtf8(ColorTargets[i].itemCaption));
        item->setObjectName(QString::fromLatin1(namePrefix) + caption);
        // Counting from 1 leaves 0 for an item without data, which FarbAuswahl turns away.
        item->setData(static_cast<int>(i) + 1);
        connect(item, &QAction::triggered, this, [this, item] { FarbAuswahl(item); });
    }
}

// For a client area of 434 by 224 the strip starts at 204 and the read-out gets x 25, y 205, width
// 407 and height 18, which leaves the bevel's edge visible. The diagram is not placed here: its
// bounds come from the settings in FormCreate and applyWindowSizes.
void TfrmDiag::layoutClientArea()
{
    const QWidget *client = centralWidget();
    const int stripTop = client->height() - BottomStripHeight;
    Panel1->setGeometry(0, 0, client->width(), ToolbarHeight);
    Bevel4->setGeometry(0, stripTop, client->width(), BottomStripHeight);
    m_readOut->setGeometry(ReadOutLeft, stripTop + 1, client->width() - ReadOutLeft - 2,
                           BottomStripHeight - 2);
}

// Returning true ends an event here. That happens just for the hour box's Up and Down keys and for
// the copy key; resizing and focus changes are acted on and then still reach their widget.
bool TfrmDiag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        layoutClientArea();
    else if (watched == tEdit && event->type() == QEvent::FocusIn)
        tEditEnter(static_cast<QFocusEvent *>(event)->reason());
    else if (watched == tEdit && event->type() == QEvent::KeyPress)
        return tEditKeyPress(static_cast<QKeyEvent *>(event)->key());
    else if (watched == tEdit && event->type() == QEvent::ShortcutOverride)
        return leaveCopyToCommand(*static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

void TfrmDiag::closeEvent(QCloseEvent *event)
{
    // The window has no close command: a close asked for by the window
    // manager would leave no way to show it again.
    if (event->spontaneous())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TfrmDiag::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Some window managers offer a minimize button all the same; minimized
    // on its own, the window would be as lost as after a close.
    const QWidget *owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // If the owner is minimised as well, the state is left alone, so that the two can go down
    // together.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        (owner == nullptr || !owner->isMinimized()))
        showNormal();
}

// The frame and the diagram's bounds come first and the command states last, because those depend
// on the limit and sizes set before.
void TfrmDiag::FormCreate()
{
    desktop::setOuterGeometry(this, QRect(m_settings.DiagLeft, m_settings.DiagTop,
                                          m_settings.DiagBfrm, m_settings.DiagHfrm));
    m_diag->SetBounds(0, ToolbarHeight, m_settings.DiagBdiag, m_settings.DiagHdiag);
    applyDiagramSettings();

    // The text follows the up-down's position, which stops at 23 like the
    // control's start hour does.
    UpDownTime->setPosition(m_settings.DiagTime);
    // If this changes the text, tEditChange passes the hour to the diagram and the settings. A
    // stored 30 thus ends up as 23 in the box and is handed on from there.
    tEdit->setText(hourText(UpDownTime->position()));

    setFirstCommandStates();
}

void TfrmDiag::applyDiagramSettings()
{
    // BeginUpdate and EndUpdate enclose the whole change and must stay paired.
    m_diag->BeginUpdate();
    m_diag->SetLook(storedDiagramLook(m_settings));
    // The limit is read like the store reads it: a comma or a point, whichever
    // locale wrote it.
    m_diag->session().applyStored(
        {m_settings.DiagSex != 0 ? TSex::Woman : TSex::Men, m_settings.DiagKg}, m_settings.DiagTime,
        readStoredDecimal(m_settings.DiagLineAt));
    m_diag->EndUpdate();
}

// Commands start out enabled, so this just closes those that are already at a bound.
void TfrmDiag::setFirstCommandStates()
{
    disableLimitDownAtFloor();
    disableLimitUpAtCeiling();
    showLimitPreset();

    // Must run before the width tests, since it may reduce DiagBfrm.
    fitToScreen();
    if (desktop::screenWidth() < m_settings.DiagBfrm + ZoomStepWidth || !zoomedInFrame())
        mGroesser->setEnabled(false);
    if (m_settings.DiagBfrm == SmallestWindowWidth)
        mKleiner->setEnabled(false);
}

// The frame after one more zoom step, shifted as far as needed to lie inside its screen's area, or
// nothing if it is too large for that area. Serves both as the test for the command and as the
// target of the zoom. Example: a frame 442 wide at x 1500 on an area 1920 wide grows to 538, would
// end at 2038 and so moves to x 1382.
std::optional<QRect> TfrmDiag::zoomedInFrame() const
{
    QRect frame = desktop::outerGeometry(this);
    frame.setSize(QSize(m_settings.DiagBfrm + ZoomStepWidth, m_settings.DiagHfrm + ZoomStepHeight));
    const QRect area = desktop::availableAreaOf(frame);
    // Without a screen there is nothing to measure against, so the step is allowed where the
    // window stands.
    if (area.isEmpty())
        return frame;
    if (frame.width() > area.width() || frame.height() > area.height())
        return std::nullopt;
    return desktop::fittedFrame(frame, area);
}

// One zoom step of the window and the diagram, without drawing.
void TfrmDiag::stepSizes(int steps)
{
    // Window and diagram change by the same amounts, so the space around the diagram stays the
    // same. Just the settings change here; applyWindowSizes has to follow.
    m_settings.DiagHfrm += steps * ZoomStepHeight;
    m_settings.DiagHdiag += steps * ZoomStepHeight;
    m_settings.DiagBfrm += steps * ZoomStepWidth;
    m_settings.DiagBdiag += steps * ZoomStepWidth;
}

void TfrmDiag::applyWindowSizes()
{
    // The window's size is the outer one, with decoration, while the diagram's bounds are relative
    // to the client area, below the toolbar.
    desktop::setOuterSize(this, QSize(m_settings.DiagBfrm, m_settings.DiagHfrm));
    m_diag->SetBounds(0, ToolbarHeight, m_settings.DiagBdiag, m_settings.DiagHdiag);
}

// Takes whole zoom steps off until the window is no wider than the screen: with a screen of 640, a
// width of 826 goes to 730 and then 634.
void TfrmDiag::fitToScreen()
{
    const int screenWidth = desktop::screenWidth();
    if (screenWidth >= m_settings.DiagBfrm)
        return;
    while (screenWidth < m_settings.DiagBfrm)
        stepSizes(-1);
    // Only the sizes that fit are shown; the steps in between need no drawing.
    applyWindowSizes();
}

void TfrmDiag::ChangeSex(int index)
{
    m_diag->session().setSex(index);
}

void TfrmDiag::StoreGeometry()
{
    const QRect outer = desktop::outerGeometry(this);
    // The position is taken from the frame moved inside its screen, so a window hanging over the
    // edge is stored at a visible place. The size below comes from the real frame, not from this
    // cut one.
    const QRect onScreen = desktop::fittedFrame(outer, desktop::availableAreaOf(outer));
    // A position the window system does not report stays as it was.
    if (desktop::windowPositionsKnown()) {
        m_settings.DiagTop = onScreen.top();
        m_settings.DiagLeft = onScreen.left();
    }
    m_settings.DiagHfrm = outer.height();
    m_settings.DiagBfrm = outer.width();
    m_settings.DiagHdiag = m_diag->height();
    m_settings.DiagBdiag = m_diag->width();
}

// Cuts the hover text at fixed columns: five characters from 0 for the time and four from 6 for
// the value. A text such as "21:30 0,85" gives "21:30" and "0,85". Any change to the layout of
// that text has to be matched here.
QString TfrmDiag::ZechwertText() const
{
    const QString &hover = m_diag->HoverText();
    if (hover.isEmpty())
        return QString(BlankReadOutLength, QLatin1Char(' '));
    return QStringLiteral("Uhrzeit:  ") + hover.mid(0, 5) + QString(7, QLatin1Char(' ')) +
           QStringLiteral("Zechwert:  ") + hover.mid(6, 4);
}

void TfrmDiag::DiagMouseMove()
{
    m_readOut->setText(ZechwertText());
}

void TfrmDiag::sbPlusClick()
{
    // Worked out before stepSizes, because it adds a step to the present settings.
    const std::optional<QRect> zoomed = zoomedInFrame();
    if (desktop::screenWidth() > m_settings.DiagBfrm + ZoomStepWidth && zoomed) {
        stepSizes(1);
        applyWindowSizes();
        // The window is moved only if growing in place would leave the screen.
        if (zoomed->topLeft() != desktop::outerGeometry(this).topLeft())
            desktop::setOuterPosition(this, zoomed->topLeft());
    }
    // Asks about the step after this one, so the command closes as soon as no further step fits.
    if (desktop::screenWidth() < m_settings.DiagBfrm + ZoomStepWidth || !zoomedInFrame())
        mGroesser->setEnabled(false);
    mKleiner->setEnabled(true);
}

void TfrmDiag::sbMinusClick()
{
    if (m_settings.DiagBfrm > SmallestWindowWidth) {
        stepSizes(-1);
        applyWindowSizes();
    }
    // After the step from 538 to 442 another one would give 346, below the smallest width, so the
    // command closes.
    if (m_settings.DiagBfrm - ZoomStepWidth < SmallestWindowWidth)
        mKleiner->setEnabled(false);
    mGroesser->setEnabled(true);
}

void TfrmDiag::sbGridClick()
{
    m_diag->SetGrid(!m_diag->Grid());
    // Reads the state back from the diagram, so the settings hold what it really shows.
    m_settings.DiagGrid = m_diag->Grid();
}

void TfrmDiag::mSpanneClick()
{
    // The action is checkable and has already flipped when triggered arrives, so its mark is the
    // new state.
    m_settings.DiagBand = mSpanne->isChecked();
    m_diag->session().setBandShown(m_settings.DiagBand);
}

void TfrmDiag::sbLineClick()
{
    m_diag->SetLimitLine(!m_diag->LimitLine());
    m_settings.DiagLine = m_diag->LimitLine();
}

void TfrmDiag::sbLiniePlusClick()
{
    // A step up leads away from the floor, so the way down opens first. The ceiling is tested
    // after the step, on the new limit.
    mRunter->setEnabled(true);
    stepLimit(LimitStep);
    disableLimitUpAtCeiling();
    limitMoved();
}

void TfrmDiag::sbLinieMinusClick()
{
    mHoch->setEnabled(true);
    stepLimit(-LimitStep);
    disableLimitDownAtFloor();
    limitMoved();
}

// Adds in long double and rounds to float once, at the end. The small error that remains is
// absorbed by the bounds and by comparing presets in tenths.
void TfrmDiag::stepLimit(long double delta)
{
    m_diag->SetLimitAt(static_cast<float>(static_cast<long double>(m_diag->LimitAt()) + delta));
}

void TfrmDiag::buildLimitPresets(QMenu *menu)
{
    QMenu *presets = menu->addMenu(QStringLiteral("G&renzwert"));
    presets->setObjectName(QStringLiteral("Grenzwert1"));
    for (const int tenths : LimitPresetTenths) {
        // The comma is put in by hand, so the caption does not depend on the locale. 5 tenths give
        // "0,5 ‰", the name "mGrenzwert05" and the value 0.5.
        const QString caption = QStringLiteral("%1,%2 \u2030").arg(tenths / 10).arg(tenths % 10);
        QAction *item = presets->addAction(caption);
        item->setObjectName(QStringLiteral("mGrenzwert%1").arg(tenths, 2, 10, QLatin1Char('0')));
        // A click flips the mark by itself; limitMoved then sets the marks by the limit the
        // diagram really has.
        item->setCheckable(true);
        item->setData(static_cast<float>(tenths) / 10.0f);
        connect(item, &QAction::triggered, this, [this, item] { limitPresetClick(item); });
        m_limitPresets.append(item);
    }
}

// A preset may lie on either side of the present limit: both directions
// open up, and each closes again at its bound, as after a step.
void TfrmDiag::limitPresetClick(const QAction *item)
{
    mHoch->setEnabled(true);
    mRunter->setEnabled(true);
    m_diag->SetLimitAt(item->data().toFloat());
    disableLimitUpAtCeiling();
    disableLimitDownAtFloor();
    limitMoved();
}

// Just closes the command. Handlers that may move the limit away from the bound enable it first,
// then call this.
void TfrmDiag::disableLimitUpAtCeiling()
{
    if (static_cast<long double>(m_diag->LimitAt()) > LimitUpCeiling)
        mHoch->setEnabled(false);
}

void TfrmDiag::disableLimitDownAtFloor()
{
    if (static_cast<long double>(m_diag->LimitAt()) < LimitDownFloor)
        mRunter->setEnabled(false);
}

// Runs after the limit has been set. It stores the value read back from the diagram, as text that
// readStoredDecimal takes in again at the next start.
void TfrmDiag::limitMoved()
{
    m_settings.DiagLineAt = formatStoredDecimal(m_diag->LimitAt());
    showLimitPreset();
}

// Compared as the line is drawn, so a limit stepped to 1,1 checks "1,1 ‰".
void TfrmDiag::showLimitPreset()
{
    const int tenths = limitLineTenths(m_diag->LimitAt());
    // A limit that matches no preset leaves them all unchecked.
    for (QAction *item : std::as_const(m_limitPresets))
        item->setChecked(limitLineTenths(item->data().toFloat()) == tenths);
}

void TfrmDiag::sbFarbenClick()
{
    const QPoint lowerLeft(sbFarben->x(), sbFarben->y() + sbFarben->height());
    // The button's position is relative to Panel1, so Panel1 does the mapping to the screen.
    fPopup->popup(Panel1->mapToGlobal(lowerLeft));
}

void TfrmDiag::FarbAuswahl(const QAction *item)
{
    const int tag = item->data().toInt();
    if (tag < 1 || tag > static_cast<int>(ColorTargets.size()))
        return;
    // Tag 3, for example, is row 2, "Hintergrund": the colour goes to the diagram through
    // SetScalaBackColor and to the settings as clBack.
    const ColorTarget &target = ColorTargets[static_cast<std::size_t>(tag - 1)];
    const QColor current = graphics::toQColor((m_diag->*target.get)());
    const QString title = QStringLiteral("Farbe: ") + QString::fromUtf8(target.caption);
    const QColor chosen = m_colorChooser(current, title, this);
    if (!chosen.isValid())
        return;
    const core::TColor color = graphics::fromQColor(chosen);
    (m_diag->*target.set)(color);
    m_settings.*target.field = color;
}

// Changes just the text; textChanged then leads to tEditChange, which updates the diagram and the
// settings.
void TfrmDiag::UpDownTimeClick()
{
    const QString text = hourText(UpDownTime->position());
    if (tEdit->text() != text)
        tEdit->setText(text);
}

void TfrmDiag::tEditChange()
{
    // "21:00" gives 21. The settings take the hour the diagram reports afterwards, not the one
    // read here.
    const int hour = tEdit->text().left(2).toInt();
    m_diag->SetTimeStart(static_cast<std::uint8_t>(hour));
    m_settings.DiagTime = m_diag->TimeStart();
}

// A click passes the focus on; Tab leaves it here for Up and Down.
void TfrmDiag::tEditEnter(Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason)
        Panel1->setFocus(Qt::OtherFocusReason);
}

bool TfrmDiag::tEditKeyPress(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // Up means one hour later, Down one hour earlier. Returning true keeps the key from the box
    // itself.
    UpDownTime->step(key == Qt::Key_Up ? 1 : -1);
    return true;
}

// The box would take the copy key for its own text, which is not the
// user's to copy: the window's copy command comes first.
bool TfrmDiag::leaveCopyToCommand(QKeyEvent &key)
{
    if (!key.matches(QKeySequence::Copy))
        return false;
    // An accepted ShortcutOverride would send the key to the box as ordinary input. Ignoring it,
    // and returning true so that the box never sees it, leaves the key to mKopieren's shortcut.
    key.ignore();
    return true;
}

// The button switches between 60 and 30 by its own text; a menu item stands for a fixed value,
// told by its object name.
void TfrmDiag::sbMaxAtMinutesClick(const QObject *sender)
{
    if (qobject_cast<const QToolButton *>(sender) != nullptr)
        showMaxAtMinutes(sbMaxAtMinutes->text() == QLatin1String("60") ? 30 : 60);
    else
        showMaxAtMinutes(sender->objectName() == QLatin1String("min60") ? 60 : 30);
}

void TfrmDiag::showMaxAtMinutes(int minutes)
{
    sbMaxAtMinutes->setText(QString::number(minutes));
    min60->setChecked(minutes == 60);
    min30->setChecked(minutes == 30);
    // A command is told to the session also when the delay stays.
    m_diag->session().setMaxAtMinutes(static_cast<std::uint8_t>(minutes));
}

// Carries the opened evening's values from the diagram to the controls and settings, the reverse
// of the handlers' direction. It does not use showMaxAtMinutes, because that would send the delay
// back to the session as a command.
void TfrmDiag::followEvening()
{
    const std::uint8_t hour = m_diag->TimeStart();
    UpDownTime->setPosition(hour);
    tEdit->setText(hourText(hour));
    m_settings.DiagTime = hour;
    const int minutes = m_diag->MaxAtMinutes();
    sbMaxAtMinutes->setText(QString::number(minutes));
    min60->setChecked(minutes == 60);
    min30->setChecked(minutes == 30);
    // The new limit may lie anywhere, so both directions open before each bound is tested.
    mHoch->setEnabled(true);
    mRunter->setEnabled(true);
    disableLimitUpAtCeiling();
    disableLimitDownAtFloor();
    limitMoved();
}

void TfrmDiag::sbClipboardClick()
{
    // A new QImage has undefined pixels, so the picture depends on PaintToCanvas filling the whole
    // area. The image has the diagram's present size, which means zooming in also gives a larger
    // copy.
    QImage bitmap(m_diag->size(), QImage::Format_RGB32);
    m_diag->PaintToCanvas(bitmap);
    QGuiApplication::clipboard()->setImage(bitmap);
}
