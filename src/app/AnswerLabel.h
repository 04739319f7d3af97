// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class PerMilleModel;

// The answer at a glance: its lines in the free space of the main window's
// top row, between the command buttons and the calculate button. The font
// shrinks from the form font's size only as far as the lines need to fit,
// whatever font the system gives for the form font. A screen reader finds
// the text "Auskunft" with the lines as its content, and hears each change.
class AnswerLabel final : public QLabel {
    Q_OBJECT

public:
    explicit AnswerLabel(QWidget *parent);

    // Shows the answer for the model's current curve and limit; empty
    // without a drink.
    void showAnswer(const PerMilleModel &model);

private:
    void fitFont();
};

// The estimate rules when they are not the defaults, one short line beside
// the menus: the answer label has room for its three lines only.
QLabel *createRulesLabel(QWidget *parent);
void showRules(QLabel &label, const PerMilleModel &model);
