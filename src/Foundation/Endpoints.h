#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// Base URLs of every external service, in one table. Tests and the
// TALLYPUP_ENDPOINTS file (a JSON object of service name to base URL, "*"
// standing for every service not named) point them at local fakes.
namespace Endpoints {

// Service names: the keys of the table and of the override file.
namespace Service {
inline constexpr QLatin1StringView Chart{"chart"};                      // exchange rates, US pre/post prices
inline constexpr QLatin1StringView BatchQuotes{"batchQuotes"};
inline constexpr QLatin1StringView MinuteTrend{"minuteTrend"};
inline constexpr QLatin1StringView StockSearch{"stockSearch"};
inline constexpr QLatin1StringView UsQuoteFeed{"usQuoteFeed"};          // comma-separated extended-hours feed
inline constexpr QLatin1StringView UsQuoteFeedSite{"usQuoteFeedSite"};  // origin sent as Referer to that feed
inline constexpr QLatin1StringView QuoteInfo{"quoteInfo"};
inline constexpr QLatin1StringView BrokerageData{"brokerageData"};
inline constexpr QLatin1StringView EastMoneyFastNews{"eastMoneyFastNews"};
inline constexpr QLatin1StringView EastMoneyFastNewsPage{"eastMoneyFastNewsPage"};
inline constexpr QLatin1StringView EastMoneyArticles{"eastMoneyArticles"};
inline constexpr QLatin1StringView EastMoneySearch{"eastMoneySearch"};
inline constexpr QLatin1StringView EastMoneySearchPage{"eastMoneySearchPage"};
inline constexpr QLatin1StringView SinaRollNews{"sinaRollNews"};
inline constexpr QLatin1StringView ClsMobile{"clsMobile"};
inline constexpr QLatin1StringView Jin10Api{"jin10Api"};
inline constexpr QLatin1StringView Jin10Flash{"jin10Flash"};
inline constexpr QLatin1StringView Jin10Home{"jin10Home"};
inline constexpr QLatin1StringView StockCommunity{"stockCommunity"};
inline constexpr QLatin1StringView Analytics{"analytics"};              // empty: no collector, nothing is sent
} // namespace Service

// Every known service name, in table order.
QStringList serviceNames();

// The base URL for a service (scheme, host, optional port and path prefix),
// after overrides. Invalid or empty when the service has no endpoint.
QUrl base(QLatin1StringView service);

// One text of an address (a path segment, a query key or value) as it goes
// on the wire: its UTF-8 bytes, every byte but letters, digits and "-._~,:"
// percent-encoded. The only place request text is encoded; nothing encodes
// its result again.
QByteArray encoded(QStringView text);

// Query items in order: plain text, each key and value encoded once by url().
using QueryItems = QList<std::pair<QString, QString>>;

// base(service) with encodedPath (literal path text joined with encoded()
// texts) appended to its path as it stands, and the query items. Empty, so
// never sent, when the service has no endpoint, when encodedPath is not
// encoded text, or when it holds a "." or ".." segment, which the transport
// would fold away into another path.
QUrl url(QLatin1StringView service, const QByteArray &encodedPath, const QueryItems &query = {});
// The same from a given base URL instead of a service's.
QUrl urlFrom(const QUrl &base, const QByteArray &encodedPath, const QueryItems &query = {});

// Test hooks: replace the overrides wholesale ("*" allowed). Empty clears.
void setOverrides(const QHash<QString, QUrl> &overrides);

// Reads the TALLYPUP_ENDPOINTS file, if the variable is set. Returns false and
// fills error when the file cannot be used; the table is then unchanged.
bool loadOverridesFromEnvironment(QString *error = nullptr);
bool loadOverridesFromFile(const QString &path, QString *error = nullptr);

} // namespace Endpoints
