// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagram/ZechDiagAccessible.h"

#include "bridge/QtText.h"
#include "diagram/ZechDiag.h"
#include "model/PerMilleAnswer.h"

#include <QAccessibleWidget>

namespace {

// The slot under the read-out first, as it is what changes at a step; then
// the answer read from the curve.
QString diagramDescription(const TZechDiag &diag)
{
    QStringList lines = bridge::toQStringList(answerLines(diag.Model()));
    // Tested before the read-out is prepended, so without answer lines the description stays this
    // sentence even if a hover text is set.
    if (lines.isEmpty())
        return QStringLiteral("Noch kein Getränk eingetragen");
    if (!diag.HoverText().isEmpty())
        lines.prepend(diag.HoverText());
    return lines.join(QStringLiteral("; "));
}

class ZechDiagAccessible final : public QAccessibleWidget {
public:
    explicit ZechDiagAccessible(TZechDiag *diag) : QAccessibleWidget(diag, QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because the constructor takes nothing but a TZechDiag.
        const auto &diag = *static_cast<const TZechDiag *>(widget());
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Trinkdiagramm");
        case QAccessible::Description:
            return diagramDescription(diag);
        case QAccessible::Value:
            return diag.HoverText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

} // namespace

QAccessibleInterface *zechDiagAccessible(const QString &className, QObject *object)
{
    // Qt asks a factory for the object's class and then for its base classes in turn, so only the
    // exact name is answered; nullptr lets Qt go on looking.
    if (className != QLatin1String(TZechDiag::staticMetaObject.className()))
        return nullptr;
    // Null for a null object or one of another class, which then gets no interface from here.
    auto *diag = qobject_cast<TZechDiag *>(object);
    return diag != nullptr ? new ZechDiagAccessible(diag) : nullptr;
}
