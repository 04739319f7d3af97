// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class PerMilleModel;
class QLabel;
class QWidget;

// The answer at a glance: three lines in the free space of the main
// window's top row, between the command buttons and the calculate button.
QLabel *createAnswerLabel(QWidget *parent);

// Shows the answer for the model's current curve and limit; empty without
// a drink.
void showAnswer(QLabel &label, const PerMilleModel &model);
