// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AnswerLabel.h"

#include "bridge/QtText.h"
#include "desktop/AccessibleText.h"
#include "graphics/Fonts.h"
#include "model/PerMilleAnswer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

// From right of the info button to the calculate button, and the whole
// height above the inputs: a scaled screen rounds the lines' height up, and
// three lines of the form font took all of a row 37 pixels high.
constexpr int AnswerLeft = 180;
constexpr int AnswerTop = 1;
constexpr int AnswerWidth = 232;
constexpr int AnswerHeight = 41;
// Below this a line is not worth reading; it is cut instead.
constexpr int SmallestPixelSize = 7;

// Every line must fit in width and all together in height. In a room 41 pixels high, three lines
// fit at a font height of 13 (39), but not at 14 (42).
bool fits(const QFont &font, const QStringList &lines, const QSize &room)
{
    const QFontMetrics metrics(font);
    if (lines.size() * metrics.height() > room.height())
        return false;
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    }
    return true;
}

// A static text named "Auskunft" whose content is the answer's lines.
class AnswerAccessible final : public QAccessibleWidget, public desktop::ReadOnlyAccessibleText {
public:
    explicit AnswerAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // Assistive tools reach the text functions only through this cast; the base class alone would
    // not offer this object's text interface.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return content();
        return QAccessibleWidget::text(kind);
    }
    using ReadOnlyAccessibleText::text;

protected:
    // Read from the label on each request, so there is no copy to keep in step with it.
    QString content() const override { return static_cast<const QLabel *>(widget())->text(); }
};

// Qt offers the factory other classes too; nullptr leaves those to the other factories or to Qt's
// own.
QAccessibleInterface *answerAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(AnswerLabel::staticMetaObject.className()))
        return nullptr;
    auto *label = qobject_cast<AnswerLabel *>(object);
    return label != nullptr ? new AnswerAccessible(label) : nullptr;
}
constexpr int RulesRightMargin = 8;

} // namespace

AnswerLabel::AnswerLabel(QWidget *parent) : QLabel(parent)
{
    // The static makes the installation happen once, however many labels are created.
    static const bool installed = (QAccessible::installFactory(answerAccessible), true);
    Q_UNUSED(installed)
    setObjectName(QStringLiteral("lbAuskunft"));
    setAccessibleName(QStringLiteral("Auskunft"));
    setFont(graphics::formFont());
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setGeometry(AnswerLeft, AnswerTop, AnswerWidth, AnswerHeight);
}

void AnswerLabel::showAnswer(const PerMilleModel &model)
{
    const QString before = text();
    const QString after = bridge::toQStringList(answerLines(model)).join(u'\n');
    // An unchanged answer stops here, so a screen reader is not told of it again.
    if (after == before)
        return;
    // The text is set first because fitFont() measures text(). The event comes last, so a reader
    // that asks back on hearing it finds the new lines. It reports the old text as replaced from
    // position 0.
    setText(after);
    fitFont();
    QAccessibleTextUpdateEvent change(this, 0, before, after);
    QAccessible::updateAccessibility(&change);
}

void AnswerLabel::fitFont()
{
    // Starts from the full form font each time, not from the current one, so that the text grows
    // again when a shorter answer follows a long one.
    QFont font = graphics::formFont();
    const QStringList lines = text().split(u'\n');
    // Steps down one pixel at a time and stops at SmallestPixelSize even if the lines still do not
    // fit. The font must be sized in pixels: pixelSize() is -1 for one sized in points, and the
    // loop would not run.
    while (font.pixelSize() > SmallestPixelSize && !fits(font, lines, contentsRect().size()))
        font.setPixelSize(font.pixelSize() - 1);
    setFont(font);
}

QLabel *createRulesLabel(QWidget *parent)
{
    // The parent owns the label and deletes it.
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lbSchaetzung"));
    label->setAccessibleName(QStringLiteral("Schätzung"));
    label->setFont(graphics::formFont());
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 0, RulesRightMargin, 0);
    return label;
}

void showRules(QLabel &label, const PerMilleModel &model)
{
    label.setText(bridge::toQString(model::rulesLine(model.Rules(), model.Factor().bounded)));
}
