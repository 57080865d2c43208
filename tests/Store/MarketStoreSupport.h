#pragma once

#include "StoreTestSupport.h"

#include "Foundation/Endpoints.h"
#include "Market/MarketRefresh.h"
#include "Market/Quotes/BatchQuoteClient.h"
#include "Models/CredentialStore.h"

#include "fakes/FakeHttpService.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include <QCoroTask>

// Bodies of the quote services as a refresh receives them.
namespace MarketBodies {

// One short batch record per quote, GB18030 as the service sends it.
inline QByteArray batch(const QuoteMap &quotes)
{
    QString text;
    for (auto it = quotes.cbegin(); it != quotes.cend(); ++it) {
        const QString change = it->change ? QString::number(*it->change) : QString();
        const QString percent = it->percent ? QString::number(*it->percent) : QString();
        text += QStringLiteral("v_s_%1=\"1~名称~%2~%3~%4~%5~100~200~~\";\n")
                    .arg(it.key(), it.key().mid(2), QString::number(it->price), change, percent);
    }
    QStringEncoder gbk("GB18030");
    return gbk.encode(text);
}

// The comma-separated US feed: regular price and, when given, an extended one.
inline QByteArray usFeed(const QString &ticker, double regular, std::optional<double> extended = std::nullopt)
{
    // Changes that agree with their percents, as the feed's own do.
    QStringList fields(30, QStringLiteral("0"));
    fields[0] = ticker;
    fields[1] = QString::number(regular);
    fields[2] = QStringLiteral("0.5");
    fields[3] = QStringLiteral("2026-03-10 17:00:00");
    fields[4] = QString::number(regular * 0.5 / 100.5, 'f', 4);
    fields[21] = extended ? QString::number(*extended) : QString();
    fields[22] = QStringLiteral("0.2");
    fields[23] = extended ? QString::number(*extended * 0.2 / 100.2, 'f', 4) : QString();
    fields[24] = extended ? QStringLiteral("Mar 10 05:00AM EDT") : QString();
    return QStringLiteral("var hq_str_gb_%1=\"%2\";").arg(ticker.toLower(), fields.join(u',')).toLatin1();
}

// The minute-trend answer for one symbol.
inline QByteArray minuteTrend(const QString &symbol, const QList<std::pair<QString, double>> &rows)
{
    QStringList lines;
    for (const auto &[time, price] : rows)
        lines.append(QStringLiteral("\"%1 %2 100 1000\"").arg(time, QString::number(price)));
    return QStringLiteral(R"({"code":0,"data":{"%1":{"data":{"data":[%2]}}}})").arg(symbol, lines.join(u',')).toUtf8();
}

} // namespace MarketBodies

// A store whose every service is one fake on 127.0.0.1, with its clock stopped.
class MarketStoreTest : public StoreTest {
protected:
    using Reply = FakeHttpService::Reply;

    static inline const QString kSnapshots = QStringLiteral("/v2/stocks/snapshots");
    static inline const QString kBars = QStringLiteral("/v2/stocks/bars");
    static inline const QString kMinuteTrend = QStringLiteral("/appstock/app/minute/query");
    static inline const QString kUsdRate = QStringLiteral("/v8/finance/chart/CNY=X");
    static inline const QString kHkdRate = QStringLiteral("/v8/finance/chart/HKDCNY=X");

    void SetUp() override
    {
        Endpoints::setOverrides({{QStringLiteral("*"), service.baseUrl()},
                                 {QString(Endpoints::Service::Analytics), QUrl()}});
        QDir(TallypupCredentialStore::directoryPath()).removeRecursively();
        const QByteArray rate = TestEnvironment::dataFile(QStringLiteral("chart/usd-five-minute-day.json"));
        service.on(kUsdRate, Reply::json(rate));
        service.on(kHkdRate, Reply::json(rate));
    }

    void TearDown() override
    {
        m_store.reset();
        QDir(TallypupCredentialStore::directoryPath()).removeRecursively();
    }

    // Starts the store at `at` holding these positions and watching these
    // indices. Its own loop is stopped unless the test drives it; the news loop always is.
    PetStore &startHolding(const QDateTime &at, QList<Position> positions, QList<WatchIndex> indices,
                           bool polling = false, PetStoreServices services = {})
    {
        m_clock.setNow(at);
        seed([&](Settings &s) {
            s.setData(SettingsKeys::positions, Positions::encode(positions));
            s.setData(SettingsKeys::watchIndices, WatchIndices::encode(indices));
        });
        PetStore &store = start(std::move(services));
        if (!polling)
            store.market().stopMarketPolling();
        // The news loop has its own tests.
        store.news().stopNewsPolling();
        return store;
    }

    // Leaves a key pair in the credentials file, or no file.
    static void storeKeys(bool stored)
    {
        if (stored)
            ASSERT_TRUE(TallypupCredentialStore::save(QStringLiteral("PKTEST"), QStringLiteral("s3cret")));
        else
            ASSERT_TRUE(TallypupCredentialStore::remove());
    }

    // The path of the one batch request the store makes for what it holds now.
    QString batchPath() const
    {
        const QStringList symbols = MarketRefresh::requestSymbols(MarketRefresh::indexList(m_store->market().watchIndices()),
                                                                  m_store->holdings().positions());
        return BatchQuoteRequest::url(BatchQuoteRequest::codes(symbols).codes).path();
    }

    void serveQuotes(const QuoteMap &quotes) { service.on(batchPath(), Reply::text(MarketBodies::batch(quotes))); }

    bool refresh(bool includeTrend = true) { return QCoro::waitFor(m_store->market().refreshMarketData(includeTrend)); }

    // Waits, in real time, for the refresh the loop has just started.
    void settle()
    {
        QSignalSpy changes(&m_store->market(), &MarketFeed::isLoadingMarketChanged);
        while (m_store->market().isLoadingMarket())
            ASSERT_TRUE(changes.wait(5000)) << "the refresh never finished";
    }

    std::optional<double> priceOf(const Position &position) const
    {
        return m_store->market().positionMarkets().value(position.id).currentPrice;
    }

    FakeHttpService service;
};
