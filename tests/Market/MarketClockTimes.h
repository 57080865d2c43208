#pragma once

#include <QDateTime>
#include <QTimeZone>

// Instants for the market-clock tests, written as the wall-clock time of the
// market they concern. Converted through the time-zone database directly, so
// the code under test is checked against an independent path.
namespace MarketClockTimes {

// "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" on the given zone's wall clock.
inline QDateTime wallClock(const char *text, const QTimeZone &zone)
{
    const QString value = QString::fromLatin1(text);
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(value.mid(11), value.size() > 16 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    return QDateTime(date, time, zone).toUTC();
}

inline QDateTime newYork(const char *text)
{
    return wallClock(text, QTimeZone(QByteArrayLiteral("America/New_York")));
}

inline QDateTime utcPlus8(const char *text)
{
    return wallClock(text, QTimeZone(8 * 3600));
}

inline QDateTime utc(const char *text)
{
    return wallClock(text, QTimeZone::utc());
}

} // namespace MarketClockTimes
