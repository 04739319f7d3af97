// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace print {

// The time that SOURCE_DATE_EPOCH gives in seconds since 1970 UTC, so that a
// page made twice from the same input comes out as the same bytes. None
// when it is not set or no whole number of seconds.
std::optional<QDateTime> sourceDateEpoch();

// pdf with every date that QPdfWriter wrote (the creation and modification
// dates, and in Qt 6.8 those of the XMP metadata too) replaced by `when`, in
// UTC. Each new date fills exactly the old one's bytes, so the offsets in
// the cross-reference table stay right.
QByteArray withDocumentDates(QByteArray pdf, const QDateTime &when);

} // namespace print
