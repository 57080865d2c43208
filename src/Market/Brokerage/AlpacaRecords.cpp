#include "Market/Brokerage/AlpacaRecords.h"

#include "Foundation/StrictJson.h"

using namespace Qt::Literals::StringLiterals;

std::optional<double> AlpacaQuote::midpoint() const
{
    if (!askPrice || !bidPrice || *askPrice <= 0 || *bidPrice <= 0)
        return std::nullopt;
    return (*askPrice + *bidPrice) / 2;
}

namespace AlpacaRecords {

namespace {

AlpacaBar decodeBar(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    return AlpacaBar{reader.number("c"_L1), reader.optionalString("t"_L1)};
}

std::optional<AlpacaBar> optionalBar(const Json::ObjectReader &reader, QLatin1StringView key)
{
    if (!reader.has(key))
        return std::nullopt;
    return decodeBar(reader.object().value(key));
}

AlpacaSnapshot decodeSnapshot(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    AlpacaSnapshot snapshot;
    if (const auto trade = reader.optionalObject("latestTrade"_L1))
        snapshot.latestTrade = AlpacaTrade{Json::ObjectReader(*trade).number("p"_L1)};
    if (const auto quote = reader.optionalObject("latestQuote"_L1)) {
        const Json::ObjectReader quoteReader(*quote);
        snapshot.latestQuote = AlpacaQuote{quoteReader.optionalNumber("ap"_L1), quoteReader.optionalNumber("bp"_L1)};
    }
    snapshot.minuteBar = optionalBar(reader, "minuteBar"_L1);
    snapshot.dailyBar = optionalBar(reader, "dailyBar"_L1);
    snapshot.previousDailyBar = optionalBar(reader, "prevDailyBar"_L1);
    return snapshot;
}

} // namespace

AlpacaSnapshots decodeSnapshots(const QByteArray &body)
{
    QJsonObject root = Json::parseObject(body);
    // The service's published examples wrap the tickers in one "snapshots"
    // member, as its option and crypto answers do; the stock answer itself
    // lists them at the top. Both are read.
    if (root.size() == 1 && root.contains("snapshots"_L1) && root.value("snapshots"_L1).isObject())
        root = root.value("snapshots"_L1).toObject();
    AlpacaSnapshots snapshots;
    snapshots.reserve(root.size());
    for (auto it = root.begin(); it != root.end(); ++it) {
        // A ticker the service does not know comes back as null: that one has
        // no snapshot, the others still do.
        if (it.value().isNull())
            continue;
        snapshots.insert(it.key(), decodeSnapshot(it.value()));
    }
    return snapshots;
}

AlpacaBarsResponse decodeBars(const QByteArray &body)
{
    const Json::ObjectReader reader(Json::parseObject(body));
    AlpacaBarsResponse response;
    const auto bars = reader.optionalObject("bars"_L1);
    if (!bars)
        return response;
    QHash<QString, QList<AlpacaBar>> byTicker;
    for (auto it = bars->begin(); it != bars->end(); ++it) {
        const auto decoded = Json::decodeArray(it.value(), decodeBar);
        byTicker.insert(it.key(), QList<AlpacaBar>(decoded.cbegin(), decoded.cend()));
    }
    response.bars = std::move(byTicker);
    return response;
}

} // namespace AlpacaRecords
