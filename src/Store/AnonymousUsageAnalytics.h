#pragma once

#include "Foundation/Enumerations.h"
#include "Foundation/Settings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// Anonymous usage events: one small JSON POST per event, fire and forget.
// No holding, price or amount ever leaves the machine. With no collector in
// the endpoint table (the shipped build) nothing is sent and nothing is stored.
namespace AnonymousUsageAnalytics {

enum class EventName {
    appOpen,
    petDragged,
    holdingsOpened,
    stockAdded,
    stockRemoved,
    stockUpdated,
    ocrImportStarted,
    ocrImportSucceeded,
    ocrImportEmpty,
    ocrImportFailed,
    ocrImportApplied,
    petSelected,
    priceAlertSaved,
};

} // namespace AnonymousUsageAnalytics

template<>
struct EnumTraits<AnonymousUsageAnalytics::EventName> {
    using E = AnonymousUsageAnalytics::EventName;
    static constexpr std::array<EnumCase<E>, 13> cases{{
        {E::appOpen, QLatin1StringView("app_open")},
        {E::petDragged, QLatin1StringView("pet_drag")},
        {E::holdingsOpened, QLatin1StringView("holdings_open")},
        {E::stockAdded, QLatin1StringView("stock_add")},
        {E::stockRemoved, QLatin1StringView("stock_remove")},
        {E::stockUpdated, QLatin1StringView("stock_update")},
        {E::ocrImportStarted, QLatin1StringView("ocr_import_start")},
        {E::ocrImportSucceeded, QLatin1StringView("ocr_import_success")},
        {E::ocrImportEmpty, QLatin1StringView("ocr_import_empty")},
        {E::ocrImportFailed, QLatin1StringView("ocr_import_failure")},
        {E::ocrImportApplied, QLatin1StringView("ocr_import_apply")},
        {E::petSelected, QLatin1StringView("pet_select")},
        {E::priceAlertSaved, QLatin1StringView("price_alert_save")},
    }};
};

namespace AnonymousUsageAnalytics {

inline constexpr QLatin1StringView endpointPath{"/api/tallypup/events"};

// The collector's URL; empty when the endpoint table has none.
QUrl endpoint();

// The stored installation id (kept as stored, any letter case), or a new
// lower-case one, stored before it is first used.
QString installationID(Settings &settings);

// The ten-key event body.
QJsonObject eventBody(EventName event, const QJsonObject &properties, const QString &actorID, const QString &eventID);

// The calendar day in Asia/Shanghai as "yyyy-MM-dd": the collector's day,
// whatever the user's own zone. Without an instant: now, by Clock::current().
QString chinaDayString(const QDateTime &instant);
QString chinaDayString();

// Sends one event. When the collector answers 2xx and a day is given, the day
// is recorded as the last reported one. True when the event was accepted.
QCoro::Task<bool> send(EventName event, QJsonObject properties = {}, std::optional<QString> markReportedDay = std::nullopt,
                       Settings &settings = Settings::shared());

// Events sent and not yet answered (or failed).
int eventsInFlight();

// send(), without waiting for it.
void report(EventName event, const QJsonObject &properties = {}, std::optional<QString> markReportedDay = std::nullopt,
            Settings &settings = Settings::shared());

// "app_open" unless one was already accepted today; a failed one is retried
// at the next launch. The returned task may be dropped.
QCoro::Task<bool> reportAppOpenIfNeeded(Settings &settings = Settings::shared());

} // namespace AnonymousUsageAnalytics
