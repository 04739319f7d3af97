// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PersonDialog.h"

#include "bridge/QtText.h"
#include "desktop/MessageBox.h"
#include "graphics/Fonts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds the controls and carries one set of estimate rules into them and back. The constructor
// creates every control before showRules fills them, because showRules and showFactor write
// through the widget pointers. Changes of the body water rule, the age or the height run
// showFactor, which recomputes the factor from a temporary rules value. m_rules stays as given
// until done() is called with Accepted and readRules has parsed both typed texts. The button for
// the default values refills the controls and leaves m_rules alone.
const QString Caption = QStringLiteral("Person");

// Both texts are UTF-8 and go through QString::fromUtf8. The ampersand in a label marks its Alt
// shortcut, so it must not clash with the letters used by the form rows and buttons.
struct RuleChoice {
    const char *label;
    const char *sentence;
};

// In the order of model::BodyWater.
const std::array<RuleChoice, 3> ruleChoices{{
    {"&Widmark", "Fester Faktor: 0,7 für Männer, 0,6 für Frauen; die vorsichtige Annahme."},
    {"W&atson",
     "Körperwasser aus Größe und Gewicht, bei Männern auch aus dem Alter (Watson 1980)."},
    {"&Seidl", "Faktor aus Größe und Gewicht (Seidl, Jensen und Alt 2000)."},
}};

// Suggestions only: both boxes also take typed text, which model::readElimination and
// model::readDeficit check on OK.
const QStringList eliminationPresets{"0,10", "0,12", "0,15", "0,18", "0,20"};
const QStringList deficitPresets{"0", "10", "20", "30"};

// The box must be editable before lineEdit() is used, as a read-only combo box has none. NoInsert
// keeps typed values from joining the presets when Enter is pressed.
QComboBox *editableChoice(QWidget *parent, const QStringList &presets, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(presets);
    combo->setAccessibleName(name);
    combo->lineEdit()->setAccessibleName(name);
    return combo;
}

// The range does the checking for these fields: setValue moves a number outside it to the nearer
// limit, so readRules takes the value without a test.
QSpinBox *wholeNumber(QWidget *parent, int lowest, int highest, const QString &name)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(lowest, highest);
    spin->setAccessibleName(name);
    // The screen reader reads the field itself.
    spin->findChild<QLineEdit *>()->setAccessibleName(name);
    return spin;
}

// QString::number writes a decimal point whatever the locale, hence the replacement by a comma. A
// factor of 0.7 that was not bounded gives "Faktor r: 0,7000".
QString factorText(const model::BodyWaterFactor &factor)
{
    const QString r = QString::number(static_cast<double>(factor.r), 'f', 4).replace(u'.', u',');
    return QStringLiteral("Faktor r: ") + r +
           (factor.bounded ? QStringLiteral(" (Faktor begrenzt)") : QString());
}

} // namespace

// The person is copied, so the factor shown rests on the sex and weight at the time the dialog was
// created.
PersonDialog::PersonDialog(const model::EstimateRules &rules, const TPerson &person,
                           QWidget *parent)
    : QDialog(parent), m_rules(rules), m_person(person)
{
    setWindowTitle(Caption);
    setObjectName(QStringLiteral("frmPerson"));
    setFont(graphics::formFont());
    createControls();
    showRules(rules);
}

// The connections to showFactor are made while later controls are still null. That works because
// nothing in here checks a button or sets a value after connecting; initial values belong in
// showRules.
void PersonDialog::createControls()
{
    auto *layout = new QVBoxLayout(this);
    // The dialog keeps the size its contents need and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *rules = new QGroupBox(QStringLiteral("Körperwasser"), this);
    auto *rulesLayout = new QVBoxLayout(rules);
    // The index ties three things together: the text, the button and the value of
    // model::BodyWater. A further rule needs an entry in ruleChoices and a larger m_bodyWater, or
    // the loop writes past the array.
    for (std::size_t i = 0; i < ruleChoices.size(); ++i) {
        const QString sentence = QString::fromUtf8(ruleChoices[i].sentence);
        m_bodyWater[i] = new QRadioButton(QString::fromUtf8(ruleChoices[i].label), rules);
        m_bodyWater[i]->setAccessibleDescription(sentence);
        auto *explanation = new QLabel(sentence, rules);
        explanation->setWordWrap(true);
        explanation->setIndent(20);
        rulesLayout->addWidget(m_bodyWater[i]);
        rulesLayout->addWidget(explanation);
        // Switching rules emits toggled twice, from the button left and from the one chosen.
        // showFactor starts afresh on each call, so the second run does no harm.
        connect(m_bodyWater[i], &QRadioButton::toggled, this, &PersonDialog::showFactor);
    }
    layout->addWidget(rules);

    auto *form = new QFormLayout;
    m_age = wholeNumber(this, model::MinAge, model::MaxAge, QStringLiteral("Alter in Jahren"));
    m_height = wholeNumber(this, model::MinHeight, model::MaxHeight, QStringLiteral("Größe in cm"));
    m_elimination =
        editableChoice(this, eliminationPresets, QStringLiteral("Abbau in ‰ je Stunde"));
    m_deficit = editableChoice(this, deficitPresets, QStringLiteral("Resorptionsdefizit in %"));
    m_age->setObjectName(QStringLiteral("edAlter"));
    m_height->setObjectName(QStringLiteral("edGroesse"));
    m_elimination->setObjectName(QStringLiteral("cbAbbau"));
    m_deficit->setObjectName(QStringLiteral("cbDefizit"));
    form->addRow(QStringLiteral("A&lter (Jahre):"), m_age);
    form->addRow(QStringLiteral("&Größe (cm):"), m_height);
    form->addRow(QStringLiteral("A&bbau (‰/h, 0,05 bis 0,30):"), m_elimination);
    form->addRow(QStringLiteral("&Defizit (%, 0 bis 30):"), m_deficit);
    layout->addLayout(form);
    // The rate and the deficit have no such connection, as showFactor does not read them.
    connect(m_age, &QSpinBox::valueChanged, this, &PersonDialog::showFactor);
    connect(m_height, &QSpinBox::valueChanged, this, &PersonDialog::showFactor);

    m_factor = new QLabel(this);
    m_factor->setObjectName(QStringLiteral("lbFaktor"));
    m_factor->setAccessibleName(QStringLiteral("Faktor"));
    m_factor->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(m_factor);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton *defaults =
        buttons->addButton(QStringLiteral("S&tandardwerte"), QDialogButtonBox::ResetRole);
    // QDialog::accept and QDialog::reject both end in done(), which is where the input is checked.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with ResetRole emits neither accepted nor rejected, so it needs its own connection.
    // The empty braces are a default-constructed EstimateRules.
    connect(defaults, &QPushButton::clicked, this, [this] { showRules({}); });
    layout->addWidget(buttons);
}

void PersonDialog::showRules(const model::EstimateRules &rules)
{
    // at() throws std::out_of_range for a rule that has no button, instead of reading past the
    // array.
    m_bodyWater.at(static_cast<std::size_t>(rules.bodyWater))->setChecked(true);
    m_age->setValue(rules.age);
    m_height->setValue(rules.heightCm);
    // setEditText also shows a value that is not among the presets.
    m_elimination->setEditText(bridge::toQString(model::eliminationNumber(rules.elimination)));
    m_deficit->setEditText(QString::number(rules.deficit));
    // The signals above fire only on a real change, and the earlier ones while other fields still
    // hold old values. This call makes the factor match the complete set.
    showFactor();
}

// Widmark is the answer when no button is checked.
model::BodyWater PersonDialog::chosenBodyWater() const
{
    for (std::size_t i = 0; i < m_bodyWater.size(); ++i) {
        if (m_bodyWater[i]->isChecked())
            return static_cast<model::BodyWater>(i);
    }
    return model::BodyWater::Widmark;
}

// Age and height only where the rule takes them, and the factor they give.
void PersonDialog::showFactor()
{
    model::EstimateRules rules;
    rules.bodyWater = chosenBodyWater();
    rules.age = m_age->value();
    rules.heightCm = m_height->value();
    // The age counts for men only, so for a woman the field stays disabled even under a rule that
    // uses it.
    const bool withAge = model::usesAge(rules.bodyWater) && m_person.Sex == TSex::Men;
    m_age->setEnabled(withAge);
    m_height->setEnabled(model::usesHeight(rules.bodyWater));
    m_factor->setText(factorText(model::bodyWaterFactor(m_person.Sex, m_person.Weight, rules)));
}

// Both texts are parsed before the first assignment, so a failure leaves m_rules wholly unchanged.
// The rate comes first; if both are wrong, only the rate is reported.
bool PersonDialog::readRules()
{
    const auto elimination = model::readElimination(m_elimination->currentText().toStdString());
    if (!elimination) {
        desktop::showMessage(QStringLiteral("Bitte einen Abbau von 0,05 bis 0,30 ‰/h eingeben."),
                             Caption, core::MessageIcon::Error);
        m_elimination->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const auto deficit = model::readDeficit(m_deficit->currentText().toStdString());
    if (!deficit) {
        desktop::showMessage(QStringLiteral("Bitte ein Defizit von 0 bis 30 % eingeben."), Caption,
                             core::MessageIcon::Error);
        m_deficit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Age and height are stored even when their fields are disabled; those keep their last value.
    m_rules.bodyWater = chosenBodyWater();
    m_rules.age = m_age->value();
    m_rules.heightCm = m_height->value();
    m_rules.elimination = *elimination;
    m_rules.deficit = *deficit;
    return true;
}

// Only Accepted triggers the check. Returning without QDialog::done keeps the dialog open, while
// any other result closes it without reading the fields.
void PersonDialog::done(int result)
{
    if (result == QDialog::Accepted && !readRules())
        return;
    QDialog::done(result);
}
