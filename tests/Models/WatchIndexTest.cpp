/*
 * Pins down the built-in index catalogue, the JSON form of a user's watch list, and the symbol,
 * labels and support flag derived from a stock search hit. The watch list has two levels of
 * strictness: a missing field rejects the whole list, while a blank symbol costs just its own
 * entry. The search hits are checked as a table, one row per spelling or instrument type.
 */
#include "Models/WatchIndex.h"

#include "Foundation/StrictJson.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(IndexCatalog, defaultsAreTheFirstFiveAShareIndices)
{
    QStringList symbols;
    for (const WatchIndex &index : IndexCatalog::defaults())
        symbols.append(index.symbol);
    EXPECT_EQ(symbols, (QStringList{u"sh000001"_s, u"sz399001"_s, u"sz399006"_s, u"sh000688"_s, u"sh000300"_s}));
    EXPECT_EQ(IndexCatalog::all().size(), 13);
    EXPECT_EQ(IndexCatalog::groups().size(), 4);
    EXPECT_EQ(IndexCatalog::all().last(), (WatchIndex{u"sh513880"_s, u"日经225(ETF)"_s}));
}

TEST(WatchIndex, watchListRoundTripsAndFailsAsAWhole)
{
    const QList<WatchIndex> list{{u"usQQQ"_s, u"纳指100 QQQ"_s}, {u"hkHSI"_s, u"恒生指数"_s}};
    EXPECT_EQ(WatchIndices::decode(WatchIndices::encode(list)), list);
    // The second entry has no name, so decoding throws although the first one is complete.
    EXPECT_THROW(WatchIndices::decode(R"([{"symbol":"sh000001","name":"上证指数"},{"symbol":"sz399001"}])"), Json::DecodeError);
}

TEST(WatchIndex, anEntryWithoutASymbolIsDroppedAlone)
{
    EXPECT_EQ(WatchIndices::decode(R"([{"symbol":"","name":"空"},{"symbol":"sh000001","name":"上证指数"},{"symbol":"  ","name":"空白"}])"),
              (QList<WatchIndex>{{u"sh000001"_s, u"上证指数"_s}}));
}

TEST(StockSearchResult, symbolsNamesAndSupport)
{
    // US codes are upper-cased and lose what follows the last dot: "aapl.oq" becomes usAAPL and
    // "brk.b.n" becomes usBRK.B, but "brk.b" alone becomes usBRK. A leading dot is dropped, and a
    // dash is kept. A market without a Chinese label shows its prefix in capitals, as BJ does. The
    // label does not decide support: the ZQ row reads 股票 and is still unsupported.
    struct Case {
        StockSearchResult hit;
        const char *symbol;
        const char *marketName;
        const char *instrument;
        bool supported;
    } cases[] = {
        {{u"US"_s, u"brk.b"_s, u"伯克希尔"_s, u"GP"_s}, "usBRK", "美股", "股票", true},
        {{u"us"_s, u"aapl.oq"_s, u"苹果"_s, u"GP"_s}, "usAAPL", "美股", "股票", true},
        // A share class before the exchange, and one written with a dash.
        {{u"us"_s, u"brk.b.n"_s, u"伯克希尔b"_s, u"GP"_s}, "usBRK.B", "美股", "股票", true},
        {{u"us"_s, u"bf-b"_s, u"布朗福曼B"_s, u"GP"_s}, "usBF-B", "美股", "股票", true},
        {{u"us"_s, u".X"_s, u"X"_s, u"GP"_s}, "usX", "美股", "股票", true},
        {{u"us"_s, u""_s, u"?"_s, u"GP"_s}, "us", "美股", "股票", true},
        {{u"Sz"_s, u"000001"_s, u"平安银行"_s, u"GP-A"_s}, "sz000001", "深市", "股票", true},
        {{u"bj"_s, u"430047"_s, u"诺思兰德"_s, u"GP"_s}, "bj430047", "BJ", "股票", true},
        {{u"sh"_s, u"501018"_s, u"南方原油LOF"_s, u"JJ"_s}, "sh501018", "沪市", "LOF", true},
        {{u"sh"_s, u"510300"_s, u"沪深300ETF"_s, u"GP"_s}, "sh510300", "沪市", "ETF", true},
        {{u"hk"_s, u"02800"_s, u"盈富基金"_s, u"QZ"_s}, "hk02800", "港股", "基金", true},
        {{u"us"_s, u"VOO"_s, u"Vanguard 500"_s, u"FUND"_s}, "usVOO", "美股", "股票", true},
        {{u"sh"_s, u"019547"_s, u"国债2415"_s, u"ZQ"_s}, "sh019547", "沪市", "股票", false},
    };
    for (const Case &c : cases) {
        // Compared as UTF-8 std::string, so a failure prints readable text.
        EXPECT_EQ(c.hit.symbol().toStdString(), c.symbol);
        EXPECT_EQ(c.hit.id(), c.hit.symbol());
        EXPECT_EQ(c.hit.marketName().toStdString(), c.marketName) << c.symbol;
        EXPECT_EQ(c.hit.instrumentName().toStdString(), c.instrument) << c.symbol;
        EXPECT_EQ(c.hit.isSupportedInstrument(), c.supported) << c.symbol;
    }
}
