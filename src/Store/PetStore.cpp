#include "Store/PetStore.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"
#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradayTickStore.h"
#include "Store/DataRecovery.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

PetStore::PetStore(Settings &settings, PetStoreServices services, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_currencyRates(defaultCurrencyRates())
    , m_alpacaStatus(AlpacaCredentials::kNotConfigured)
    , m_broadcastOutputName(u"正在检测声音输出…"_s)
    , m_speaker(std::move(services.speaker))
    , m_audioOutputMonitor(std::move(services.audioOutputMonitor))
    , m_applicationEvents(services.applicationEvents)
    , m_workspaceEvents(services.workspaceEvents)
    , m_intradayBooks(IntradayTickStore::load(settings).books)
{
    restoreSettings();

    if (m_audioOutputMonitor) {
        applyAudioOutputRoute(m_audioOutputMonitor->currentRoute());
        QPointer<PetStore> weak(this);
        m_audioOutputMonitor->onRouteChange = [weak](const AudioOutputRoute &route) {
            if (!weak)
                return;
            QMetaObject::invokeMethod(
                weak.data(), [weak, route] {
                    if (weak)
                        weak->applyAudioOutputRoute(route);
                },
                Qt::QueuedConnection);
        };
    }
    if (m_notificationsEnabled)
        requestNotificationAuthorizationIfNeeded();
    if (const auto text = m_settings.readString(Keys::intradaySession))
        setSelectedIntradaySession(Enum::fromRawValue<USExtendedSession>(*text));
    loadAlpacaCredentialsIfNeeded();
    startLifecycleObservation();
    startNewsPolling();
    startMarketPolling();
}

PetStore::~PetStore()
{
    // The loops and any refresh in flight would otherwise resume into a store that is gone.
    m_marketLifetime.cancel();
    if (m_newsPollingTask)
        m_newsPollingTask->cancel();
    if (m_marketPollingTask)
        m_marketPollingTask->cancel();
    if (m_audioOutputMonitor)
        m_audioOutputMonitor->onRouteChange = nullptr;
}

const RateTable &PetStore::defaultCurrencyRates()
{
    return CurrencyRateService::defaultRates();
}

bool PetStore::hasAlpacaCredentials() const
{
    return !m_alpacaAPIKey.trimmed().isEmpty() && !m_alpacaAPISecret.trimmed().isEmpty();
}

// ---- Start-up load ----

void PetStore::restoreSettings()
{
    m_isRestoringPositions = true;

    if (const auto enabled = m_settings.readBool(Keys::notificationsEnabled))
        setNotificationsEnabled(*enabled);
    restoreHoldings();
    restoreTradeRecords();
    restorePriceAlerts();

    QList<WatchIndex> watched;
    if (const auto data = m_settings.readData(Keys::watchIndices)) {
        if (auto decoded = Json::attempt([&] { return WatchIndices::decode(*data); }))
            watched = std::move(*decoded);
    }
    setWatchIndices(watched.isEmpty() ? IndexCatalog::defaults() : watched);

    if (const auto data = m_settings.readData(Keys::currencyRates)) {
        if (const auto cache = Json::attempt([&] { return CurrencyRateCache::decode(*data); })) {
            RateTable merged = defaultCurrencyRates();
            for (auto it = cache->rates.cbegin(); it != cache->rates.cend(); ++it)
                merged.insert(it.key(), it.value());
            setCurrencyRates(merged);
            setCurrencyRateUpdatedAt(cache->updatedAt);
        }
    }

    if (const auto include = m_settings.readBool(Keys::includeUSInReturn))
        setIncludeUSInReturn(*include);
    restoreNewsProviders();
    if (const auto holdingsOnly = m_settings.readBool(Keys::newsHoldingsOnly))
        setNewsHoldingsOnly(*holdingsOnly);
    if (const auto interval = m_settings.readInteger(Keys::newsPushInterval)) {
        if (QList<qint64>{0, 1, 5, 10, 15, 30, 60}.contains(*interval))
            setNewsPushIntervalMinutes(int(*interval));
    }
    if (const auto enabled = m_settings.readBool(Keys::returnAnimationEnabled))
        setReturnAnimationEnabled(*enabled);
    if (const auto seconds = m_settings.readInteger(Keys::returnAnimationInterval)) {
        if (*seconds == 30 || *seconds == 60)
            setReturnAnimationIntervalSeconds(int(*seconds));
    }
    if (const auto bubble = m_settings.readBool(Keys::returnChangeBubbleEnabled))
        setReturnChangeBubbleEnabled(*bubble);
    if (const auto text = m_settings.readString(Keys::returnBubbleMarket)) {
        if (const auto market = Enum::fromRawValue<ReturnBubbleMarket>(*text))
            setReturnBubbleMarket(*market);
    }
    if (const auto text = m_settings.readString(Keys::returnDisplayMode)) {
        if (const auto mode = Enum::fromRawValue<ReturnDisplayMode>(*text))
            assignReturnDisplayMode(*mode);
    }
    if (const auto text = m_settings.readString(Keys::returnDisplayPositionID))
        setReturnDisplayPositionID(Identifiers::parseUuid(*text));
    // A selection of a holding that is gone shows the total; the stored keys
    // stay until the preferences are next saved.
    if (m_returnDisplayMode == ReturnDisplayMode::selectedPosition && !selectedReturnDisplayPosition()) {
        assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
        setReturnDisplayPositionID(std::nullopt);
    }
    if (const auto text = m_settings.readString(Keys::priceColorStyle)) {
        if (const auto style = Enum::fromRawValue<PriceColorStyle>(*text))
            setPriceColorStyle(*style);
    }
    restoreBroadcastSwitches();
    if (const auto headphonesOnly = m_settings.readBool(Keys::broadcastHeadphonesOnly))
        setBroadcastHeadphonesOnly(*headphonesOnly);
    if (const auto text = m_settings.readString(Keys::broadcastNewsScope)) {
        if (const auto scope = Enum::fromRawValue<BroadcastNewsScope>(*text))
            assignBroadcastNewsScope(*scope);
    }

    m_isRestoringPositions = false;
    restoreBookkeeping();
}

void PetStore::restoreHoldings()
{
    if (auto loaded = loadSavedPositions(m_settings, Keys::positions)) {
        setPositions(std::move(*loaded));
        return;
    }
    if (!m_settings.contains(Keys::positions)) {
        setPositions(defaultPositions());
        return;
    }
    // Showing the demo holdings here would let them replace the real ones.
    m_positionWritesHeld = true;
    noteUnreadable(Keys::positions, u"持仓数据"_s, u"修改持仓"_s);
    if (m_settings.contains(Keys::priceAlerts))
        DataRecovery::preserve(Keys::priceAlerts, m_settings.raw(Keys::priceAlerts));
    setPositions({});
}

void PetStore::restoreTradeRecords()
{
    TradeRecordStore::LoadResult loaded = TradeRecordStore::loadDetailed(m_settings, Keys::tradeRecords);
    if (!loaded.unreadable) {
        setTradeRecords(std::move(loaded.records));
        return;
    }
    noteUnreadable(Keys::tradeRecords, u"交易记录"_s, u"修改交易记录"_s);
    m_skipTradeRecordsWriteBack = true;
    setTradeRecords({});
    m_skipTradeRecordsWriteBack = false;
}

void PetStore::restorePriceAlerts()
{
    const auto data = m_settings.readData(Keys::priceAlerts);
    if (!data)
        return;
    const auto rules = Json::attempt([&] { return PriceAlertRules::decode(*data); });
    if (!rules)
        return;
    QSet<QUuid> held;
    for (const Position &position : std::as_const(m_positions))
        held.insert(position.id);
    PriceAlerts kept;
    for (auto it = rules->cbegin(); it != rules->cend(); ++it) {
        if (held.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    setPriceAlerts(std::move(kept));
}

void PetStore::restoreNewsProviders()
{
    if (const auto names = m_settings.readStringList(Keys::newsProviders)) {
        std::set<NewsProvider> providers;
        for (const QString &name : *names) {
            if (const auto provider = Enum::fromRawValue<NewsProvider>(name))
                providers.insert(*provider);
        }
        if (!providers.empty())
            setNewsProviders(std::move(providers));
        return;
    }
    if (const auto legacy = m_settings.readString(Keys::legacyNewsProvider)) {
        if (const auto provider = Enum::fromRawValue<NewsProvider>(*legacy))
            setNewsProviders({*provider});
    }
}

void PetStore::restoreBroadcastSwitches()
{
    const auto returnsEnabled = m_settings.readBool(Keys::broadcastReturnsEnabled);
    if (!returnsEnabled) {
        // Settings from before the returns switch existed, or a first start.
        assignLiveBroadcastEnabled(true);
        setBroadcastReturnsEnabled(false);
        return;
    }
    if (const auto live = m_settings.readBool(Keys::liveBroadcastEnabled))
        assignLiveBroadcastEnabled(*live);
    setBroadcastReturnsEnabled(*returnsEnabled);
}

void PetStore::restoreBookkeeping()
{
    const QStringList hidden = m_settings.readStringList(Keys::hiddenNews).value_or(QStringList());
    setHiddenNewsIDs(QSet<QString>(hidden.cbegin(), hidden.cend()));
    m_notifiedNewsOrder = m_settings.readStringList(Keys::notifiedNews).value_or(QStringList());
    m_notifiedNewsIDs = QSet<QString>(m_notifiedNewsOrder.cbegin(), m_notifiedNewsOrder.cend());
    m_hasEstablishedNewsBaseline = m_settings.readBool(Keys::newsBaselineEstablished).value_or(false);
    m_lastSavedNewsHoldingsOnly = m_newsHoldingsOnly;
    m_lastSavedNewsProviders = m_newsProviders;
    const QStringList spoken = m_settings.readStringList(Keys::broadcastedNews).value_or(QStringList());
    m_broadcastedNewsIDs = QSet<QString>(spoken.cbegin(), spoken.cend());
}

void PetStore::noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten)
{
    const QString copy = DataRecovery::preserve(key, m_settings.raw(key));
    const QString message = copy.isEmpty()
        ? QString(what + u"无法读取，备份副本也没能写入；在你"_s + whenOverwritten + u"之前不会覆盖原来的内容。"_s)
        : QString(what + u"无法读取，原内容已备份到 "_s + copy + u"；在你"_s + whenOverwritten + u"之前不会覆盖它。"_s);
    QStringList messages = m_dataRecoveryMessages;
    messages.append(message);
    assignField(m_dataRecoveryMessages, std::move(messages), &PetStore::dataRecoveryMessagesChanged);
}

// ---- Storage status ----

bool PetStore::commitSettings()
{
    const bool written = m_settings.commit();
    setStorageProblem(StorageProblem::settingsWrite,
                      written ? std::nullopt
                              : std::optional(u"设置无法写入磁盘（"_s + m_settings.lastError()
                                              + u"），改动仍保留在内存中，下次保存时会重试。"_s));
    return written;
}

void PetStore::setStorageProblem(StorageProblem problem, std::optional<QString> message)
{
    if (message)
        m_storageProblems.insert(problem, *message);
    else
        m_storageProblems.remove(problem);
    std::optional<QString> text;
    if (!m_storageProblems.isEmpty())
        text = QStringList(m_storageProblems.values()).join(u'\n');
    if (text != m_storageError)
        assignField(m_storageError, std::move(text), &PetStore::storageErrorChanged);
}

void PetStore::writeEncoded(const SettingKey &key, StorageProblem problem, const QString &unencodable,
                            const std::function<QByteArray()> &encode)
{
    QByteArray data;
    try {
        data = encode();
    } catch (const Json::EncodeError &) {
        setStorageProblem(problem, unencodable);
        return;
    }
    setStorageProblem(problem, std::nullopt);
    m_settings.setData(key, data);
    commitSettings();
}

// ---- Change observers ----

void PetStore::positionsDidChange()
{
    if (m_isRestoringPositions)
        return;
    // Any edit after start-up is the user's: their list may now be written.
    m_positionWritesHeld = false;
    schedulePositionsSave();
    prunePriceAlertsToCurrentPositions();
    reconcileReturnDisplaySelectionAfterPositionsChange();
}

void PetStore::notificationsEnabledDidChange()
{
    m_settings.setBool(Keys::notificationsEnabled, m_notificationsEnabled);
    commitSettings();
    if (m_notificationsEnabled)
        requestNotificationAuthorizationIfNeeded();
}

void PetStore::tradeRecordsDidChange()
{
    if (!m_skipTradeRecordsWriteBack)
        persistTradeRecords();
}

void PetStore::stopSpeechIf(bool condition)
{
    if (condition && m_speaker)
        m_speaker->stopImmediately();
}

// ---- Published field setters ----

void PetStore::setPositions(QList<Position> value)
{
    assignField(m_positions, std::move(value), &PetStore::positionsChanged);
    positionsDidChange();
}

void PetStore::setNotificationsEnabled(bool value)
{
    assignField(m_notificationsEnabled, value, &PetStore::notificationsEnabledChanged);
    notificationsEnabledDidChange();
}

void PetStore::setScreenshot(QImage value)
{
    assignField(m_screenshot, std::move(value), &PetStore::screenshotChanged);
}

void PetStore::setImportedPositions(QList<Position> value)
{
    assignField(m_importedPositions, std::move(value), &PetStore::importedPositionsChanged);
}

void PetStore::setTradeRecords(QList<TradeRecord> value)
{
    assignField(m_tradeRecords, std::move(value), &PetStore::tradeRecordsChanged);
    tradeRecordsDidChange();
}

void PetStore::setIsRecognizingScreenshot(bool value)
{
    assignField(m_isRecognizingScreenshot, value, &PetStore::isRecognizingScreenshotChanged);
}

void PetStore::setIsResolvingImportedSymbols(bool value)
{
    assignField(m_isResolvingImportedSymbols, value, &PetStore::isResolvingImportedSymbolsChanged);
}

void PetStore::setScreenshotImportMessage(std::optional<QString> value)
{
    assignField(m_screenshotImportMessage, std::move(value), &PetStore::screenshotImportMessageChanged);
}

void PetStore::setShowingEditor(bool value)
{
    assignField(m_showingEditor, value, &PetStore::showingEditorChanged);
}

void PetStore::setNewsItems(QList<StockNews> value)
{
    assignField(m_newsItems, std::move(value), &PetStore::newsItemsChanged);
}

void PetStore::setHiddenNewsIDs(QSet<QString> value)
{
    assignField(m_hiddenNewsIDs, std::move(value), &PetStore::hiddenNewsIDsChanged);
}

void PetStore::setIsLoadingNews(bool value)
{
    assignField(m_isLoadingNews, value, &PetStore::isLoadingNewsChanged);
}

void PetStore::setNewsError(std::optional<QString> value)
{
    assignField(m_newsError, std::move(value), &PetStore::newsErrorChanged);
}

void PetStore::setMarketIndices(QList<MarketIndexSnapshot> value)
{
    assignField(m_marketIndices, std::move(value), &PetStore::marketIndicesChanged);
}

void PetStore::setPositionMarkets(PositionMarkets value)
{
    assignField(m_positionMarkets, std::move(value), &PetStore::positionMarketsChanged);
}

void PetStore::setIsLoadingMarket(bool value)
{
    assignField(m_isLoadingMarket, value, &PetStore::isLoadingMarketChanged);
}

void PetStore::setMarketUpdatedAt(std::optional<QDateTime> value)
{
    assignField(m_marketUpdatedAt, std::move(value), &PetStore::marketUpdatedAtChanged);
}

void PetStore::setMarketError(std::optional<QString> value)
{
    assignField(m_marketError, std::move(value), &PetStore::marketErrorChanged);
}

void PetStore::setCurrencyRates(RateTable value)
{
    assignField(m_currencyRates, std::move(value), &PetStore::currencyRatesChanged);
}

void PetStore::setCurrencyRateUpdatedAt(std::optional<QDateTime> value)
{
    assignField(m_currencyRateUpdatedAt, std::move(value), &PetStore::currencyRateUpdatedAtChanged);
}

void PetStore::setStockSearchResults(QList<StockSearchResult> value)
{
    assignField(m_stockSearchResults, std::move(value), &PetStore::stockSearchResultsChanged);
}

void PetStore::setIsSearchingStocks(bool value)
{
    assignField(m_isSearchingStocks, value, &PetStore::isSearchingStocksChanged);
}

void PetStore::setStockSearchError(std::optional<QString> value)
{
    assignField(m_stockSearchError, std::move(value), &PetStore::stockSearchErrorChanged);
}

void PetStore::setAlpacaAPIKey(QString value)
{
    assignField(m_alpacaAPIKey, std::move(value), &PetStore::alpacaAPIKeyChanged);
}

void PetStore::setAlpacaAPISecret(QString value)
{
    assignField(m_alpacaAPISecret, std::move(value), &PetStore::alpacaAPISecretChanged);
}

void PetStore::setAlpacaStatus(QString value)
{
    assignField(m_alpacaStatus, std::move(value), &PetStore::alpacaStatusChanged);
}

void PetStore::setWatchIndices(QList<WatchIndex> value)
{
    assignField(m_watchIndices, std::move(value), &PetStore::watchIndicesChanged);
}

void PetStore::setIncludeUSInReturn(bool value)
{
    assignField(m_includeUSInReturn, value, &PetStore::includeUSInReturnChanged);
}

void PetStore::setNewsProviders(std::set<NewsProvider> value)
{
    assignField(m_newsProviders, std::move(value), &PetStore::newsProvidersChanged);
}

void PetStore::setNewsHoldingsOnly(bool value)
{
    assignField(m_newsHoldingsOnly, value, &PetStore::newsHoldingsOnlyChanged);
}

void PetStore::setNewsPushIntervalMinutes(int value)
{
    assignField(m_newsPushIntervalMinutes, value, &PetStore::newsPushIntervalMinutesChanged);
}

void PetStore::setReturnAnimationEnabled(bool value)
{
    assignField(m_returnAnimationEnabled, value, &PetStore::returnAnimationEnabledChanged);
}

void PetStore::setReturnAnimationIntervalSeconds(int value)
{
    assignField(m_returnAnimationIntervalSeconds, value, &PetStore::returnAnimationIntervalSecondsChanged);
}

void PetStore::setReturnChangeBubbleEnabled(bool value)
{
    assignField(m_returnChangeBubbleEnabled, value, &PetStore::returnChangeBubbleEnabledChanged);
}

void PetStore::setReturnBubbleMarket(ReturnBubbleMarket value)
{
    assignField(m_returnBubbleMarket, value, &PetStore::returnBubbleMarketChanged);
}

void PetStore::assignReturnDisplayMode(ReturnDisplayMode value)
{
    assignField(m_returnDisplayMode, value, &PetStore::returnDisplayModeChanged);
}

void PetStore::setReturnDisplayPositionID(std::optional<QUuid> value)
{
    assignField(m_returnDisplayPositionID, std::move(value), &PetStore::returnDisplayPositionIDChanged);
}

void PetStore::setPriceColorStyle(PriceColorStyle value)
{
    assignField(m_priceColorStyle, value, &PetStore::priceColorStyleChanged);
}

void PetStore::assignLiveBroadcastEnabled(bool value)
{
    assignField(m_liveBroadcastEnabled, value, &PetStore::liveBroadcastEnabledChanged);
    stopSpeechIf(!m_liveBroadcastEnabled);
}

void PetStore::setBroadcastReturnsEnabled(bool value)
{
    assignField(m_broadcastReturnsEnabled, value, &PetStore::broadcastReturnsEnabledChanged);
}

void PetStore::setBroadcastHeadphonesOnly(bool value)
{
    assignField(m_broadcastHeadphonesOnly, value, &PetStore::broadcastHeadphonesOnlyChanged);
    stopSpeechIf(m_broadcastHeadphonesOnly && !m_isBroadcastHeadphoneOutput);
}

void PetStore::assignBroadcastNewsScope(BroadcastNewsScope value)
{
    assignField(m_broadcastNewsScope, value, &PetStore::broadcastNewsScopeChanged);
}

void PetStore::setBroadcastOutputName(QString value)
{
    assignField(m_broadcastOutputName, std::move(value), &PetStore::broadcastOutputNameChanged);
}

void PetStore::setIsBroadcastHeadphoneOutput(bool value)
{
    assignField(m_isBroadcastHeadphoneOutput, value, &PetStore::isBroadcastHeadphoneOutputChanged);
}

void PetStore::setPriceAlerts(PriceAlerts value)
{
    assignField(m_priceAlerts, std::move(value), &PetStore::priceAlertsChanged);
}

void PetStore::setIsPriceAlertAnimating(bool value)
{
    assignField(m_isPriceAlertAnimating, value, &PetStore::isPriceAlertAnimatingChanged);
}

void PetStore::setPriceAlertAnimationToken(QUuid value)
{
    assignField(m_priceAlertAnimationToken, value, &PetStore::priceAlertAnimationTokenChanged);
}

void PetStore::setSelectedIntradaySession(std::optional<USExtendedSession> value)
{
    assignField(m_selectedIntradaySession, value, &PetStore::selectedIntradaySessionChanged);
}

void PetStore::setIsAppActive(bool value)
{
    assignField(m_isAppActive, value, &PetStore::isAppActiveChanged);
}

void PetStore::setIsPetWindowVisible(bool value)
{
    assignField(m_isPetWindowVisible, value, &PetStore::isPetWindowVisibleChanged);
}

void PetStore::setIsSystemAsleep(bool value)
{
    assignField(m_isSystemAsleep, value, &PetStore::isSystemAsleepChanged);
}

void PetStore::setAreScreensAsleep(bool value)
{
    assignField(m_areScreensAsleep, value, &PetStore::areScreensAsleepChanged);
}
