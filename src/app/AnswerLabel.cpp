// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AnswerLabel.h"

#include "bridge/QtText.h"
#include "graphics/Fonts.h"
#include "model/PerMilleAnswer.h"

#include <QLabel>

namespace {

// From right of the info button to the calculate button, level with the
// command buttons; the widest line, never below the limit, just fits.
constexpr int AnswerLeft = 180;
constexpr int AnswerTop = 2;
constexpr int AnswerWidth = 232;
constexpr int AnswerHeight = 37;

} // namespace

QLabel *createAnswerLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lbAuskunft"));
    label->setAccessibleName(QStringLiteral("Auskunft"));
    label->setFont(graphics::formFont());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(AnswerLeft, AnswerTop, AnswerWidth, AnswerHeight);
    return label;
}

void showAnswer(QLabel &label, const PerMilleModel &model)
{
    label.setText(bridge::toQStringList(answerLines(model)).join(u'\n'));
}
