// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrinksDialog.h"

#include "bridge/QtText.h"
#include "desktop/MessageBox.h"
#include "graphics/Fonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <charconv>
#include <functional>
#include <limits>
#include <optional>

namespace {

constexpr int NameColumn = 0;
constexpr int StrengthColumn = 1;
constexpr int ClientWidth = 252;
constexpr int ClientHeight = 224;
constexpr int ButtonRowHeight = 32;
constexpr int NameColumnWidth = 180;
constexpr int StrengthColumnWidth = 50;
constexpr int RowHeight = 15;
constexpr int OffsetBelowMainTop = 30;

constexpr QChar DecimalComma(u',');
constexpr QChar Backspace(u'\b');

// The grid shows strengths with a decimal comma whatever the user's number
// settings.
// Reads only the grid's own form: digits with at most one decimal comma. A
// period is refused rather than guessed at, since "1.000" is a thousand here.
std::optional<float> readStrength(const QString &text)
{
    static const QRegularExpression gridForm(QStringLiteral("^(?=.*[0-9])[0-9]*,?[0-9]*$"));
    const QString trimmed = text.trimmed();
    if (!gridForm.match(trimmed).hasMatch())
        return std::nullopt;
    const QByteArray digits = trimmed.toLatin1().replace(',', '.');
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
    if (error != std::errc() || end != digits.cend() ||
        value > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

// What a typed character becomes in the Vol% column; a null QChar drops it.
QChar strengthKey(QChar typed)
{
    if ((typed >= u'0' && typed <= u'9') || typed == DecimalComma || typed == Backspace)
        return typed;
    if (typed == u'.')
        return DecimalComma;
    return QChar();
}

// Navigation and close keys carry a control character on some platforms but
// are not typing.
bool typesCharacters(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        return !key.text().isEmpty();
    }
}

bool isEnterOrEscape(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

// The header is the grid's fixed first row and as high as the others.
class HeaderRow final : public QHeaderView {
public:
    explicit HeaderRow(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), RowHeight}; }
};

// The cell editor: every change is in the cell at once, and it stays open
// when focus leaves it or on Enter and Escape, so that Escape reaches the
// dialog as a close attempt. Tab still moves to the next cell.
class CellEditorDelegate final : public QStyledItemDelegate {
public:
    using KeyFilter = std::function<bool(QLineEdit *, const QKeyEvent *)>;

    CellEditorDelegate(KeyFilter keyFilter, QObject *parent)
        : QStyledItemDelegate(parent), m_keyFilter(std::move(keyFilter))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        connect(editor, &QLineEdit::textEdited, this, &CellEditorDelegate::commitSender);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *lineEdit = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Setting the same text again would move the cursor while typing.
        if (lineEdit->text() != text)
            lineEdit->setText(text);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (m_keyFilter(qobject_cast<QLineEdit *>(object), key))
                return true;
            if (isEnterOrEscape(*key))
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    void commitSender()
    {
        if (auto *editor = qobject_cast<QWidget *>(sender()))
            Q_EMIT commitData(editor);
    }

    KeyFilter m_keyFilter;
};

} // namespace

TfrmDrinks::TfrmDrinks(DrinkTable &drinks, const QRect &mainFrame, QWidget *parent)
    : QDialog(parent), m_drinks(drinks)
{
    FormCreate(mainFrame);
}

void TfrmDrinks::FormCreate(const QRect &mainFrame)
{
    setWindowTitle(QStringLiteral("Getränke und Vol%"));
    setFixedSize(ClientWidth, ClientHeight + ButtonRowHeight);
    setFont(graphics::formFont());
    m_selectedColumn = NameColumn;
    createGrid();
    placeBelow(mainFrame);
    fillGrid();
    gListe->setCurrentCell(0, NameColumn);
}

void TfrmDrinks::createGrid()
{
    gListe = new QTableWidget(DrinkTableRows, 2, this);
    gListe->setObjectName(QStringLiteral("gListe"));
    gListe->setHorizontalHeader(new HeaderRow(gListe));
    gListe->setHorizontalHeaderLabels({QStringLiteral("Getränk"), QStringLiteral("Vol%")});
    gListe->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gListe->horizontalHeader()->setSectionsClickable(false);
    gListe->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gListe->setColumnWidth(NameColumn, NameColumnWidth);
    gListe->setColumnWidth(StrengthColumn, StrengthColumnWidth);
    gListe->verticalHeader()->hide();
    gListe->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gListe->verticalHeader()->setMinimumSectionSize(RowHeight);
    gListe->verticalHeader()->setDefaultSectionSize(RowHeight);
    gListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gListe->setSelectionMode(QAbstractItemView::SingleSelection);
    gListe->setEditTriggers(QAbstractItemView::AllEditTriggers);
    gListe->setTabKeyNavigation(true);
    gListe->setItemDelegate(new CellEditorDelegate(
        [this](QLineEdit *editor, const QKeyEvent *key) { return gListeKeyPress(editor, key); },
        gListe));
    connect(gListe, &QTableWidget::currentCellChanged, this,
            [this](int, int column) { gListeSelectCell(column); });

    gListe->setGeometry(0, 0, ClientWidth, ClientHeight);

    sbKatalog = new QPushButton(QStringLiteral("Aus &Katalog…"), this);
    sbKatalog->setObjectName(QStringLiteral("sbKatalog"));
    sbKatalog->setAutoDefault(false);
    connect(sbKatalog, &QPushButton::clicked, this, &TfrmDrinks::sbKatalogClick);
    m_chooseFromCatalogue = [](QWidget *parent) -> std::optional<CatalogueDrink> {
        TfrmCatalogue catalogue(parent);
        catalogue.exec();
        return catalogue.chosen();
    };

    // Below the grid, right-aligned, as a dialog's buttons stand.
    constexpr int margin = 4;
    const QSize button = sbKatalog->sizeHint().boundedTo(
        QSize(ClientWidth - 2 * margin, ButtonRowHeight - 2 * margin));
    sbKatalog->setGeometry(ClientWidth - margin - button.width(), ClientHeight + margin,
                           button.width(), button.height());
}

void TfrmDrinks::setCatalogueChooser(CatalogueChooser chooser)
{
    m_chooseFromCatalogue = std::move(chooser);
}

int TfrmDrinks::freeRow() const
{
    for (int row = 0; row < DrinkTableRows; ++row) {
        if (cellText(row, NameColumn).isEmpty() && cellText(row, StrengthColumn).isEmpty())
            return row;
    }
    return -1;
}

void TfrmDrinks::sbKatalogClick()
{
    const int row = freeRow();
    if (row < 0) {
        desktop::showMessage(QStringLiteral("Alle 20 Zeilen sind belegt. Bitte zuerst eine "
                                            "Zeile leeren, dann ein Getränk aus dem Katalog "
                                            "übernehmen."),
                             windowTitle(), core::MessageIcon::Information);
        return;
    }
    const std::optional<CatalogueDrink> drink = m_chooseFromCatalogue(this);
    if (!drink)
        return;
    // The open cell editor goes first: it would write its own text back.
    gListe->setCurrentCell(-1, -1);
    gListe->item(row, NameColumn)->setText(drink->name);
    gListe->item(row, StrengthColumn)->setText(strengthText(drink->strength));
    gListe->setCurrentCell(row, NameColumn);
    gListe->setFocus(Qt::OtherFocusReason);
}

void TfrmDrinks::placeBelow(const QRect &mainFrame)
{
    const int width = frameGeometry().width();
    move(mainFrame.left() + mainFrame.width() / 2 - width / 2,
         mainFrame.top() + OffsetBelowMainTop);
}

void TfrmDrinks::fillGrid()
{
    for (int row = 0; row < DrinkTableRows; ++row) {
        const DrinkDefinition &drink = m_drinks[row];
        const bool used = !drink.Name.empty();
        gListe->setItem(row, NameColumn, new QTableWidgetItem(QString::fromStdString(drink.Name)));
        gListe->setItem(row, StrengthColumn,
                        new QTableWidgetItem(used ? strengthText(drink.Strength) : QString()));
    }
}

void TfrmDrinks::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    gListe->edit(gListe->currentIndex());
}

void TfrmDrinks::gListeSelectCell(int column)
{
    if (column >= 0)
        m_selectedColumn = column;
}

// Returns true when the key is consumed. A period is typed as a comma.
bool TfrmDrinks::gListeKeyPress(QLineEdit *editor, const QKeyEvent *key) const
{
    if (m_selectedColumn != StrengthColumn || !typesCharacters(*key))
        return false;
    const QString typed = key->text();
    QString kept;
    for (const QChar character : typed) {
        const QChar passed = strengthKey(character);
        if (!passed.isNull())
            kept += passed;
    }
    if (kept == typed)
        return false;
    if (editor != nullptr && !kept.isEmpty())
        editor->insert(kept);
    return true;
}

void TfrmDrinks::done(int result)
{
    if (FormCloseQuery())
        QDialog::done(result);
}

// Rebuilds the drink table from the grid, in grid order and without gaps.
// The table is replaced only when the whole grid is valid, so a refused
// close leaves it as it was.
bool TfrmDrinks::FormCloseQuery()
{
    DrinkTable rebuilt;
    ClearDrinkTable(rebuilt);
    int count = 0;
    for (int row = 0; row < DrinkTableRows; ++row) {
        const QString name = cellText(row, NameColumn);
        const QString strength = cellText(row, StrengthColumn);
        if (name.isEmpty() || strength.isEmpty())
            continue;
        const std::optional<float> value = readStrength(strength);
        if (!value) {
            desktop::showMessage(QStringLiteral("Ungültige Vol% - Eingabe !"),
                                 QStringLiteral("Fehler"), core::MessageIcon::Error);
            return false;
        }
        rebuilt[count++] =
            DrinkDefinition{bridge::leftWhole(name.toStdString(), DrinkNameMaxLength), *value};
    }
    if (count == 0) {
        desktop::showMessage(QStringLiteral("Mindestens 1 Eintrag muss vorhanden sein !"),
                             QStringLiteral("Fehler"), core::MessageIcon::Error);
        return false;
    }
    m_drinks = rebuilt;
    return true;
}

QString TfrmDrinks::cellText(int row, int column) const
{
    const QTableWidgetItem *item = gListe->item(row, column);
    return item != nullptr ? item->text() : QString();
}
