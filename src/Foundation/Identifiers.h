#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Stored identifiers and instants in the forms every persisted record uses.
namespace Identifiers {

// Hyphenated 8-4-4-4-12 hexadecimal, either case, nothing around it.
std::optional<QUuid> parseUuid(QStringView text);
// Upper-case hyphenated text, the form written into every stored record.
QString uuidText(const QUuid &uuid);
// Lower-case hyphenated text.
QString uuidTextLower(const QUuid &uuid);

} // namespace Identifiers

// Stored dates count seconds since 2001-01-01T00:00:00Z (not since 1970).
namespace ReferenceDate {

inline constexpr qint64 kUnixOffsetSeconds = 978307200;

std::optional<QDateTime> fromSeconds(double secondsSince2001);
double toSeconds(const QDateTime &instant);

// ISO-8601 UTC text such as 2026-03-09T07:59:00Z (fraction kept when present).
std::optional<QDateTime> parseIso(QStringView text);
QString isoText(const QDateTime &instant);

} // namespace ReferenceDate
