#pragma once

#include "Foundation/Enumerations.h"
#include "Models/Currency.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/PriceColorStyle.h"
#include "Models/TradeRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PetStore;

// The main view's nine modal sheets, in the order they are attached (and
// stacked when more than one is up). The label is the sheet's title.
enum class SheetKind {
    petStore,
    positionsEditor,
    shareCard,
    alpacaSettings,
    indexSettings,
    newTradeRecord,
    editTradeRecord,
    holdingEditor,
    priceAlert,
};

template<>
struct EnumTraits<SheetKind> {
    static constexpr std::array<EnumCase<SheetKind>, 9> cases{{
        {SheetKind::petStore, QLatin1StringView("petStore"), u"宠物商城"},
        {SheetKind::positionsEditor, QLatin1StringView("positionsEditor"), u"编辑持仓"},
        {SheetKind::shareCard, QLatin1StringView("shareCard"), u"收益海报"},
        {SheetKind::alpacaSettings, QLatin1StringView("alpacaSettings"), u"美股延长时段行情设置"},
        {SheetKind::indexSettings, QLatin1StringView("indexSettings"), u"自定义指数栏"},
        {SheetKind::newTradeRecord, QLatin1StringView("newTradeRecord"), u"新增交易记录"},
        {SheetKind::editTradeRecord, QLatin1StringView("editTradeRecord"), u"编辑交易记录"},
        {SheetKind::holdingEditor, QLatin1StringView("holdingEditor"), u"调整持仓"},
        {SheetKind::priceAlert, QLatin1StringView("priceAlert"), u"价格提醒"},
    }};
};

// What the holding editor is given: the held copy of the position (the
// stored item when the holding is gone), its live price, currency and rate,
// and where its save goes (PetStore::updatePosition).
struct HoldingEditorInput {
    Position position;
    std::optional<double> currentPrice;
    PositionCurrency currency = PositionCurrency::cny;
    double exchangeRate = 1;
    std::optional<QDateTime> exchangeRateUpdatedAt;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    std::function<void(const Position &)> onSave;
};

// What the price-alert editor is given: the position as the row stored it,
// its live price (0 without one: the editor then refuses to save), its rule.
struct PriceAlertInput {
    Position position;
    double currentPrice = 0;
    std::optional<PriceAlertRule> existingRule;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    // (lower, upper, enabled).
    std::function<void(double, double, bool)> onSave;
    std::function<void()> onDelete;
};

// What the trade-record editor is given: the holdings (to fill a name and a
// code), the record being edited (none for a new one), and where its save
// and delete go. A new record has no delete.
struct TradeRecordEditorInput {
    QList<Position> positions;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    std::optional<TradeRecord> record;
    std::function<void(const TradeRecord &)> onSave;
    std::function<void()> onDelete;
};

// The sheets of one copy of the main view: each sheet's trigger (a flag or
// the item it edits) is this copy's own view state, except the positions
// editor's, which is the store's and so shared by every copy. Setting a
// trigger presents the sheet; any dismissal resets it. Also the share
// poster's switches and the positions editor's search text, which the
// opening actions reset. No widgets: the sheet host presents what this says.
class MainViewSheets final : public QObject {
    Q_OBJECT
public:
    explicit MainViewSheets(PetStore &store, QObject *parent = nullptr);

    PetStore &store() const { return m_store; }

    // ---- Triggers ----
    bool showingPetStore() const { return m_showingPetStore; }
    void setShowingPetStore(bool showing);
    // PetStore's flag, shared by every copy of the main view.
    bool showingEditor() const;
    void setShowingEditor(bool showing);
    bool showingShareCard() const { return m_showingShareCard; }
    void setShowingShareCard(bool showing);
    bool showingAlpacaSettings() const { return m_showingAlpacaSettings; }
    void setShowingAlpacaSettings(bool showing);
    bool showingIndexSettings() const { return m_showingIndexSettings; }
    void setShowingIndexSettings(bool showing);
    bool showingTradeRecordEditor() const { return m_showingTradeRecordEditor; }
    void setShowingTradeRecordEditor(bool showing);
    const std::optional<TradeRecord> &editingTradeRecord() const { return m_editingTradeRecord; }
    void setEditingTradeRecord(std::optional<TradeRecord> record);
    const std::optional<Position> &editingPosition() const { return m_editingPosition; }
    void setEditingPosition(std::optional<Position> position);
    const std::optional<Position> &priceAlertEditingPosition() const { return m_priceAlertEditingPosition; }
    void setPriceAlertEditingPosition(std::optional<Position> position);

    bool isPresented(SheetKind kind) const;
    // Every sheet whose trigger is set, in attach order.
    QList<SheetKind> presented() const;
    // The sheet went away (its own controls, Escape, closing): resets its trigger.
    void dismiss(SheetKind kind);

    // ---- Share poster and positions editor state ----
    bool shareShowsProfitAmount() const { return m_shareShowsProfitAmount; }
    void setShareShowsProfitAmount(bool shows);
    bool shareIncludePositions() const { return m_shareIncludePositions; }
    void setShareIncludePositions(bool includes);
    const QString &shareFeedback() const { return m_shareFeedback; }
    void setShareFeedback(const QString &feedback);
    const QString &stockSearchQuery() const { return m_stockSearchQuery; }
    void setStockSearchQuery(const QString &query);

    // ---- Opening actions of the dashboard ----
    // Empties the search text and the store's search, then presents the editor.
    void openPositionEditor();
    // Presents the poster with the profit amount and the holdings hidden and no feedback.
    void openShareCard();

    // ---- What each sheet is given, read afresh from the store ----
    // None while the sheet is not presented.
    std::optional<HoldingEditorInput> holdingEditorInput() const;
    std::optional<PriceAlertInput> priceAlertInput() const;
    // For newTradeRecord or editTradeRecord.
    std::optional<TradeRecordEditorInput> tradeRecordEditorInput(SheetKind kind) const;

signals:
    // A trigger was set, reset or given another item.
    void sheetChanged(SheetKind kind);
    void shareStateChanged();
    void stockSearchQueryChanged();

private:
    void setFlag(bool &flag, bool value, SheetKind kind);
    template<typename T>
    void setItem(std::optional<T> &item, std::optional<T> value, SheetKind kind);

    PetStore &m_store;
    bool m_showingPetStore = false;
    bool m_showingShareCard = false;
    bool m_showingAlpacaSettings = false;
    bool m_showingIndexSettings = false;
    bool m_showingTradeRecordEditor = false;
    std::optional<TradeRecord> m_editingTradeRecord;
    std::optional<Position> m_editingPosition;
    std::optional<Position> m_priceAlertEditingPosition;
    bool m_shareShowsProfitAmount = false;
    bool m_shareIncludePositions = false;
    QString m_shareFeedback;
    QString m_stockSearchQuery;
};
