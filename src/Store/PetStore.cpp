/*
 * Builds the store's parts, connects their signals and carries out the edits that need several
 * parts at once. News asks for a notification and hears back when it was shown, while sleep and
 * waking stop and restart both polling loops. Edits to holdings change a copy of the list and hand
 * it back through setPositions. In-place edits share m_codesBeforeEdit, which keeps the starting
 * code until the edit is finished and the old and final codes are compared.
 */
#include "Store/PetStore.h"

#include "Market/IntradayTickStore.h"
#include "Store/AnonymousUsageAnalytics.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using AnonymousUsageAnalytics::EventName;

PetStore::PetStore(Settings &settings, PetStoreServices services, QObject *parent)
    : QObject(parent)
    , m_storage(std::make_unique<StoreStorage>(settings))
    , m_preferences(std::make_unique<Preferences>(*m_storage))
    , m_holdings(std::make_unique<Holdings>(*m_storage))
    , m_session(std::make_unique<AppSession>(services.applicationEvents, services.workspaceEvents))
    , m_market(std::make_unique<MarketFeed>(*m_storage, *m_holdings, *m_session, *m_preferences,
                                            services.intradayTicksFile.isEmpty() ? IntradayTickStore::defaultFilePath()
                                                                                 : services.intradayTicksFile))
    , m_news(std::make_unique<NewsAndAlerts>(*m_storage, *m_preferences, *m_holdings, *m_session,
                                             std::move(services.speaker), std::move(services.makeAudioOutputMonitor)))
    , m_notifications(std::make_unique<SystemNotifications>(*m_preferences, std::move(services.notifications)))
    , m_screenshotRecognizer(std::move(services.screenshotRecognizer))
{
    // A selection of a holding that is gone shows the total; the stored keys
    // stay until the preferences are next saved.
    if (m_preferences->returnDisplayMode() == ReturnDisplayMode::selectedPosition && !selectedReturnDisplayPosition()) {
        m_preferences->assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
        m_preferences->setReturnDisplayPositionID(std::nullopt);
    }

    connect(m_holdings.get(), &Holdings::positionsEdited, this,
            &PetStore::reconcileReturnDisplaySelectionAfterPositionsChange);
    connect(m_holdings.get(), &Holdings::importedPositionsChanged, this, &PetStore::followImportRowsMessage);
    connect(m_holdings.get(), &Holdings::importedRowNamesChanged, this, &PetStore::followImportRowsMessage);
    // The signal comes for opening and closing alike; only closing ends the import.
    connect(m_session.get(), &AppSession::showingEditorChanged, this, [this] {
        if (!m_session->showingEditor())
            leaveScreenshotImport();
    });
    connect(m_news.get(), &NewsAndAlerts::newsNotificationRequested, m_notifications.get(),
            &SystemNotifications::sendNewsNotification);
    connect(m_notifications.get(), &SystemNotifications::newsNotificationShown, m_news.get(),
            &NewsAndAlerts::newsNotificationShown);
    connect(m_market.get(), &MarketFeed::positionSnapshotsReady, this, &PetStore::evaluatePriceAlerts);
    // Handed over as a function rather than as values, so the figures are worked out anew at each
    // call.
    m_news->setDayFiguresSource([this] { return NewsAndAlerts::DayFigures{totalReturn(), estimatedDayProfit()}; });
    connect(m_market.get(), &MarketFeed::marketRefreshed, m_news.get(), &NewsAndAlerts::observeBroadcastMetrics);
    connect(m_session.get(), &AppSession::systemWillSleep, m_market.get(), &MarketFeed::stopMarketPolling);
    connect(m_session.get(), &AppSession::systemDidWake, m_market.get(), &MarketFeed::resumeMarketPollingAfterWake);
    // Nothing is fetched while the system sleeps; waking brings fresh news at once.
    connect(m_session.get(), &AppSession::systemWillSleep, m_news.get(), &NewsAndAlerts::stopNewsPolling);
    // startNewsPolling() returns at once while the session still reports sleep, so the session
    // must count as awake before this signal reaches it.
    connect(m_session.get(), &AppSession::systemDidWake, m_news.get(), &NewsAndAlerts::startNewsPolling);

    m_market->loadAlpacaCredentialsIfNeeded();
    // Everything read whole: this file is what a damaged one is restored from.
    m_storage->keepLastGoodCopy();
    m_session->startLifecycleObservation();
    // The loops start last, when every connection above is in place to receive what they emit. The
    // first news pass also waits for the event loop, so it does not run inside this constructor.
    m_news->startNewsPolling();
    m_market->startMarketPolling();
}

PetStore::~PetStore()
{
    // Import work still in flight ends without touching what goes now.
    m_screenshotRead.cancel();
    // This body runs before any member is destroyed, so both cancellations come while the parts
    // still exist.
    m_importGeneration.cancel();
}

// ---- Editing the holdings ----

void PetStore::save()
{
    // Comes before the write because finishing an edit can still change a code and remove an
    // alert, and both belong in what is saved.
    finishPositionEdits();
    m_holdings->savePositionsNow();
    // The tick books are otherwise written at most once a minute.
    m_market->flushIntradayBooks();
    // Whatever else is still pending (say, after a failed write) goes too.
    m_storage->commitSettings();
}

void PetStore::addStock(const StockSearchResult &result)
{
    const QList<Position> &held = m_holdings->positions();
    const QString wanted = result.symbol().toLower();
    // Codes are compared without regard to case, and a holding without a code never matches. A
    // duplicate ends the call with no save and no event.
    const bool isHeld = std::any_of(held.cbegin(), held.cend(), [&](const Position &position) {
        return position.symbol && position.symbol->toLower() == wanted;
    });
    if (isHeld)
        return;
    Position position;
    position.name = result.name;
    position.symbol = result.symbol();
    QList<Position> positions = held;
    positions.append(position);
    m_holdings->setPositions(std::move(positions));
    save();
    AnonymousUsageAnalytics::report(EventName::stockAdded, {{u"source"_s, u"search"_s}}, std::nullopt,
                                    m_storage->settings());
}

void PetStore::addManualPosition()
{
    Position position;
    position.name = u"未命名股票"_s;
    // The code is present but empty, not nullopt. There is no duplicate check here, so several
    // unnamed rows can stand side by side.
    position.symbol = QString(u""_s);
    QList<Position> positions = m_holdings->positions();
    positions.append(position);
    m_holdings->setPositions(std::move(positions));
    save();
    AnonymousUsageAnalytics::report(EventName::stockAdded, {{u"source"_s, u"manual"_s}}, std::nullopt,
                                    m_storage->settings());
}

void PetStore::removePosition(QUuid id)
{
    // Forgotten first, so the save() below finds no open edit for a holding that is gone.
    m_codesBeforeEdit.remove(id);
    QList<Position> positions = m_holdings->positions();
    // An id that nothing has still runs through the rewrite and the save; the count only decides
    // about the event.
    const qsizetype removed = positions.removeIf([&](const Position &position) { return position.id == id; });
    m_holdings->setPositions(std::move(positions));
    m_holdings->removePriceAlert(id);
    save();
    if (removed > 0)
        AnonymousUsageAnalytics::report(EventName::stockRemoved, {}, std::nullopt, m_storage->settings());
}

void PetStore::updatePosition(const Position &position)
{
    // An open in-place edit supplies the code it began with, and take() closes it. If the edit
    // went from A to B and this update returns to A, A is compared with A and the alert stays.
    const std::optional<QString> before = m_codesBeforeEdit.contains(position.id)
                                              ? std::optional(m_codesBeforeEdit.take(position.id))
                                              : heldSymbol(position.id);
    Position entered = position;
    if (entered.symbol)
        entered.symbol = Positions::enteredSymbol(*entered.symbol);
    // Success also proves that `before` has a value, since heldSymbol() gives none only for an id
    // not held. The dereference below depends on this order.
    if (!replaceHeldPosition(entered))
        return;
    forgetOldCodeMarket(position.id, Positions::enteredSymbol(*before));
    save();
    AnonymousUsageAnalytics::report(EventName::stockUpdated, {}, std::nullopt, m_storage->settings());
    m_market->startMarketRefresh(false);
}

void PetStore::editPosition(const Position &position)
{
    // Read before the replacement, which overwrites the only other record of the old code.
    const std::optional<QString> before = heldSymbol(position.id);
    if (!replaceHeldPosition(position))
        return;
    // Only the first change of code is recorded: typing from A through B to C keeps A. An edit of
    // other fields alone records nothing, so finishPositionEdit() has nothing to do for it.
    if (!m_codesBeforeEdit.contains(position.id) && heldSymbol(position.id) != before)
        m_codesBeforeEdit.insert(position.id, *before);
}

void PetStore::finishPositionEdit(const QUuid &id)
{
    if (!m_codesBeforeEdit.contains(id))
        return;
    // take() closes the edit up front, so a second call for the same id stops at the check above.
    const QString before = m_codesBeforeEdit.take(id);
    // Only now is the typed code whole enough to be given its market prefix.
    const std::optional<QString> typed = heldSymbol(id);
    // A holding removed meanwhile gives no code, and a code already in its entered form skips the
    // rewrite of the list.
    if (typed && Positions::enteredSymbol(*typed) != *typed) {
        QList<Position> positions = m_holdings->positions();
        for (Position &held : positions) {
            if (held.id == id)
                held.symbol = Positions::enteredSymbol(*typed);
        }
        m_holdings->setPositions(std::move(positions));
    }
    // A code the holding had stored bare still names the same security.
    forgetOldCodeMarket(id, Positions::enteredSymbol(before));
}

void PetStore::finishPositionEdits()
{
    // The keys are copied because each finishPositionEdit() removes its entry from the hash during
    // the loop.
    const QList<QUuid> ids = m_codesBeforeEdit.keys();
    for (const QUuid &id : ids)
        finishPositionEdit(id);
}

// nullopt means that no holding has the id. A holding without a code is treated as having an empty
// one, and callers rely on that difference.
std::optional<QString> PetStore::heldSymbol(const QUuid &id) const
{
    for (const Position &held : m_holdings->positions()) {
        if (held.id == id)
            return Positions::storedSymbol(held.symbol.value_or(QString()));
    }
    return std::nullopt;
}

bool PetStore::replaceHeldPosition(Position position)
{
    const QList<Position> &held = m_holdings->positions();
    const auto it = std::find_if(held.cbegin(), held.cend(), [&](const Position &p) { return p.id == position.id; });
    if (it == held.cend())
        return false;
    // The same form heldSymbol() returns, so codes read before and after a replacement can be
    // compared directly.
    if (position.symbol)
        position.symbol = Positions::storedSymbol(*position.symbol);
    QList<Position> positions = held;
    // The copy keeps the order of `held`, so the iterator's offset there is the right index here.
    positions[it - held.cbegin()] = position;
    m_holdings->setPositions(std::move(positions));
    return true;
}

void PetStore::forgetOldCodeMarket(const QUuid &id, const QString &before)
{
    // Reads the code now in the holdings, so callers must store the new one first. A holding that
    // is gone, or whose code equals `before`, keeps everything as it was.
    const std::optional<QString> now = heldSymbol(id);
    if (!now || *now == before)
        return;
    // An alert's band was set against the old code's price.
    if (m_holdings->priceAlerts().contains(id))
        m_holdings->removePriceAlert(id);
    // Nor may the old security's price and chart stand for the new code (a
    // closed market keeps the last price it had) until it is quoted.
    if (m_market->positionMarkets().contains(id)) {
        // Only this holding's entry leaves the copy; the quotes of the others are handed back
        // unchanged.
        PositionMarkets markets = m_market->positionMarkets();
        markets.remove(id);
        m_market->setPositionMarkets(std::move(markets));
    }
}

// ---- Preferences ----

void PetStore::savePreferences()
{
    // The call compares with the last saved selection and then overwrites it, so it must run once
    // per save: a second call would report no change and the loop would not restart.
    const bool newsSelectionChanged = m_news->noteSavedNewsSelection();
    m_preferences->save();
    // Only a new selection or interval starts the loop over: any other
    // setting would otherwise bring a refresh (and maybe a notification) at once.
    if (newsSelectionChanged)
        m_news->restartNewsPolling();
}
