#pragma once

#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/TradeRecord.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/Published.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class Settings;
class StoreStorage;

// The holdings, the trade journal, the price-alert rules tied to holdings and
// the screenshot import's state, with how each is stored. Loads and repairs
// them at construction. Holdings are saved 0.4 s after the last change (or
// at once through savePositionsNow()); the journal and the rules on every change.
class Holdings final : public QObject {
    Q_OBJECT
public:
    explicit Holdings(StoreStorage &storage, QObject *parent = nullptr);
    ~Holdings() override;

    // Setting the holdings after start-up schedules their save and drops the
    // alert rules of holdings that are gone.
    const QList<Position> &positions() const { return m_positions; }
    void setPositions(QList<Position> value);
    // Every change is written at once.
    const QList<TradeRecord> &tradeRecords() const { return m_tradeRecords; }
    void setTradeRecords(QList<TradeRecord> value);
    TALLYPUP_PUBLISHED(PriceAlerts, priceAlerts, setPriceAlerts);

    // ---- The screenshot import ----
    TALLYPUP_PUBLISHED(QImage, screenshot, setScreenshot); // null: none
    TALLYPUP_PUBLISHED(QList<Position>, importedPositions, setImportedPositions);
    // A dropped or chosen file is being read, before its picture is recognised.
    TALLYPUP_PUBLISHED(bool, isReadingScreenshot, setIsReadingScreenshot) = false;
    TALLYPUP_PUBLISHED(bool, isRecognizingScreenshot, setIsRecognizingScreenshot) = false;
    TALLYPUP_PUBLISHED(bool, isResolvingImportedSymbols, setIsResolvingImportedSymbols) = false;
    // A typed code's name is being looked up (PetStore::nameImportedPositionFromCode).
    TALLYPUP_PUBLISHED(bool, isNamingImportedRows, setIsNamingImportedRows) = false;
    TALLYPUP_PUBLISHED(std::optional<QString>, screenshotImportMessage, setScreenshotImportMessage);
    // The rows under review are the built-in made-up example's.
    TALLYPUP_PUBLISHED(bool, importIsExample, setImportIsExample) = false;
    // Rows the screenshot shows that recognition could not read whole, each with
    // what was read of it and what the user completed since; none is among the
    // imported rows until the user includes it (PetStore::includeUnreadScreenshotRow).
    TALLYPUP_PUBLISHED(QList<ScreenshotImport::UnreadReviewRow>, unreadScreenshotRows, setUnreadScreenshotRows);
    // Whether the holdings list goes on beyond the screenshot: held stocks it
    // does not show are then kept, not removed.
    TALLYPUP_PUBLISHED(PositionScreenshotOCR::ListContinues, screenshotListContinues, setScreenshotListContinues);
    // The screenshot's file ended before its picture did: the rows are of its first part only.
    TALLYPUP_PUBLISHED(bool, screenshotIsIncomplete, setScreenshotIsIncomplete) = false;
    // What notes call the review rows: as the screenshot showed them, or as the user typed them since.
    TALLYPUP_PUBLISHED(ScreenshotImport::RowNames, importedRowNames, setImportedRowNames);

public:
    // What the screenshot may show that recognition could not read, as the review stands.
    ScreenshotImport::Unread screenshotUnread() const;

    // The stored holdings with missing symbols filled in; none when absent or unreadable.
    static std::optional<QList<Position>> loadSavedPositions(const Settings &settings, const SettingKey &key);
    static QList<Position> normalizePositions(QList<Position> positions);
    // The three holdings of a first start, with fresh ids.
    static QList<Position> defaultPositions();
    static std::optional<QString> defaultSymbol(const QString &name);

    void persistPositions();
    void schedulePositionsSave();
    // Drops a pending delayed save and writes the holdings now.
    void savePositionsNow();

    // Puts the record in place of the one with its id, or adds it. A record
    // that cannot be stored (a number that is not finite and sane) is
    // refused and reported, so it never stops later writes of the journal;
    // false then.
    bool addTradeRecord(const TradeRecord &record);
    bool updateTradeRecord(const TradeRecord &record);
    void deleteTradeRecord(const TradeRecord &record);
    void persistTradeRecords();

    void prunePriceAlertsToCurrentPositions();
    void removePriceAlert(QUuid positionID);
    // The user's own change of the rules: stored at once, also over rules
    // that could not be read at start (their copy is kept aside).
    void editPriceAlerts(PriceAlerts rules);
    void persistPriceAlerts();

signals:
    void positionsChanged();
    void tradeRecordsChanged();
    // The holdings changed after start-up; their save is scheduled and the
    // rules of holdings that are gone are dropped.
    void positionsEdited();

private:
    void restoreHoldings();
    void restoreTradeRecords();
    void restorePriceAlerts();
    // Missing, unreadable or partly unreadable rules from the last good copy,
    // where it holds them whole; what is stored otherwise.
    std::optional<PriceAlertRules::Readable>
    restorePriceAlertsFromLastGood(bool missing, std::optional<PriceAlertRules::Readable> stored);
    // "「<name>」的价格提醒（<band>）…找不到对应的持仓…" for rules whose holding is not held.
    QString orphanedAlertsProblem(const PriceAlerts &orphaned) const;
    // The holdings whose rules the stored array holds and `rules` would not.
    QStringList storedRulesLeaving(const PriceAlerts &rules) const;
    void positionsDidChange();

    StoreStorage &m_storage;
    Settings &m_settings;
    QList<Position> m_positions;
    QList<TradeRecord> m_tradeRecords;
    bool m_isRestoring = true;
    std::unique_ptr<Clock::Timer> m_positionsSaveTask;
    // The stored holdings could not be read: neither they nor the alerts
    // tied to them are overwritten until the user edits the holdings.
    bool m_positionWritesHeld = false;
    // Some stored rules could not be read: the stored array is left as it is
    // until the user changes a rule.
    bool m_priceAlertWritesHeld = false;
};
