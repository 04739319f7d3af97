// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/EstimateRules.h"
#include "model/PerMille.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The modal dialog "Person" that says how the estimate is made for the
// person of the main window: the body water rule, the age and height where
// the rule takes them, the elimination rate and the resorption deficit.
// OK checks the rate and the deficit; a value out of range keeps the dialog
// open with the field to correct.
class PersonDialog : public QDialog {
    Q_OBJECT

public:
    PersonDialog(const model::EstimateRules &rules, const TPerson &person,
                 QWidget *parent = nullptr);

    // The rules chosen; those given until OK was accepted.
    const model::EstimateRules &rules() const { return m_rules; }

    void done(int result) override;

private:
    void createControls();
    void showRules(const model::EstimateRules &rules);
    model::BodyWater chosenBodyWater() const;
    void showFactor();
    bool readRules();

    model::EstimateRules m_rules;
    TPerson m_person;
    std::array<QRadioButton *, 3> m_bodyWater{};
    QSpinBox *m_age = nullptr;
    QSpinBox *m_height = nullptr;
    QComboBox *m_elimination = nullptr;
    QComboBox *m_deficit = nullptr;
    QLabel *m_factor = nullptr;
};
