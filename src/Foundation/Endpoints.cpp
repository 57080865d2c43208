/*
 * Builds request addresses from a built-in table of base URLs, which an override table can
 * replace. url() looks up the base for a service and urlFrom() joins path and query onto it,
 * passing each query key and value through encoded(). The first base() call loads the file named
 * by TALLYPUP_ENDPOINTS, unless setOverrides() or a successful file load came before it. The
 * override table and the loaded flag are shared by these functions without a lock, so calls belong
 * on one thread.
 */
#include "Foundation/Endpoints.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace Endpoints {

namespace {

struct Entry {
    QLatin1StringView name;
    QLatin1StringView base;
};

// A service named in the header needs a row here: without one base() treats it as unknown, and the
// "*" override does not reach it.
constexpr Entry kTable[] = {
    {Service::Chart, QLatin1StringView("https://query1.finance.yahoo.com")},
    {Service::BatchQuotes, QLatin1StringView("https://qt.gtimg.cn")},
    {Service::MinuteTrend, QLatin1StringView("https://web.ifzq.gtimg.cn")},
    {Service::StockSearch, QLatin1StringView("https://smartbox.gtimg.cn")},
    {Service::UsQuoteFeed, QLatin1StringView("https://hq.sinajs.cn")},
    {Service::UsQuoteFeedSite, QLatin1StringView("https://finance.sina.com.cn")},
    {Service::QuoteInfo, QLatin1StringView("https://api.nasdaq.com")},
    {Service::BrokerageData, QLatin1StringView("https://data.alpaca.markets")},
    {Service::EastMoneyFastNews, QLatin1StringView("https://np-weblist.eastmoney.com")},
    {Service::EastMoneyFastNewsPage, QLatin1StringView("https://kuaixun.eastmoney.com")},
    {Service::EastMoneyArticles, QLatin1StringView("https://finance.eastmoney.com")},
    {Service::EastMoneySearch, QLatin1StringView("https://search-api-web.eastmoney.com")},
    {Service::EastMoneySearchPage, QLatin1StringView("https://so.eastmoney.com")},
    {Service::SinaRollNews, QLatin1StringView("https://feed.mix.sina.com.cn")},
    {Service::ClsMobile, QLatin1StringView("https://m.cls.cn")},
    {Service::Jin10Api, QLatin1StringView("https://flash-api.jin10.com")},
    {Service::Jin10Flash, QLatin1StringView("https://flash.jin10.com")},
    {Service::Jin10Home, QLatin1StringView("https://www.jin10.com")},
    {Service::StockCommunity, QLatin1StringView("https://xueqiu.com")},
    // This build ships without a usage collector.
    {Service::Analytics, QLatin1StringView("")},
};

QHash<QString, QUrl> &overrides()
{
    static QHash<QString, QUrl> table;
    return table;
}

bool environmentLoaded = false;

void ensureEnvironmentLoaded()
{
    if (environmentLoaded)
        return;
    // Set before the attempt, so a file that cannot be used is reported once, not on each lookup.
    environmentLoaded = true;
    QString error;
    // An unset variable also gives false, but leaves error empty and so draws no warning.
    if (!loadOverridesFromEnvironment(&error) && !error.isEmpty())
        qWarning("TALLYPUP_ENDPOINTS ignored: %s", qPrintable(error));
}

} // namespace

QStringList serviceNames()
{
    QStringList names;
    for (const Entry &entry : kTable)
        names.append(QString(entry.name));
    return names;
}

QUrl base(QLatin1StringView service)
{
    ensureEnvironmentLoaded();
    const QString name(service);
    const auto &table = overrides();
    // Most specific first: with overrides for "chart" and "*", chart gets its own, stockSearch the
    // "*" one, and a name in neither table an empty URL.
    if (auto it = table.constFind(name); it != table.cend())
        return *it;
    bool known = false;
    QUrl fallback;
    for (const Entry &entry : kTable) {
        if (entry.name == service) {
            known = true;
            fallback = QUrl(QString(entry.base));
        }
    }
    if (auto it = table.constFind(QStringLiteral("*")); known && it != table.cend())
        return *it;
    return fallback;
}

QByteArray encoded(QStringView text)
{
    // "a b/c" becomes "a%20b%2Fc", so a slash inside a text cannot split a path segment. A "%"
    // becomes "%25", which is why a second pass would change the text.
    return QUrl::toPercentEncoding(text.toString(), ",:");
}

QUrl url(QLatin1StringView service, const QByteArray &encodedPath, const QueryItems &query)
{
    return urlFrom(base(service), encodedPath, query);
}

QUrl urlFrom(const QUrl &base, const QByteArray &encodedPath, const QueryItems &query)
{
    QUrl result = base;
    if (!result.isValid() || result.isEmpty())
        return {};
    QString basePath = result.path(QUrl::FullyEncoded);
    // The slash is expected at the start of encodedPath: base path "/api/" and "/v1" give
    // "/api/v1", not "/api//v1".
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    // Strict: the text is taken as already encoded, so "%3D" stays "%3D".
    result.setPath(basePath + QString::fromLatin1(encodedPath), QUrl::StrictMode);
    const QStringList segments = result.path(QUrl::FullyEncoded).split(u'/');
    if (!result.isValid() || segments.contains(u"."_s) || segments.contains(u".."_s))
        return {};
    if (!query.isEmpty()) {
        QByteArray text;
        for (const auto &[key, value] : query) {
            if (!text.isEmpty())
                text += '&';
            // Encoding turns "&" and "=" inside a text into %26 and %3D, so those added here are
            // the only separators.
            text += encoded(key) + '=' + encoded(value);
        }
        result.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return result;
}

// Even an empty table sets the flag, so clearing does not bring the environment's overrides back.
void setOverrides(const QHash<QString, QUrl> &table)
{
    environmentLoaded = true; // explicit overrides win over the environment
    overrides() = table;
}

bool loadOverridesFromEnvironment(QString *error)
{
    const QString path = qEnvironmentVariable("TALLYPUP_ENDPOINTS");
    if (path.isEmpty())
        return false;
    return loadOverridesFromFile(path, error);
}

bool loadOverridesFromFile(const QString &path, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + path);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return fail(QStringLiteral("not a JSON object: ") + path);
    // Filled apart and put in place only after every entry has passed, so one bad URL leaves the
    // old overrides whole.
    QHash<QString, QUrl> table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        if (!it.value().isString() || !url.isValid() || url.scheme().isEmpty())
            return fail(QStringLiteral("bad URL for ") + it.key());
        table.insert(it.key(), url);
    }
    environmentLoaded = true;
    overrides() = table;
    return true;
}

} // namespace Endpoints
