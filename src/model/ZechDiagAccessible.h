#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;
class TZechDiag;

// What a screen reader is told about the diagram control: its name, the
// answer read from the curve and the slot under the read-out.

// The description: the slot under the read-out and the answer lines of the
// curve, or that no drink was entered.
QString diagramDescription(const TZechDiag &diag);

// The factory for QAccessible::installFactory.
QAccessibleInterface *zechDiagAccessible(const QString &className, QObject *object);
