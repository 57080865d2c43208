/*
 * Converts UUIDs and instants between their stored text or number forms and Qt's types. The
 * readers check their input and answer nullopt for what they refuse, while the writers check
 * nothing. Stored seconds and Qt's milliseconds differ by a fixed epoch offset, added on reading
 * and subtracted on writing.
 */
#include "Foundation/Identifiers.h"

#include "Foundation/Numbers.h"

#include <cmath>

namespace Identifiers {

std::optional<QUuid> parseUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid uuid = QUuid::fromString(text);
    // A failed conversion also yields the null UUID, so a null result counts only when the text
    // itself spells it.
    if (uuid.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return uuid;
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString uuidTextLower(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace Identifiers

namespace ReferenceDate {

std::optional<QDateTime> fromSeconds(double secondsSince2001)
{
    // NaN would slip through the range test below, because comparing with it is false, and reach
    // the cast.
    if (!Numbers::isSane(secondsSince2001))
        return std::nullopt;
    // The cast below truncates, so rounding first turns 1.9996 s into 2000 ms instead of 1999.
    const double ms = std::round(secondsSince2001 * 1000.0);
    // Keep to years QDateTime handles comfortably (roughly 0001..9999).
    if (std::fabs(ms) > 2.5e14)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms) + kUnixOffsetSeconds * 1000, Qt::UTC);
}

double toSeconds(const QDateTime &instant)
{
    return double(instant.toMSecsSinceEpoch() - kUnixOffsetSeconds * 1000) / 1000.0;
}

std::optional<QDateTime> parseIso(QStringView text)
{
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    // A zone must be given: local time would make the answer depend on the machine.
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return parsed.toUTC();
}

QString isoText(const QDateTime &instant)
{
    const QDateTime utc = instant.toUTC();
    return utc.time().msec() != 0 ? utc.toString(Qt::ISODateWithMs) : utc.toString(Qt::ISODate);
}

} // namespace ReferenceDate
