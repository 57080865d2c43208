/*
 * Gives view model tests a common ground: a fixture that builds the store, debug state and view
 * settings over one temporary settings file, and printers that make failed comparisons of Qt
 * geometry readable. Derived fixtures make positions with holding() and feed prices through
 * quote(), then look at what the model under test shows.
 */
#pragma once

#include "ViewModels/Shared/ViewSettings.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"

#include "fakes/FakeClock.h"

#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// googletest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the Qt types.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " × " << r.height() << ')';
}

inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " × " << s.height();
}

inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

// A store, a debug state and the view settings on one settings file in a
// temporary folder, with time stopped.
class MainViewFixture : public ::testing::Test {
protected:
    // Gives the holding a live quote with this day change (percent).
    void quote(const Position &position, double change, double price = 100)
    {
        // The setter takes the whole map, so the other holdings' quotes are carried over in this
        // copy.
        PositionMarkets markets = store.market().positionMarkets();
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = price;
        snapshot.changePercent = change;
        snapshot.changeAmount = price * change / 100;
        snapshot.source = TrendSource::api;
        markets.insert(position.id, snapshot);
        store.market().setPositionMarkets(markets);
    }

    Position holding(const QString &name, double value, const QString &symbol)
    {
        Position p;
        p.name = name;
        p.value = value;
        p.symbol = symbol;
        return p;
    }

    // Members are built in this order and destroyed in reverse: the path needs dir, and the store
    // must go before its settings.
    FakeClock clock;
    QTemporaryDir dir;
    std::unique_ptr<Settings> settingsFile = std::make_unique<Settings>(dir.path() + QStringLiteral("/tallypup.conf"));
    Settings &settings = *settingsFile;
    PetStore store{settings};
    PetDebugState debugState{settings};
    ViewSettings viewSettings{settings};
};
