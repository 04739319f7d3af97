// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The diagram control as a screen reader sees it: the chart "Trinkdiagramm",
// the slot under the read-out as its value, and a description that tells that
// slot and the answer read from the curve. For QAccessible::installFactory.
QAccessibleInterface *zechDiagAccessible(const QString &className, QObject *object);
