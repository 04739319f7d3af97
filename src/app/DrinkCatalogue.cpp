// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrinkCatalogue.h"

#include "graphics/Fonts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void registerCatalogueResources()
{
    Q_INIT_RESOURCE(DrinkCatalogue);
}

namespace {

QString strengthCaption(float strength)
{
    return strengthText(strength) + QStringLiteral(" % vol");
}

} // namespace

QString strengthText(float strength)
{
    // QString::number always writes a period, whatever the locale, so the replacement is enough: 5
    // becomes "5,0".
    return QString::number(static_cast<double>(strength), 'f', 1).replace(u'.', u',');
}

QList<CatalogueDrink> readCatalogue(const QString &text)
{
    QList<CatalogueDrink> drinks;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        bool number = false;
        // Without exactly three fields nothing is converted and number stays false, which also
        // drops blank lines. The text needs a decimal period; "4,9" is not a number here.
        const float strength = fields.size() == 3 ? fields[2].toFloat(&number) : 0.0f;
        // The range test also keeps out "nan" and "inf", which toFloat() accepts.
        if (number && !fields[0].isEmpty() && !fields[1].isEmpty() && strength >= 0.0f &&
            strength <= 100.0f)
            drinks.append({fields[0], fields[1], strength});
    }
    return drinks;
}

const QList<CatalogueDrink> &drinkCatalogue()
{
    // Built at the first call and kept until the program ends, so references to it stay valid. The
    // resource must be registered before the file is opened; a failed open leaves the catalogue
    // empty.
    static const QList<CatalogueDrink> catalogue = [] {
        registerCatalogueResources();
        QFile file(QStringLiteral(":/katalog/getraenke.txt"));
        file.open(QIODevice::ReadOnly);
        return readCatalogue(QString::fromUtf8(file.readAll()));
    }();
    return catalogue;
}

TfrmCatalogue::TfrmCatalogue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCatalogue"));
    setWindowTitle(QStringLiteral("Getränkekatalog"));
    setFont(graphics::formFont());
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSuche"));
    m_search->setPlaceholderText(QStringLiteral("Suchen"));
    m_search->setAccessibleName(QStringLiteral("Getränk suchen"));
    auto *searchLabel = new QLabel(QStringLiteral("&Suchen:"), this);
    searchLabel->setBuddy(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbKatalog"));
    m_list->setAccessibleName(QStringLiteral("Getränkekatalog"));
    // One item per drink in catalogue order: search() and chosen() use the row number as the index
    // into drinkCatalogue(). Sorting the list or adding other rows would make them pick the wrong
    // drink.
    for (const CatalogueDrink &drink : drinkCatalogue()) {
        auto *item = new QListWidgetItem(drink.name + QStringLiteral(" – ") +
                                         strengthCaption(drink.strength) + QStringLiteral(" (") +
                                         drink.group + u')');
        m_list->addItem(item);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textChanged, this, &TfrmCatalogue::search);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(searchLabel);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 380);
    // An empty search matches everything, so the dialog starts with all drinks shown and the first
    // one current.
    search(QString());
}

void TfrmCatalogue::search(const QString &text)
{
    // Spaces around the words do not count, and a search of spaces alone shows the whole list.
    const QString wanted = text.trimmed();
    const QList<CatalogueDrink> &catalogue = drinkCatalogue();
    int first = -1;
    for (int row = 0; row < m_list->count(); ++row) {
        const CatalogueDrink &drink = catalogue[row];
        const bool shown = drink.name.contains(wanted, Qt::CaseInsensitive) ||
                           drink.group.contains(wanted, Qt::CaseInsensitive);
        m_list->item(row)->setHidden(!shown);
        if (shown && first < 0)
            first = row;
    }
    // With no match this is -1, which clears the current row; otherwise a drink that is now hidden
    // would stay selected.
    m_list->setCurrentRow(first);
}

std::optional<CatalogueDrink> TfrmCatalogue::chosen() const
{
    const int row = m_list->currentRow();
    // Gives a drink only after the dialog was accepted. "OK" can be pressed with no match, hence
    // the test for a negative row, which must come before item(row) is used.
    if (result() != QDialog::Accepted || row < 0 || m_list->item(row)->isHidden())
        return std::nullopt;
    return drinkCatalogue()[row];
}
