// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/AnswerLabel.h"
#include "app/DrinksDialog.h"
#include "app/EveningFiles.h"
#include "app/InputKind.h"
#include "app/PersonDialog.h"
#include "app/PrintPage.h"
#include "app/StringGrid.h"
#include "bridge/QtText.h"
#include "core/Errors.h"
#include "core/ProgramInfo.h"
#include "desktop/Application.h"
#include "desktop/Choosers.h"
#include "desktop/MessageBox.h"
#include "desktop/Platform.h"
#include "desktop/Screen.h"
#include "desktop/WindowFrame.h"
#include "desktop/WindowPlacement.h"
#include "graphics/Fonts.h"
#include "model/PerMilleAnswer.h"
#include "settings/SettingsStore.h"
#include "settings/StoredRules.h"
#include "widgets/AboutBox.h"
#include "widgets/GlyphButton.h"
#include "widgets/HelpWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>

namespace {

// Builds the main window and links its controls to the session. What the user enters goes through
// the handlers into the session and, for sex, weight and rules, also into the settings; the
// session's signals then refill the drinks grid, the per-mille table and the answer. The per-mille
// table and the clipboard copy read their times from the time chooser, so that has to be filled
// first. An event filter handles the mouse and key cases that the grids and text fields do not
// cover. Closing first settles unsaved evening changes, then stores geometry and settings.
const QString twoBlanks = QStringLiteral("  ");
const QString threeBlanks = QStringLiteral("   ");

constexpr int slotCount = PerMilleModel::SlotCount;
constexpr int rowHeight = 15;
constexpr int designColWidth = 53;
constexpr int buttonTop = 7;
constexpr int inputTop = 44;
constexpr int inputHeight = 21;
// Well below the time a user needs to reach a command in a new window.
constexpr std::chrono::milliseconds PrinterPreparationDelay(250);

// The weight field and its arrows in one control: the arrows and the cursor
// keys step within the range, and a number typed in takes effect once the
// range accepts it; text beyond the range cannot be typed.
class WeightSpinBox final : public QSpinBox {
public:
    explicit WeightSpinBox(QWidget *parent) : QSpinBox(parent)
    {
        // The upper limit has to stay within 255, since UpDKgClick() passes the weight on as a
        // single byte.
        setRange(40, 200);
        setValue(80);
        setWrapping(false);
        setGroupSeparatorShown(false);
    }
    // Qt keeps lineEdit() protected in its spin boxes; the window needs the editor for its event
    // filter, its hint and its accessible name.
    QLineEdit *editor() const { return lineEdit(); }

    // Clicked arrows leave the focus elsewhere, so the text is not marked
    // as if it were being edited; with the focus, it is marked to be typed over.
    void stepBy(int steps) override
    {
        QSpinBox::stepBy(steps);
        if (!hasFocus())
            lineEdit()->deselect();
    }
};

// A screen reader says the field's name, then its value; the hint is the
// description.
QComboBox *dropDownList(QWidget *parent, const QString &field, const QString &hint,
                        const QRect &geometry)
{
    auto *combo = new QComboBox(parent);
    desktop::nameByField(combo, field);
    combo->setToolTip(hint);
    combo->setMaxVisibleItems(10);
    desktop::wheelOnlyWhenFocused(combo);
    combo->setGeometry(geometry);
    return combo;
}

// Any amount may be typed; completion would turn a typed "1" into "1,0" and
// "0,7" into "0,75". setEditable() would build the drop-down list at once,
// and an editor without a completer would get a default one: both only to
// be thrown away here. The stand-in completer is cheap and goes at once.
void typeAnyAmount(QComboBox *combo)
{
    auto *editor = new QLineEdit(combo);
    editor->setCompleter(new QCompleter(editor));
    combo->setLineEdit(editor);
    combo->setCompleter(nullptr);
}

} // namespace

TfrmMain::TfrmMain(Session &session, AppSettings &settings, DrinkTable &drinks,
                   store::RegistryStore &store, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_settings(settings), m_drinks(drinks),
      m_store(store)
{
    // Comes before FormCreate(), because createMenus() already displays the model's rules, and at
    // this point no signal of the session is connected that could correct the display later.
    m_session.applyStoredRules(storedRules(m_settings), m_settings.DiagBand);
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

// The order matters: the tool buttons take the menu's actions, so the menus come first, and
// connecting, naming and the tab order need all controls to exist. The time chooser stays empty
// until FormShow().
void TfrmMain::FormCreate()
{
    setWindowTitle(QString::fromLatin1(desktop::ApplicationTitle));
    // The list leaves out the maximise button, in keeping with the fixed width that
    // applySizeLimits() enforces.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(graphics::formFont());
    createMenus();
    createClientArea();
    connectHandlers();
    nameControls();
    setShortcuts();
    chainTabOrder();

    UpDateAuswahl();
    desktop::setOuterGeometry(
        this, QRect(m_settings.MainLeft, m_settings.MainTop, FixedWidth, m_settings.MainHeight));
    // Installed after the geometry watcher, so the limits follow a new
    // decoration before the wanted outer size is applied again.
    installEventFilter(this);
    applySizeLimits();
    applySettings();
    setHeaders();
    // With the default width of 53 for the first column, the three text columns take 53 + 245 + 58
    // = 356 of the grid's 360 pixels.
    gGetraenk->setColumnWidth(1, 245);
    gGetraenk->setColumnWidth(2, 58);
    parkSelections();
}

// The object names are the control names, so tests and tools find them.
void TfrmMain::nameControls()
{
    const std::initializer_list<std::pair<QObject *, const char *>> controls{
        {Panel1, "Panel1"},
        {Panel2, "Panel2"},
        {cbPerson, "cbPerson"},
        {edKG, "edKG"},
        {UpDKg, "UpDKg"},
        {cbGetraenk, "cbGetraenk"},
        {cbLiter, "cbLiter"},
        {cbZeit, "cbZeit"},
        {gGetraenk, "gGetraenk"},
        {gZechwert, "gZechwert"},
        {mDefinitionen, "mDefinitionen"},
        {mPerson, "mPerson"},
        {mEnde, "mEnde"},
        {mAusfuehren, "mAusfuehren"},
        {mLoeschen, "mLoeschen"},
        {mDrucken, "mDrucken"},
        {mKopieren, "mKopieren"},
        {mHilfe, "mHilfe"},
        {mInfo, "mInfo"},
        {PopupMenu, "PopupMenu"},
        {EintragLoeschen, "EintragLoeschen"},
    };
    for (const auto &[control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

void TfrmMain::setShortcuts()
{
    mHilfe->setShortcut(Qt::Key_F1);
    mDrucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mKopieren->setShortcut(QKeySequence::Copy);
    mEnde->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mPerson->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Return on the main block and Enter on the number pad are different keys to Qt, so both are
    // listed.
    mAusfuehren->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Qt keeps this window's shortcuts live while its tool window, the
    // diagram, is active. There the copy key is the diagram's own, and
    // Enter must not add a drink.
    for (QAction *command : {mKopieren, mAusfuehren}) {
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The narrower context is judged by the widgets an action belongs to. Being in the menu
        // alone would not tie the keys to this window's controls, so the action is added to the
        // window too.
        addAction(command);
    }
    // Only while the drinks grid has the focus, for its selected row.
    EintragLoeschen->setShortcut(Qt::Key_Delete);
    EintragLoeschen->setShortcutContext(Qt::WidgetShortcut);
    gGetraenk->addAction(EintragLoeschen);
    // Delete goes straight to the action without opening the popup menu, so the filter has to
    // catch the shortcut and note which entry is meant before the action triggers.
    EintragLoeschen->installEventFilter(this);
}

void TfrmMain::chainTabOrder()
{
    const std::initializer_list<QWidget *> order{cbPerson, UpDKg,     cbGetraenk, cbLiter,
                                                 cbZeit,   gGetraenk, gZechwert};
    // Links neighbouring pairs, so the loop stops one short of the end: seven widgets need six
    // calls. The list must not be empty.
    for (auto it = order.begin(); it + 1 != order.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

// Shows sex and weight from the settings. Without the blockers, setting the weight would run
// UpDKgClick() and send the value back to the session. A stored sex other than 0 or 1 leaves the
// chooser without a choice.
void TfrmMain::applySettings()
{
    const QSignalBlocker personBlocker(cbPerson);
    const QSignalBlocker weightBlocker(UpDKg);
    cbPerson->setCurrentIndex(m_settings.DiagSex <= 1 ? m_settings.DiagSex : -1);
    UpDKg->setValue(m_settings.DiagKg);
}

// Takes person and rules of the opened evening into the settings, so they are what gets stored
// when the window closes. The numbers 0 and 1 for the sex are the item positions in cbPerson.
void TfrmMain::followEvening()
{
    const TPerson &person = m_session.model().Person();
    m_settings.DiagSex = person.Sex == TSex::Woman ? 1 : 0;
    m_settings.DiagKg = person.Weight;
    keepRules(m_settings, m_session.model().Rules());
    applySettings();
}

void TfrmMain::createMenus()
{
    QMenu *program = menuBar()->addMenu(QStringLiteral("&Programm"));
    // Created before the other entries are added, so the file commands stand at the top of the
    // menu. The window is its parent and deletes it.
    m_evenings = new EveningFiles(*this, m_session, m_store, *program);
    program->addSeparator();
    mDefinitionen = program->addAction(QStringLiteral("&Getränkedefinitionen..."));
    mPerson = program->addAction(QStringLiteral("&Person..."));
    program->addSeparator();
    mEnde = program->addAction(QStringLiteral("&Ende"));

    QMenu *calculation = menuBar()->addMenu(QStringLiteral("&Berechnung"));
    mAusfuehren = calculation->addAction(QStringLiteral("&Ausführen"));
    mLoeschen = calculation->addAction(QStringLiteral("&Löschen"));
    mDrucken = calculation->addAction(QStringLiteral("&Drucken"));
    mKopieren = calculation->addAction(QStringLiteral("Tabelle &kopieren"));

    QMenu *about = menuBar()->addMenu(QStringLiteral("&?"));
    mHilfe = about->addAction(QStringLiteral("&Hilfe"));
    about->addSeparator();
    mInfo = about->addAction(QStringLiteral("In&fo"));
    lbSchaetzung = createRulesLabel(menuBar());
    menuBar()->setCornerWidget(lbSchaetzung, Qt::TopRightCorner);
    // The session sends nothing at this stage, so the label gets its first text here; afterwards
    // UpDateAuskunft() keeps it current.
    showRules(*lbSchaetzung, m_session.model());

    PopupMenu = new QMenu(this);
    PopupMenu->setFont(graphics::formFont());
    EintragLoeschen = PopupMenu->addAction(QStringLiteral("Einträge für diese Uhrzeit löschen"));
}

// Every control is created below its final parent: a header view that is
// only moved there later keeps the default font.
void TfrmMain::createClientArea()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    auto *bevel1 = new QFrame(client);
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    Panel2 = new QFrame(client);
    createPanel2();
    Panel1 = new QFrame(client);
    createPanel1();

    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bevel1);
    column->addWidget(Panel2);
    // All extra height goes to the grids, as Panel2 has a fixed height.
    column->addWidget(Panel1, 1);
}

void TfrmMain::createPanel2()
{
    Panel2->setFixedHeight(72);
    using graphics::Glyph;
    // Each button is given the menu's action, so button and menu entry end in the same handler.
    const auto speedButton = [this](const char *name, int x, QAction *command, Glyph glyph,
                                    const QString &hint) {
        return widgets::glyphButton(Panel2, name, QRect(x, buttonTop, 25, 25), command, glyph,
                                    hint);
    };
    sbEnde = speedButton("sbEnde", 8, mEnde, Glyph::Exit, QStringLiteral("Programmende"));
    sbGetraenk = speedButton("sbGetraenk", 42, mDefinitionen, Glyph::Drinks,
                             QStringLiteral("Getränkedefinitionen"));
    sbDruck = speedButton("sbDruck", 68, mDrucken, Glyph::Print,
                          QStringLiteral("Diagramm und Getränkeliste drucken"));
    sbClear =
        speedButton("sbClear", 94, mLoeschen, Glyph::Clear, QStringLiteral("Berechnungen löschen"));
    sbHelp = speedButton("sbHelp", 128, mHilfe, Glyph::Help, QStringLiteral("Hilfe"));
    sbInfo = speedButton("sbInfo", 154, mInfo, Glyph::Info, QStringLiteral("Info"));

    sbCalc = speedButton("sbCalc", 0, mAusfuehren, Glyph::Calculate,
                         QStringLiteral("Berechnung ausführen"));
    // Replaces the small square from the helper: this button spans the height of both the button
    // row and the input row.
    sbCalc->setGeometry(412, buttonTop, 72, 58);
    sbCalc->setIconSize(QSize(32, 32));
    // This font is also used on paper: sbDruckClick() passes it on to the page data.
    sbCalc->setFont(graphics::arialFont());
    lbAuskunft = new AnswerLabel(Panel2);

    createInputRow();
}

// The fields are placed by hand with gaps of 4 pixels: cbPerson ends at 8 + 62 = 70 and the weight
// starts at 74, which ends at 124 with the drink at 128. Changing one width means moving
// everything to its right.
void TfrmMain::createInputRow()
{
    cbPerson = dropDownList(Panel2, QStringLiteral("Geschlecht"), QStringLiteral("Geschlecht"),
                            {8, inputTop, 62, inputHeight});
    // The order is a code: position 0 is the man, 1 the woman. The settings store this number and
    // setSex() receives it.
    cbPerson->addItems({QStringLiteral("Mann"), QStringLiteral("Frau")});

    auto *weight = new WeightSpinBox(Panel2);
    weight->setGeometry(74, inputTop, 50, inputHeight);
    // Tab reaches it; a click does not keep the focus there.
    weight->setFocusPolicy(Qt::TabFocus);
    desktop::wheelOnlyWhenFocused(weight);
    weight->setToolTip(QStringLiteral("Gewicht in Kg"));
    weight->setAccessibleName(QStringLiteral("Gewicht"));
    UpDKg = weight;
    edKG = weight->editor();
    edKG->setToolTip(weight->toolTip());
    edKG->setAccessibleName(weight->accessibleName());

    cbGetraenk = dropDownList(Panel2, QStringLiteral("Getränk"), QStringLiteral("Getränk"),
                              {128, inputTop, 138, inputHeight});
    cbLiter = dropDownList(Panel2, QStringLiteral("Liter"), QStringLiteral("Liter"),
                           {270, inputTop, 58, inputHeight});
    cbLiter->addItems(litresItemTexts());
    typeAnyAmount(cbLiter);
    // Otherwise pressing Enter in the field would add the typed text to the list as a new item.
    cbLiter->setInsertPolicy(QComboBox::NoInsert);
    cbLiter->lineEdit()->setMaxLength(TypedLitresMaxLength);
    cbLiter->lineEdit()->setAccessibleName(cbLiter->accessibleName());
    cbZeit = dropDownList(Panel2, QStringLiteral("Uhrzeit"), QStringLiteral("Uhrzeit Trinkbeginn"),
                          {332, inputTop, 66, inputHeight});
}

void TfrmMain::createPanel1()
{
    Panel1->setFocusPolicy(Qt::ClickFocus);
    // Where the focus rests after a choice made with the mouse.
    Panel1->setAccessibleName(QStringLiteral("Getränkeliste und Zechwerttabelle"));

    // Four columns and two rows, the header and one data row. An empty list keeps that data row
    // and leaves it blank.
    gGetraenk = new StringGrid(4, 2, Panel1);
    gGetraenk->setSelectionBehavior(QAbstractItemView::SelectRows);
    gGetraenk->setSelectionMode(QAbstractItemView::SingleSelection);
    gGetraenk->setFocusPolicy(Qt::StrongFocus);
    gGetraenk->setFixedWidth(360);
    gGetraenk->setAccessibleName(QStringLiteral("Getränkeliste"));

    gZechwert = new StringGrid(3, 99, Panel1);
    // No cell of the per-mille table can be selected.
    gZechwert->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches it to scroll with the keys; a click does not focus it.
    gZechwert->setFocusPolicy(Qt::TabFocus);
    gZechwert->setAccessibleName(QStringLiteral("Zechwerttabelle"));
    gZechwert->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gZechwert->setFixedWidth(125);

    for (StringGrid *grid : {gGetraenk, gZechwert}) {
        grid->SetRowHeight(rowHeight);
        grid->horizontalHeader()->setDefaultSectionSize(designColWidth);
        // Room for the header and one row, 30 pixels.
        grid->setMinimumHeight(2 * rowHeight);
        // Tab moves on to the next control, not to the next cell.
        grid->setTabKeyNavigation(false);
    }

    auto *grids = new QHBoxLayout(Panel1);
    grids->setContentsMargins(2, 2, 2, 2);
    grids->setSpacing(4);
    grids->addWidget(gGetraenk);
    grids->addWidget(gZechwert);
    grids->addStretch();
}

void TfrmMain::connectHandlers()
{
    connect(mEnde, &QAction::triggered, this, &TfrmMain::mEndeClick);
    connect(mDefinitionen, &QAction::triggered, this, &TfrmMain::mDefinitionenClick);
    connect(mPerson, &QAction::triggered, this, &TfrmMain::mPersonClick);
    connect(mAusfuehren, &QAction::triggered, this, &TfrmMain::sbCalcClick);
    connect(mLoeschen, &QAction::triggered, this, &TfrmMain::sbClearClick);
    connect(mDrucken, &QAction::triggered, this, &TfrmMain::sbDruckClick);
    connect(mKopieren, &QAction::triggered, this, &TfrmMain::copyPerMilleTable);
    connect(mHilfe, &QAction::triggered, this, &TfrmMain::mHilfeClick);
    connect(mInfo, &QAction::triggered, this, &TfrmMain::mInfoClick);
    connect(EintragLoeschen, &QAction::triggered, this, &TfrmMain::EintragLoeschenClick);
    connect(&m_session, &Session::curveChanged, this, &TfrmMain::UpDateGZechwert);
    connect(&m_session, &Session::startHourChanged, this, &TfrmMain::followStartHour);
    connect(&m_session, &Session::limitChanged, this, &TfrmMain::UpDateAuskunft);
    connect(&m_session, &Session::intakeChanged, this, &TfrmMain::ShowIntakeList);
    connect(&m_session, &Session::eveningOpened, this, &TfrmMain::followEvening);

    // The choosers use activated, which is sent only when the user chooses; setCurrentIndex() in
    // the code does not run these handlers. valueChanged of the weight is also sent for changes
    // made by the code, which is why applySettings() blocks it.
    connect(cbPerson, &QComboBox::activated, this, &TfrmMain::cbPersonClick);
    connect(UpDKg, &QSpinBox::valueChanged, this, &TfrmMain::UpDKgClick);
    for (QComboBox *chooser : {cbGetraenk, cbLiter, cbZeit})
        connect(chooser, &QComboBox::activated, this, &TfrmMain::FocusPanelAfterMouse);
    m_inputKind = new InputKind(this);
    for (QComboBox *chooser : {cbPerson, cbGetraenk, cbLiter, cbZeit})
        m_inputKind->watch(chooser);

    edKG->installEventFilter(this);
    cbLiter->lineEdit()->installEventFilter(this);
    gGetraenk->installEventFilter(this);
    // A scrolling widget receives its mouse events in its viewport, so the filter has to sit
    // there. The header has a viewport of its own; keys and focus changes arrive at the grid
    // itself.
    gGetraenk->viewport()->installEventFilter(this);
    gGetraenk->horizontalHeader()->viewport()->installEventFilter(this);
    gZechwert->installEventFilter(this);
}

// Creates printer and page on the first call and returns the same page afterwards. The caller is
// either the timer started in showEvent() or the print command, whichever comes first. The page
// holds on to the printer, so the printer is made before it.
TXPrint &TfrmMain::pagePrinter()
{
    if (!XPrint) {
        PrintDialog = std::make_unique<QPrinter>(QPrinter::HighResolution);
        XPrint = std::make_unique<TXPrint>(*PrintDialog);
        configureDiagramPrint(*XPrint);
    }
    return *XPrint;
}

void TfrmMain::sbDruckClick()
{
    printDrinkingDiagram(this, pagePrinter(),
                         print::drinkingPageData(m_session.model(), m_settings,
                                                 printRowsOf(m_session.intake()), sbCalc->font()));
}

// Writes one line for each slot, with a tab between time and value and a line break after the last
// line too, so that a spreadsheet splits it into two columns. The times come from the time
// chooser, whose item i belongs to slot i.
void TfrmMain::copyPerMilleTable()
{
    QStringList lines{QStringLiteral("Uhrzeit\tZechwert")};
    const std::vector<std::string> &values = m_session.model().CurveTexts();
    for (int slot = 0; slot < slotCount; ++slot)
        lines << cbZeit->itemText(slot) + u'\t' + bridge::toQString(values[slot]);
    QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

// A text field copies what is marked in it; with nothing marked, the copy
// shortcut reaches the window's command.
bool TfrmMain::copiesMarkedText(const QLineEdit &field, const QKeyEvent &key)
{
    // True for every key other than copy as well, so the field goes on treating those in its usual
    // way.
    return !key.matches(QKeySequence::Copy) || field.hasSelectedText();
}

void TfrmMain::mHilfeClick()
{
    ShowHelp(this);
}

void TfrmMain::mInfoClick()
{
    ShowInfoBox(this, desktop::outerGeometry(this));
}

// Cells are addressed by column first, then row. Row 0 is the header, so data begins in row 1.
void TfrmMain::setHeaders()
{
    gZechwert->SetCell(0, 0, QStringLiteral("  Uhrzeit"));
    gZechwert->SetCell(1, 0, QStringLiteral("  Zechwert"));
    gGetraenk->SetCell(0, 0, QStringLiteral("  Uhrzeit"));
    gGetraenk->SetCell(1, 0, QStringLiteral("  Getränk"));
    gGetraenk->SetCell(2, 0, QStringLiteral("  Liter"));
}

// No data row is shown as selected.
void TfrmMain::parkSelections()
{
    for (StringGrid *grid : {gGetraenk, gZechwert}) {
        grid->clearSelection();
        // Clearing the selection alone would leave a current cell behind, from which the cursor
        // keys would carry on.
        grid->setCurrentIndex(QModelIndex());
    }
}

// Runs once, at the first show. The time chooser must be filled before UpDateGZechwert() reads the
// times from it, and the focus is set last so that the user starts at the first field.
void TfrmMain::FormShow()
{
    Q_EMIT firstShown();
    cbLiter->setCurrentIndex(0);
    RefillTimeChooser(bridge::toQStringList(m_session.model().TimeLabels()));
    UpDateGZechwert();
    cbPerson->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::followStartHour()
{
    RefillTimeChooser(bridge::toQStringList(m_session.model().TimeLabels()));
    UpDateGZechwert();
}

// Clearing loses the chosen time, so after a new start hour the first slot is selected again.
void TfrmMain::RefillTimeChooser(const QStringList &timeLabels)
{
    cbZeit->clear();
    cbZeit->addItems(timeLabels);
    cbZeit->setCurrentIndex(0);
}

// Slot i goes to row i + 1, below the header. CurveTexts() has to supply at least slotCount texts,
// as they are read without a bounds check.
void TfrmMain::UpDateGZechwert()
{
    for (int i = 0; i < slotCount; ++i)
        gZechwert->SetCell(0, i + 1, threeBlanks + cbZeit->itemText(i));
    const std::vector<std::string> &texts = m_session.model().CurveTexts();
    for (int j = 0; j < slotCount; ++j)
        gZechwert->SetCell(1, j + 1, threeBlanks + bridge::toQString(texts[j]));
    UpDateAuskunft();
}

void TfrmMain::UpDateAuskunft()
{
    lbAuskunft->showAnswer(m_session.model());
    showRules(*lbSchaetzung, m_session.model());
}

// Empty names are skipped, yet sbCalcClick() uses the chooser's index as the row of the drink
// table. This fits only while the drinks fill rows 0 to n-1 without a gap; with a blank row 1,
// item 1 would be the drink of row 2. TfrmDrinks leaves the table in that form.
void TfrmMain::UpDateAuswahl()
{
    cbGetraenk->clear();
    for (const DrinkDefinition &drink : m_drinks) {
        if (!drink.Name.empty())
            cbGetraenk->addItem(bridge::toQString(drink.Name));
    }
    cbGetraenk->setCurrentIndex(cbGetraenk->count() > 0 ? 0 : -1);
}

// The first data row outlives the shrinking to two rows, so its cells have to be emptied.
// gGetraenkMouseUp() recognises an empty list by that blank row.
void TfrmMain::clearDrinkRows()
{
    gGetraenk->ClearDataCells();
    gGetraenk->SetRowCount(2);
}

// Rebuilds the grid from the session's list on each change, with entry k in row k + 1. Deleting
// and choosing entries rely on this fixed offset.
void TfrmMain::ShowIntakeList()
{
    clearDrinkRows();
    const IntakeList &intake = m_session.intake();
    for (std::size_t k = 0; k < intake.size(); ++k) {
        const IntakeEntry &entry = intake[k];
        const int row = static_cast<int>(k) + 1;
        gGetraenk->SetRowCount(row + 1);
        gGetraenk->SetCell(0, row, entry.TimeText);
        gGetraenk->SetCell(1, row, entry.DrinkText);
        gGetraenk->SetCell(2, row, entry.LitresText);
    }
}

// Collects what the choosers show at this moment. The two leading blanks indent the text in the
// grid and count towards the maximum lengths, since the cut comes after they are added.
IntakeEntry TfrmMain::chosenEntry() const
{
    IntakeEntry entry;
    entry.Slot = static_cast<std::uint8_t>(cbZeit->currentIndex() & 0xFF);
    entry.TimeText = intakeTimeText(cbZeit->currentText());
    entry.DrinkText = bridge::leftWhole(twoBlanks + cbGetraenk->currentText(), DrinkTextMaxLength);
    entry.LitresText = (twoBlanks + cbLiter->currentText().trimmed()).left(LitresTextMaxLength);
    return entry;
}

// Checks the drink first and then the amount; if either fails, nothing reaches the session. The
// grid is not touched here: it follows the session's signal.
void TfrmMain::sbCalcClick()
{
    const int drink = cbGetraenk->currentIndex();
    // The chooser is empty only when the table holds no drink.
    if (drink < 0 || drink >= DrinkTableRows)
        throw core::UserError("Es ist kein Getränk definiert. Bitte zuerst unter "
                              "Getränkedefinitionen ein Getränk anlegen.");
    const std::optional<float> litres = litresOf(cbLiter->currentText());
    if (!litres) {
        desktop::showMessage(QString::fromUtf8(LitresRangeError), QStringLiteral("Fehler"),
                             core::MessageIcon::Error);
        return;
    }
    // Has to come before chosenEntry(), which copies the text of the field: a typed "1.50" is then
    // listed as "1,5".
    normaliseTypedLitres();
    const float strength = m_drinks[static_cast<std::size_t>(drink)].Strength;
    m_session.addDrink(chosenEntry(), *litres, strength);
}

void TfrmMain::normaliseTypedLitres()
{
    // An exact item text stays as it is. Anything else, such as "0.50" or an item with blanks
    // around it, is rewritten; both end up as "0,5" for half a litre. The list of items does not
    // change.
    if (cbLiter->findText(cbLiter->currentText()) >= 0)
        return;
    if (const std::optional<QString> text = typedLitresText(cbLiter->currentText()))
        cbLiter->setEditText(*text);
}

void TfrmMain::sbClearClick()
{
    m_session.clearAll();
    FocusPanel();
}

// The sex is kept twice: in the settings for the next start and in the session for the
// calculation. UpDKgClick() does the same for the weight.
void TfrmMain::cbPersonClick()
{
    FocusPanelAfterMouse();
    const int index = cbPerson->currentIndex();
    m_settings.DiagSex = static_cast<std::uint8_t>(index & 0xFF);
    m_session.setSex(index);
}

void TfrmMain::UpDKgClick()
{
    const int position = UpDKg->value();
    // The spin box limits the value to 40 to 200, so the mask does not alter it.
    m_settings.DiagKg = static_cast<std::uint8_t>(position & 0xFF);
    m_session.setWeight(static_cast<std::uint8_t>(position & 0xFF));
}

void TfrmMain::FocusPanel()
{
    Panel1->setFocus(Qt::OtherFocusReason);
}

// After a choice with the mouse the focus leaves the chooser. With the keyboard it stays, so that
// the next cursor key or wheel notch still reaches the same chooser.
void TfrmMain::FocusPanelAfterMouse()
{
    if (!m_inputKind->lastByKeyboard())
        FocusPanel();
}

void TfrmMain::gGetraenkExit()
{
    gGetraenk->clearSelection();
    gGetraenk->setCurrentIndex(QModelIndex());
}

// `pos` is in the grid's coordinates and finds the cell, `screenPos` places the menu. The left
// button opens the menu on an entry; the right button just moves the focus away.
void TfrmMain::gGetraenkMouseUp(Qt::MouseButton button, const QPoint &pos, const QPoint &screenPos)
{
    if (button == Qt::RightButton) {
        FocusPanel();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const StringGrid::CellPos cell = gGetraenk->MouseCoord(pos);
    // Row 0 is the header. The second test looks at the first data row and not at the clicked one:
    // if that is blank, the list holds no entry.
    if (cell.row <= 0 || gGetraenk->Cell(cell.col, 1).isEmpty()) {
        FocusPanel();
        return;
    }
    // The header counts as a row here, so a click in row 3 means entry 2.
    m_popupEntryIndex = cell.row - 1;
    m_entryChosenByKeyboard = false;
    OpenPopupMenu(screenPos);
}

// Notes the selected row as the entry to delete, and that the keyboard chose it. The model's rows
// do not include the header, so row and entry have the same number. An empty list still has its
// blank row 0, which the comparison with the size turns away.
bool TfrmMain::chooseSelectedEntry()
{
    const QModelIndexList rows = gGetraenk->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= static_cast<int>(Entries().size()))
        return false;
    m_popupEntryIndex = rows.first().row();
    m_entryChosenByKeyboard = true;
    return true;
}

// Below the selected row, as the mouse would open it there.
void TfrmMain::openPopupByKeyboard()
{
    if (!chooseSelectedEntry())
        return;
    // visualRect() answers in the viewport's coordinates, so the viewport has to do the conversion
    // to the screen.
    const QRect row = gGetraenk->visualRect(gGetraenk->model()->index(m_popupEntryIndex, 0));
    OpenPopupMenu(gGetraenk->viewport()->mapToGlobal(row.bottomLeft()));
}

// Returns true for the menu keys even if no entry is selected, so the grid does not see them.
// Other keys, such as the cursor keys, go on to the grid.
bool TfrmMain::drinksGridKeyPress(const QKeyEvent &key)
{
    const bool menuKey = key.key() == Qt::Key_Menu ||
                         (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
    if (menuKey)
        openPopupByKeyboard();
    return menuKey;
}

// The table shows values only: the keys scroll it.
bool TfrmMain::perMilleTableKeyPress(const QKeyEvent &key)
{
    // Each handled key returns true, which keeps the table from moving a current cell as well. The
    // scroll bar itself stops at both ends.
    QScrollBar *bar = gZechwert->verticalScrollBar();
    switch (key.key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

void TfrmMain::OpenPopupMenu(const QPoint &screenPos)
{
    // popup() returns at once and does not wait for a choice. The entry therefore has to be in
    // m_popupEntryIndex already, where EintragLoeschenClick() picks it up.
    PopupMenu->popup(screenPos);
}

void TfrmMain::EintragLoeschenClick()
{
    // The index was noted earlier, when the menu opened or the key was pressed, so it is checked
    // against the list as it is now.
    if (m_popupEntryIndex < 0 || m_popupEntryIndex >= static_cast<int>(Entries().size()))
        return;
    // The entry merely supplies its time slot: the session is asked to clear that slot, not a
    // single row. More than one row may therefore disappear.
    m_session.clearSlot(Entries()[static_cast<std::size_t>(m_popupEntryIndex)].Slot);
    if (m_entryChosenByKeyboard)
        stayOnARow(m_popupEntryIndex);
    else
        FocusPanel();
}

// The row that took the deleted one's place, or the last one, so the next
// key works on a row the user sees marked.
void TfrmMain::stayOnARow(int row)
{
    // With three entries and the last one (2) deleted, two remain, last is 1 and row 1 is
    // selected. With none left the size gives -1, which is raised to 0, the blank row. The cast
    // comes before the subtraction because an unsigned 0 - 1 would wrap around.
    const int last = std::max(static_cast<int>(Entries().size()) - 1, 0);
    gGetraenk->setFocus(Qt::OtherFocusReason);
    gGetraenk->selectRow(std::min(row, last));
}

void TfrmMain::mEndeClick()
{
    // Goes through closeEvent(), so the menu command asks and stores just like the window's close
    // button.
    close();
}

void TfrmMain::mDefinitionenClick()
{
    TfrmDrinks dialog(m_drinks, frameGeometry(), this);
    dialog.exec();
    // The dialog works directly on m_drinks, so the chooser is refilled whatever exec() returns.
    // The selection goes back to the first drink.
    UpDateAuswahl();
}

void TfrmMain::mPersonClick()
{
    PersonDialog dialog(m_session.model().Rules(), m_session.model().Person(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog gets this far. The rules go into the settings for storing and into
    // the session, which recalculates with them.
    keepRules(m_settings, dialog.rules());
    m_session.setRules(dialog.rules());
}

// What is stored fits the screen the window is on, even after a window
// manager maximised it or moved its frame off the edge. A position the window
// system does not report stays as it was.
void TfrmMain::collectGeometry()
{
    const QRect outer = desktop::outerGeometry(this);
    const QRect main = desktop::fittedFrame(outer, desktop::availableAreaOf(outer));
    if (desktop::windowPositionsKnown()) {
        m_settings.MainTop = main.top();
        m_settings.MainLeft = main.left();
    }
    m_settings.MainHeight = main.height();
    // Sent before SaveSettings() runs, so that the diagram window can enter its own place in time
    // to be stored with the rest.
    Q_EMIT storingSettings();
}

// Returns whether the window may close. The geometry is collected first, since SaveSettings()
// writes m_settings as it stands.
bool TfrmMain::FormCloseQuery()
{
    collectGeometry();
    try {
        SaveSettings(m_store, m_settings, m_drinks);
    } catch (const std::exception &error) {
        // The window stays open and keeps working with its list, unless the
        // user would rather lose this run's settings than be unable to quit.
        desktop::showErrorBox(desktop::errorText(error));
        return desktop::askQuestion(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden. "
                           "Zechwert trotzdem beenden?"),
            QString::fromLatin1(desktop::ApplicationTitle), core::MessageIcon::Warning);
    }
    return true;
}

// Skips only the question about the evening; the settings are still stored. The flag is taken back
// afterwards because the close can be refused, and the next ordinary one has to ask again.
void TfrmMain::closeUnasked()
{
    m_closeUnasked = true;
    close();
    m_closeUnasked = false;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The evening is settled first: if the user stays because of it, the settings are not written.
    if ((m_closeUnasked || m_evenings->mayLeave()) && FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // A window can receive further show events, for example after being hidden; the setup must run
    // only for the first.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // Soon after the windows are up, but before a hand can reach the
        // print command: the start does not wait for the print system, and
        // the print dialog opens as fast as with a printer made at start-up.
        QTimer::singleShot(PrinterPreparationDelay, this, [this] { pagePrinter(); });
    }
    QMainWindow::showEvent(event);
}

// The user may change only the height, and not below the minimum; both
// limits are outer sizes, so they follow the window manager's decoration.
void TfrmMain::applySizeLimits()
{
    // Qt's limits apply to the area inside the frame, so the decoration is subtracted: with
    // borders 8 pixels wide in total, the inside is FixedWidth - 8. Equal minimum and maximum
    // widths keep the user from changing the width.
    const QSize decoration = desktop::decorationSize(this);
    const int width = FixedWidth - decoration.width();
    const QSize minimum(width, MinHeight - decoration.height());
    const QSize maximum(width, QWIDGETSIZE_MAX);
    // New limits can cause a resize, which leads back here through the event filter. Setting them
    // only when they differ ends that loop.
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (maximumSize() != maximum)
        setMaximumSize(maximum);
}

// Returning true consumes the event, false passes it on to its receiver. Several branches act and
// still return false, because the control has to do its own part as well.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == this) {
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            applySizeLimits();
        return false;
    }
    if (type == QEvent::ShortcutOverride && (watched == edKG || watched == cbLiter->lineEdit())) {
        if (copiesMarkedText(*static_cast<QLineEdit *>(watched), *static_cast<QKeyEvent *>(event)))
            return false;
        // An accepted ShortcutOverride would claim the key for the text field. Ignoring it and
        // keeping it from the field lets the copy shortcut reach the window's command, which
        // copies the table.
        event->ignore();
        return true;
    }
    // Arrives when Delete is pressed in the drinks grid. If an entry is selected it is noted and
    // the action goes ahead; if not, the event stops here and nothing is deleted.
    if (watched == EintragLoeschen && type == QEvent::Shortcut)
        return !chooseSelectedEntry();
    if (watched == gGetraenk && type == QEvent::KeyPress)
        return drinksGridKeyPress(*static_cast<QKeyEvent *>(event));
    if (watched == gZechwert && type == QEvent::KeyPress)
        return perMilleTableKeyPress(*static_cast<QKeyEvent *>(event));
    // Clicking into the weight's text moves the focus to the panel, as after the other mouse
    // choices.
    if (watched == edKG && type == QEvent::MouseButtonRelease) {
        FocusPanel();
        return false;
    }
    if (watched == gGetraenk && type == QEvent::FocusOut) {
        // A popup menu keeps the grid's selection, as it does not take the focus.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            gGetraenkExit();
        return false;
    }
    if (type == QEvent::MouseButtonRelease &&
        (watched == gGetraenk->viewport() ||
         watched == gGetraenk->horizontalHeader()->viewport())) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The viewports of grid and header start at different points. Converting both to the
        // grid's coordinates lets MouseCoord() tell a click on the header from one on a row.
        const QPoint pos =
            static_cast<QWidget *>(watched)->mapTo(gGetraenk, mouse->position().toPoint());
        gGetraenkMouseUp(mouse->button(), pos, mouse->globalPosition().toPoint());
    }
    return false;
}
