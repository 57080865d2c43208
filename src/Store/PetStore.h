#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Settings.h"
#include "Models/Position.h"
#include "Models/PositionAccounting.h"
#include "Models/WatchIndex.h"
#include "Store/AppSession.h"
#include "Store/Holdings.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/MarketFeed.h"
#include "Store/NewsAndAlerts.h"
#include "Store/Preferences.h"
#include "Store/Services/AudioOutput.h"
#include "Store/Services/Notifications.h"
#include "Store/Services/ScreenshotTextRecognizer.h"
#include "Store/StoreStorage.h"
#include "Store/SystemNotifications.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>

class ApplicationEventSource;
class WorkspaceEventSource;

// What the store is given instead of creating platform objects itself, so the
// core never depends on D-Bus, speech or audio libraries.
struct PetStoreServices {
    // Not owned; may be null (nothing is observed from that side then).
    ApplicationEventSource *applicationEvents = nullptr;
    WorkspaceEventSource *workspaceEvents = nullptr;
    // Owned. Without a speaker nothing is ever spoken.
    std::unique_ptr<SpeechOutput> speaker;
    // Called whenever the route is to be watched (headphones-only on, or a
    // view showing the output asks); without it the broadcast's output stays
    // "detecting".
    AudioOutputMonitorFactory makeAudioOutputMonitor;
    // Owned. Without it no notification is ever shown.
    std::unique_ptr<NotificationService> notifications;
    // Where the tick books are kept; empty: IntradayTickStore::defaultFilePath().
    QString intradayTicksFile;
    // Owned. Without one every screenshot import fails as unreadable.
    std::unique_ptr<ScreenshotTextRecognizer> screenshotRecognizer;
};

// The one central store every window receives. Its state lives in parts,
// each a QObject with its own published fields (getter, setter, `xChanged()`;
// an equal value announces nothing), signals and operations:
//   storage()      what is not on disk and what could not be read
//   preferences()  every preference, each declared once
//   holdings()     holdings, trade journal, price-alert rules, screenshot import
//   market()       indices, snapshots, rates, polling, tick books, brokerage keys, search
//   news()         news, price-alert animation, spoken broadcast and its output
//   session()      activation, visibility, sleep and throttling
//   notifications() desktop notifications
// A view connects to the parts it paints. The store itself loads them at
// start, wires them to each other, and keeps the operations that span parts.
// Lives on the GUI thread for the whole process.
class PetStore : public QObject {
    Q_OBJECT
public:
    // Runs the whole start-up load against `settings` (which must outlive the store).
    explicit PetStore(Settings &settings = Settings::shared(), PetStoreServices services = {}, QObject *parent = nullptr);
    ~PetStore() override;

    StoreStorage &storage() const { return *m_storage; }
    Preferences &preferences() const { return *m_preferences; }
    Holdings &holdings() const { return *m_holdings; }
    AppSession &session() const { return *m_session; }
    MarketFeed &market() const { return *m_market; }
    NewsAndAlerts &news() const { return *m_news; }
    SystemNotifications &notifications() const { return *m_notifications; }

    // ---- Editing the holdings: each saves at once and reports its usage event ----
    // Drops a pending delayed save and writes the holdings now; also writes
    // changed tick books and every other pending settings write (the quit path).
    void save();
    void addStock(const StockSearchResult &result);
    void addManualPosition();
    // Reports "stock_remove" only when a holding was removed. Ids here are
    // taken by value: a caller's reference may point into the list replaced.
    void removePosition(QUuid id);
    // Replaces the held position with the same id (nothing when none has it),
    // saves at once, reports "stock_update" and refreshes without trends. A
    // code is stored as Positions::enteredSymbol gives it; a holding
    // whose code changes loses its price alert, which watched the old code,
    // and its quote.
    void updatePosition(const Position &position);
    // The same replacement, for edits made field by field in place (the
    // positions editor's rows): the delayed save follows; no event, no refresh.
    // A code typed key by key passes through other codes on its way, so the
    // code is judged when the edit ends (finishPositionEdit): the code it
    // began with keeps the alert and the quote. Until then the holding's
    // alert does not fire against a code it was not set for.
    void editPosition(const Position &position);
    // Ends the in-place edit of a holding, or of every holding (also part of
    // save(), the quit path): the typed code gets its market prefix
    // (Positions::enteredSymbol), then a code other than the one the edit
    // began with drops the alert and the quote.
    void finishPositionEdit(const QUuid &id);
    void finishPositionEdits();

    // ---- Screenshot import (its state is in holdings()) ----
    // Each of the import, example, apply, discard and resolution starts a new
    // import generation: whatever an earlier recognition or code resolution
    // still has in flight stops and writes nothing, and its busy flag is lowered.
    // Reads an image file off this thread (a newer file supersedes one still
    // being read). A file that gives no picture (or none small enough) ends
    // the review under way as a new picture would, and says why. A picture
    // replaces the review with what is recognised in it, reporting the status
    // line and usage events. The task may be dropped. True when it ran to its
    // end as the current import, so the review rows are its own; false when
    // the file gave no picture or a newer generation took over meanwhile.
    QCoro::Task<bool> importPositionScreenshot(QString path);
    // Fills the review rows with three fictitious ETFs.
    void loadPositionImportExample();
    // The review now shown: a number that changes with every new review (an
    // import's picture, the example, a file refused, an apply, a discard).
    quint64 importReview() const { return m_importReview; }
    // Replaces the holdings by the reviewed rows, keeping the US holdings
    // (ScreenshotImport::applyPreservingUS), saves at once and refreshes the
    // market; nothing changes while a row has no code or two rows share a US
    // code (the status names them, and follows the rows as they are edited).
    // Other holdings that no row stands for go, unless the screenshot may
    // show them where it could not be read or beyond its edges (the review
    // names them and asks beforehand: ScreenshotImport::leftOut). Given
    // `review`, nothing happens unless it is still the review shown; nothing
    // happens either while another file is being read.
    void applyImportedPositionsPreservingUS(std::optional<quint64> review = std::nullopt);
    void discardImportedPositions();
    // The user left the positions editor: a file still being read is
    // dropped, and a recognition under way ends as a discard does.
    void leaveScreenshotImport();
    // Looks up a code for every row without one, taking a hit only when its
    // name clearly and alone matches, and never over a code typed meanwhile.
    // A row showing its code on the page is looked up by that code instead,
    // and takes the name the search gives for it (the review names a name
    // that disagrees: ScreenshotImport::nameDisagreements).
    // Searches one query after another without touching the published
    // search; ends with the status line naming the rows left without a code.
    QCoro::Task<> resolveImportedPositionSymbols();
    // A code the user typed into a review row, stored trimmed. The row's name
    // may be misread, so it no longer counts: nameImportedPositionFromCode()
    // names the row after the code, and until it has, applying names the row
    // after the held holding of that code (ScreenshotImport::applyOutcome).
    // A name typed afterwards is the user's and stays.
    void setImportedPositionSymbol(const QUuid &id, const QString &typed);
    // A name the user typed into a review row: the row's name, and what the
    // review's notes call it from now on.
    void setImportedPositionName(const QUuid &id, const QString &typed);
    // What the user typed into a row the screenshot shows but recognition
    // could not read whole (name, code, value, change; what was read stays).
    void editUnreadScreenshotRow(const ScreenshotImport::UnreadReviewRow &row);
    // Moves such a row, once complete, to the end of the review rows, named
    // in notes as the user knows it; its code is then looked up as any
    // row's. False when it is not complete or no longer under review.
    bool includeUnreadScreenshotRow(const QUuid &id);
    // Asks the stock search for the typed code of a row and gives the row the
    // hit's name, else the held holding's name for that code
    // (SecurityCodeResolution::nameForTypedCode); nothing when the row's code
    // or name changed meanwhile, or the import moved on. One lookup per row
    // and code at a time; holdings().isNamingImportedRows() while any runs.
    QCoro::Task<> nameImportedPositionFromCode(QUuid id);
    // Starts that lookup for every row whose typed code has not named it yet
    // (an apply waits for them, so a misread name is never written).
    void nameImportedRowsFromTypedCodes();
    static std::optional<Position> matchingPosition(const Position &row, const QList<Position> &positions);
    static bool isUSPosition(const Position &position);
    static QString normalizedSecurityName(const QString &name);
    static QStringList importedPositionSearchQueries(const QString &name);
    static int importedPositionMatchScore(const QString &a, const QString &b);
    static std::optional<StockSearchResult> bestImportedPositionMatch(const QString &name,
                                                                      const QList<StockSearchResult> &candidates);

    // ---- Preferences ----
    // Writes every preference. A changed news selection makes the next news
    // refresh a silent baseline; the news loop starts over.
    void savePreferences();

    // ---- News and broadcast settings: each saves the preferences when it changes something ----
    // Adds or removes a source; the last selected one stays.
    void toggleNewsProvider(NewsProvider provider);
    void setBroadcastNewsScope(BroadcastNewsScope scope);
    void setLiveBroadcastEnabled(bool enabled);
    // Speaks the broadcast once, whether or not it is switched on.
    void previewLiveBroadcast();
    QString broadcastOutputStatusText() const;
    // An amount as the broadcast says it, without its sign: "356元", "2.50万元".
    static QString spokenMoney(double amount);

    // ---- Displayed return ----
    PositionAccountingContext positionAccountingContext() const;
    std::optional<Position> selectedReturnDisplayPosition() const;
    std::optional<double> displayableReturn() const;
    double displayedReturn() const;
    QString returnDisplayLabel() const;
    bool isReturnBubbleMarketOpen() const;
    QString returnBubbleMarketStatusText() const;
    void setReturnDisplayMode(ReturnDisplayMode mode);
    void setReturnDisplayPosition(QUuid id);
    void reconcileReturnDisplaySelectionAfterPositionsChange();

    // ---- Holdings at market ----
    PositionCurrency currency(const Position &position) const;
    double exchangeRateToCNY(const Position &position) const;
    double currentNativeValue(const Position &position) const;
    double currentValue(const Position &position) const;
    std::optional<PositionAccounting::ProfitLoss> unrealizedProfitLoss(const Position &position) const;
    double todayChange(const Position &position) const;
    std::optional<double> displayableTodayChange(const Position &position) const;
    double totalReturn() const;
    std::optional<double> displayableTotalReturn() const;
    double totalPositionValue() const;
    QList<Position> returnPositions() const;
    double estimatedDayProfit() const;

    // ---- Notifications and speech (PetStoreAlerts.cpp) ----
    // Every desktop notification goes through here; nothing is posted while
    // notifications are switched off (completion then gets false at once).
    void sendSystemNotification(const QString &identifier, const QString &title, const QString &body,
                                const QString &threadIdentifier, const QVariantMap &userInfo = {},
                                SystemNotifications::Completion completion = {});
    // One notification for fresh news (newest first); the items count as
    // notified once the desktop showed it (notifications().newsNotificationShown).
    // Held back, items staying fresh, within the chosen interval of the last one.
    void sendNewsNotification(const QList<StockNews> &items);
    // Announces a return (the total return when none is given) by speech and
    // notification, for trying both out. Does nothing while notifications are off.
    void testAlert(std::optional<double> returnRate);
    // Speaks text in Mandarin at the broadcast's pace. Refused (false, and
    // whatever is being said stops) while only headphones may play and the
    // output is not headphones; refused while speaking unless interrupting.
    // ended (only for speech that started) tells whether it was heard to its end.
    bool playSpeech(const QString &text, bool interruptingCurrent = true, SpeechOutput::Ended ended = {});

    // ---- Price alerts (PetStorePriceAlerts.cpp; the rules live in holdings()) ----
    std::optional<PriceAlertRule> priceAlert(const QUuid &positionID) const;
    // Stores a fresh, armed band for a held position from two prices in
    // either order (at least 0.0001 each), reports "price_alert_save".
    // Nothing happens for a position not held or a price that is not a
    // sane number.
    void setPriceAlert(QUuid positionID, double lowerPrice, double upperPrice, bool isEnabled);
    void removePriceAlert(QUuid positionID);
    // After a successful market refresh, before its snapshots are published:
    // each band the price has just left notifies, speaks (with the broadcast
    // on) and starts the pet's alert animation; changed rules are stored once.
    void evaluatePriceAlerts(const PositionMarkets &snapshots);
    void sendPriceAlertNotification(const Position &position, double currentPrice, const PriceAlertRule &rule,
                                    PriceAlertBoundary boundary);
    static QString formattedAlertPrice(double price);

private:
    // updatePosition and editPosition: false when no holding has the id.
    bool replaceHeldPosition(Position position);
    // Drops the alert and the quote of a holding whose code is no longer `before`.
    void forgetOldCodeMarket(const QUuid &id, const QString &before);
    // The stored form of a held position's code; none when nothing has the id.
    std::optional<QString> heldSymbol(const QUuid &id) const;

    // Ends the running import generation and starts a new one; its token is
    // cancelled when the next one begins or the store goes.
    CancellationToken beginImportGeneration();
    // What the import, the example, an apply and a discard all begin with: a
    // new generation, the file being read dropped, and the review's notes
    // and names emptied. The review rows, picture and status are the caller's.
    CancellationToken resetImport(bool example);
    // A status that names review rows; while it is the one shown, it
    // follows their edits (ScreenshotImport::rowsMessage).
    void setImportRowsMessage(ScreenshotImport::RowsMessage kind, QList<QUuid> ids, const QString &text);
    void followImportRowsMessage();

    // Built in this order, each may read those above it; they go in reverse,
    // so the news and the market stop before what they read is gone.
    std::unique_ptr<StoreStorage> m_storage;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Holdings> m_holdings;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<MarketFeed> m_market;
    std::unique_ptr<NewsAndAlerts> m_news;
    std::unique_ptr<SystemNotifications> m_notifications;
    std::unique_ptr<ScreenshotTextRecognizer> m_screenshotRecognizer;
    CancellationSource m_importGeneration;
    // The file being read for an import, apart from the generation: a file
    // that gives no picture leaves the import under way alone.
    CancellationSource m_screenshotRead;
    // Review rows whose code the user typed, with the name they had then.
    QHash<QUuid, QString> m_untrustedImportNames;
    struct ImportRowsMessage {
        ScreenshotImport::RowsMessage kind;
        QList<QUuid> ids;
        QString text; // as last shown
    };
    std::optional<ImportRowsMessage> m_importRowsMessage;
    // The typed codes (by row) whose names are being looked up.
    QMultiHash<QUuid, QString> m_namingImportedRows;
    // Review rows whose code is the one their row shows on the page, not yet looked up.
    QHash<QUuid, QString> m_pageCodes;
    quint64 m_importReview = 0;
    // The stored code each holding being edited in place had when its edit began.
    QHash<QUuid, QString> m_codesBeforeEdit;
};
