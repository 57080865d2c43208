#pragma once

#include <QDateTime>

// Pet animation runs on seconds since 2001-01-01T00:00:00Z: the blink, the
// alert shake and the breathing are phased by that absolute time.
namespace PetTime {

inline constexpr qint64 referenceEpochMSecs = 978307200000LL;
// Far enough back that nothing started then is still running.
inline constexpr double distantPast = -63113904000.0;

inline double seconds(const QDateTime &instant)
{
    return double(instant.toMSecsSinceEpoch() - referenceEpochMSecs) / 1000.0;
}

inline QDateTime instant(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0) + referenceEpochMSecs, Qt::UTC);
}

// Clock::current(), as pet seconds.
double now();

} // namespace PetTime
