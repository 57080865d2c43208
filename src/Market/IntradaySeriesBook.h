#pragma once

#include "Market/USExtendedSession.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One recorded US extended-hours price.
struct IntradayTick {
    QDateTime time;
    double price = 0;

    bool operator==(const IntradayTick &other) const = default;
};

// The ticks of one extended session, oldest first, at most one per minute.
struct IntradaySeries {
    USExtendedSession session = USExtendedSession::overnight;
    QList<IntradayTick> ticks;

    bool isChartable() const { return ticks.size() > 1; }
    QList<double> values() const;

    bool operator==(const IntradaySeries &other) const = default;
};

// The recorded sessions of one symbol for one New York trading day.
struct IntradaySeriesBook {
    QString tradingDayKey; // "yyyy-MM-dd"
    QMap<USExtendedSession, IntradaySeries> sessions;

    std::optional<IntradaySeries> series(USExtendedSession session) const;

    bool operator==(const IntradaySeriesBook &other) const = default;
};

// Symbol -> its book.
using IntradayBooks = QMap<QString, IntradaySeriesBook>;
