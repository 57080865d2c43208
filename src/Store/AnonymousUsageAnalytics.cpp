#include "Store/AnonymousUsageAnalytics.h"

#include "Foundation/Clock.h"
#include "Foundation/Endpoints.h"
#include "Foundation/Http.h"
#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace AnonymousUsageAnalytics {

namespace {

int inFlight = 0;

QString textOrUnknown(const QString &text)
{
    return text.isEmpty() ? u"unknown"_s : text;
}

} // namespace

QUrl endpoint()
{
    return Endpoints::url(Endpoints::Service::Analytics, QByteArray(endpointPath.data(), endpointPath.size()));
}

QString installationID(Settings &settings)
{
    if (const auto stored = settings.readString(SettingsKeys::analyticsInstallationID)) {
        if (Identifiers::parseUuid(*stored))
            return *stored;
    }
    const QString fresh = Identifiers::uuidTextLower(QUuid::createUuid());
    settings.setString(SettingsKeys::analyticsInstallationID, fresh);
    settings.commit();
    return fresh;
}

QJsonObject eventBody(EventName event, const QJsonObject &properties, const QString &actorID, const QString &eventID)
{
    return QJsonObject{
        {u"event_id"_s, eventID},
        {u"actor_id"_s, actorID},
        {u"actor_kind"_s, u"app"_s},
        {u"event"_s, Enum::rawValue(event)},
        {u"platform"_s, u"linux"_s},
        {u"app_version"_s, textOrUnknown(QCoreApplication::applicationVersion())},
        {u"build"_s, textOrUnknown(QStringLiteral(TALLYPUP_BUILD))},
        {u"os_version"_s, QSysInfo::prettyProductName()},
        {u"locale"_s, QLocale::system().name()},
        {u"properties"_s, properties},
    };
}

QString chinaDayString(const QDateTime &instant)
{
    QTimeZone zone("Asia/Shanghai");
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();
    return instant.toTimeZone(zone).date().toString(u"yyyy-MM-dd"_s);
}

QString chinaDayString()
{
    return chinaDayString(Clock::current().now());
}

QCoro::Task<bool> send(EventName event, QJsonObject properties, std::optional<QString> markReportedDay, Settings &settings)
{
    const QUrl url = endpoint();
    if (url.isEmpty())
        co_return false;

    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.transferTimeout = std::chrono::seconds(8);
    request.body = Json::compact(eventBody(event, properties, installationID(settings),
                                           Identifiers::uuidTextLower(QUuid::createUuid())));

    HttpClient client;
    ++inFlight;
    const HttpResponse response = co_await client.send(std::move(request));
    --inFlight;
    const bool accepted = response.arrived() && response.status >= 200 && response.status <= 299;
    if (accepted && markReportedDay) {
        settings.setString(SettingsKeys::analyticsLastReportedDay, *markReportedDay);
        settings.commit();
    }
    co_return accepted;
}

int eventsInFlight()
{
    return inFlight;
}

void report(EventName event, const QJsonObject &properties, std::optional<QString> markReportedDay, Settings &settings)
{
    // The task runs on by itself; nobody waits for the outcome.
    send(event, properties, std::move(markReportedDay), settings);
}

QCoro::Task<bool> reportAppOpenIfNeeded(Settings &settings)
{
    const QString today = chinaDayString();
    if (settings.readString(SettingsKeys::analyticsLastReportedDay) == today)
        co_return false;
    co_return co_await send(EventName::appOpen, {}, today, settings);
}

} // namespace AnonymousUsageAnalytics
