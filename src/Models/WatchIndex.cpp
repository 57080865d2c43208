/*
 * Converts watched indices to and from stored JSON, supplies the built-in index catalogue, and
 * turns a stock search hit into a quote symbol, a market label and an instrument kind. The
 * catalogue's data stands only in groups(); all() and defaults() are derived from it, so an edit
 * there reaches both. The search-hit methods compare case-folded copies of the fields, so the
 * casing of the input does not affect which branch is taken.
 */
#include "Models/WatchIndex.h"

#include "Foundation/StrictJson.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

WatchIndex WatchIndex::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    return WatchIndex{reader.string("symbol"_L1), reader.string("name"_L1)};
}

QJsonObject WatchIndex::encode() const
{
    QJsonObject object;
    object.insert("symbol"_L1, symbol);
    object.insert("name"_L1, name);
    return object;
}

namespace WatchIndices {

QList<WatchIndex> decode(const QByteArray &json)
{
    QList<WatchIndex> indices = Json::decodeRecords<WatchIndex>(json);
    // An entry without a symbol names nothing to quote; the rest of the list stands.
    indices.removeIf([](const WatchIndex &index) { return index.symbol.trimmed().isEmpty(); });
    return indices;
}

QByteArray encode(const QList<WatchIndex> &indices)
{
    return Json::encodeRecords(indices);
}

} // namespace WatchIndices

namespace IndexCatalog {

const QList<IndexGroup> &groups()
{
    static const QList<IndexGroup> catalogue = {
        {u"A股指数"_s,
         {{u"sh000001"_s, u"上证指数"_s},
          {u"sz399001"_s, u"深证成指"_s},
          {u"sz399006"_s, u"创业板指"_s},
          {u"sh000688"_s, u"科创50"_s},
          {u"sh000300"_s, u"沪深300"_s},
          {u"sh000905"_s, u"中证500"_s}}},
        {u"美股"_s,
         {{u"usDJI"_s, u"道琼斯"_s},
          {u"usIXIC"_s, u"纳斯达克"_s},
          {u"usINX"_s, u"标普500"_s},
          {u"usQQQ"_s, u"纳指100 QQQ"_s}}},
        {u"港股"_s, {{u"hkHSI"_s, u"恒生指数"_s}, {u"hkHSTECH"_s, u"恒生科技"_s}}},
        {u"日经"_s, {{u"sh513880"_s, u"日经225(ETF)"_s}}},
    };
    return catalogue;
}

const QList<WatchIndex> &all()
{
    // Built once, on first use, in group order: 6 + 4 + 2 + 1 = 13 entries. The returned reference
    // stays valid because the list is static.
    static const QList<WatchIndex> flat = [] {
        QList<WatchIndex> out;
        for (const IndexGroup &group : groups())
            out.append(group.items);
        return out;
    }();
    return flat;
}

const QList<WatchIndex> &defaults()
{
    // Position decides the defaults: moving entries within the first group, or putting another
    // group first, changes them. The group's sixth entry, sh000905, is left out.
    static const QList<WatchIndex> first = groups().first().items.mid(0, 5);
    return first;
}

} // namespace IndexCatalog

// Market "US" with code "brk.b.n" splits into brk, b and n, loses n, and gives "usBRK.B".
QString StockSearchResult::symbol() const
{
    const QString lowerMarket = market.toLower();
    if (lowerMarket == u"us") {
        // The code ends in its exchange (aapl.oq); a share class stands before
        // it (brk.b.n), so only the last piece goes.
        QStringList pieces = code.split(u'.', Qt::SkipEmptyParts);
        // A code without a dot is a single piece and must stay: "aapl" gives "usAAPL".
        if (pieces.size() > 1)
            pieces.removeLast();
        // An empty code, or one made only of dots, leaves no pieces, so the code itself is used.
        const QString ticker = pieces.isEmpty() ? code : pieces.join(u'.');
        return u"us"_s + ticker.toUpper();
    }
    // Only the market is lower-cased here; the code keeps its case.
    return lowerMarket + code;
}

QString StockSearchResult::marketName() const
{
    const QString lowerMarket = market.toLower();
    if (lowerMarket == u"sh")
        return u"沪市"_s;
    if (lowerMarket == u"sz")
        return u"深市"_s;
    if (lowerMarket == u"hk")
        return u"港股"_s;
    if (lowerMarket == u"us")
        return u"美股"_s;
    return market.toUpper();
}

// The order of the tests matters: a "JJ" category whose name contains ETF must be caught as an ETF
// before the general fund test. Whatever matches no test is labelled a stock.
QString StockSearchResult::instrumentName() const
{
    const QString c = category.toUpper();
    const QString n = name.toUpper();
    if (c.contains(u"ETF") || n.contains(u"ETF"))
        return u"ETF"_s;
    if (c.contains(u"LOF") || n.contains(u"LOF"))
        return u"LOF"_s;
    if (c.startsWith(u"JJ") || n.contains(u"基金"))
        return u"基金"_s;
    return u"股票"_s;
}

// Either the category or the name is enough, so a fund with an unfamiliar category still passes by
// its name.
bool StockSearchResult::isSupportedInstrument() const
{
    const QString c = category.toUpper();
    const QString n = name.toUpper();
    return c.startsWith(u"GP") || c.startsWith(u"JJ") || c.contains(u"ETF") || c.contains(u"LOF")
        || c.contains(u"FUND") || n.contains(u"ETF") || n.contains(u"LOF") || n.contains(u"基金");
}

bool StockSearchResult::isIndex() const
{
    return category.toUpper().startsWith(u"ZS");
}
