/*
 * Keeps the state that decides which modal sheets one main view shows, and builds the input that
 * some of them open with. Setters compare before they store, so sheetChanged marks a real change,
 * and isPresented(), presented() and dismiss() work from the same triggers. The positions editor
 * is the exception: its flag lives in the store's session, and its change comes back through the
 * signal connected in the constructor. The input builders read the store at each call and hand out
 * callbacks that write back to it.
 */
#include "ViewModels/Shared/MainViewSheets.h"

#include "Store/PetStore.h"

MainViewSheets::MainViewSheets(PetStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // The session's change is passed on as this object's sheetChanged, so a listener needs one
    // signal for all sheets. With `this` as context, Qt drops the connection when this object is
    // destroyed.
    connect(&store.session(), &AppSession::showingEditorChanged, this,
            [this] { emit sheetChanged(SheetKind::positionsEditor); });
}

void MainViewSheets::setFlag(bool &flag, bool value, SheetKind kind)
{
    if (flag == value)
        return;
    flag = value;
    emit sheetChanged(kind);
}

template<typename T>
void MainViewSheets::setItem(std::optional<T> &item, std::optional<T> value, SheetKind kind)
{
    // Two empty optionals compare equal, so dismissing a sheet twice emits once; replacing one
    // item by a different one emits although the sheet stays presented.
    if (item == value)
        return;
    item = std::move(value);
    emit sheetChanged(kind);
}

void MainViewSheets::setShowingPetStore(bool showing)
{
    setFlag(m_showingPetStore, showing, SheetKind::petStore);
}

bool MainViewSheets::showingEditor() const
{
    return m_store.session().showingEditor();
}

void MainViewSheets::setShowingEditor(bool showing)
{
    // Announced back through the store's signal, to every copy alike.
    m_store.session().setShowingEditor(showing);
}

void MainViewSheets::setShowingShareCard(bool showing)
{
    setFlag(m_showingShareCard, showing, SheetKind::shareCard);
}

void MainViewSheets::setShowingAlpacaSettings(bool showing)
{
    setFlag(m_showingAlpacaSettings, showing, SheetKind::alpacaSettings);
}

void MainViewSheets::setShowingIndexSettings(bool showing)
{
    setFlag(m_showingIndexSettings, showing, SheetKind::indexSettings);
}

void MainViewSheets::setShowingTradeRecordEditor(bool showing)
{
    setFlag(m_showingTradeRecordEditor, showing, SheetKind::newTradeRecord);
}

void MainViewSheets::setEditingTradeRecord(std::optional<TradeRecord> record)
{
    setItem(m_editingTradeRecord, std::move(record), SheetKind::editTradeRecord);
}

void MainViewSheets::setEditingPosition(std::optional<Position> position)
{
    setItem(m_editingPosition, std::move(position), SheetKind::holdingEditor);
}

void MainViewSheets::setPriceAlertEditingPosition(std::optional<Position> position)
{
    setItem(m_priceAlertEditingPosition, std::move(position), SheetKind::priceAlert);
}

bool MainViewSheets::isPresented(SheetKind kind) const
{
    switch (kind) {
    case SheetKind::petStore: return m_showingPetStore;
    case SheetKind::positionsEditor: return showingEditor();
    case SheetKind::shareCard: return m_showingShareCard;
    case SheetKind::alpacaSettings: return m_showingAlpacaSettings;
    case SheetKind::indexSettings: return m_showingIndexSettings;
    case SheetKind::newTradeRecord: return m_showingTradeRecordEditor;
    case SheetKind::editTradeRecord: return m_editingTradeRecord.has_value();
    case SheetKind::holdingEditor: return m_editingPosition.has_value();
    case SheetKind::priceAlert: return m_priceAlertEditingPosition.has_value();
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return false;
}

QList<SheetKind> MainViewSheets::presented() const
{
    QList<SheetKind> out;
    for (SheetKind kind : Enum::allCases<SheetKind>()) {
        if (isPresented(kind))
            out.append(kind);
    }
    return out;
}

void MainViewSheets::dismiss(SheetKind kind)
{
    // Resets go through the setters, so the view hears sheetChanged for its own dismissal too,
    // while a flag or item that is already reset stays silent.
    switch (kind) {
    case SheetKind::petStore: setShowingPetStore(false); break;
    case SheetKind::positionsEditor: setShowingEditor(false); break;
    case SheetKind::shareCard: setShowingShareCard(false); break;
    case SheetKind::alpacaSettings: setShowingAlpacaSettings(false); break;
    case SheetKind::indexSettings: setShowingIndexSettings(false); break;
    case SheetKind::newTradeRecord: setShowingTradeRecordEditor(false); break;
    case SheetKind::editTradeRecord: setEditingTradeRecord(std::nullopt); break;
    case SheetKind::holdingEditor: setEditingPosition(std::nullopt); break;
    case SheetKind::priceAlert: setPriceAlertEditingPosition(std::nullopt); break;
    }
}

void MainViewSheets::setShareShowsProfitAmount(bool shows)
{
    if (m_shareShowsProfitAmount == shows)
        return;
    m_shareShowsProfitAmount = shows;
    emit shareStateChanged();
}

void MainViewSheets::setShareIncludePositions(bool includes)
{
    if (m_shareIncludePositions == includes)
        return;
    m_shareIncludePositions = includes;
    emit shareStateChanged();
}

void MainViewSheets::setShareFeedback(const QString &feedback)
{
    if (m_shareFeedback == feedback)
        return;
    m_shareFeedback = feedback;
    emit shareStateChanged();
}

void MainViewSheets::setStockSearchQuery(const QString &query)
{
    if (m_stockSearchQuery == query)
        return;
    m_stockSearchQuery = query;
    emit stockSearchQueryChanged();
}

void MainViewSheets::openPositionEditor()
{
    // Cleared before the trigger is set, so whoever reacts to the sheet appearing finds no query
    // from the previous search.
    setStockSearchQuery(QString());
    m_store.market().clearStockSearch();
    setShowingEditor(true);
}

void MainViewSheets::openShareCard()
{
    // The trigger comes last, so a listener that builds the poster on sheetChanged already reads
    // the reset switches. If the card is already up, the resets still apply but sheetChanged is
    // not emitted.
    setShareShowsProfitAmount(false);
    setShareIncludePositions(false);
    setShareFeedback(QString());
    setShowingShareCard(true);
}

namespace {

std::optional<double> livePrice(const PetStore &store, const QUuid &id)
{
    const PositionMarkets &markets = store.market().positionMarkets();
    const auto found = markets.constFind(id);
    // currentPrice is itself optional, so no result means either no market entry for this id or an
    // entry without a price.
    return found == markets.cend() ? std::nullopt : found->currentPrice;
}

} // namespace

std::optional<HoldingEditorInput> MainViewSheets::holdingEditorInput() const
{
    if (!m_editingPosition)
        return std::nullopt;
    // The held copy when there is one: the sheet edits what is stored now.
    Position current = *m_editingPosition;
    for (const Position &held : m_store.holdings().positions()) {
        if (held.id == current.id) {
            current = held;
            break;
        }
    }
    // m_store is a reference, so this const method still gets a mutable store. The callback
    // captures that pointer rather than `this`: it does not depend on this object's lifetime, but
    // the store must outlive it.
    PetStore *store = &m_store;
    return HoldingEditorInput{
        current,
        livePrice(m_store, current.id),
        m_store.currency(current),
        m_store.exchangeRateToCNY(current),
        m_store.market().currencyRateUpdatedAt(),
        m_store.preferences().priceColorStyle(),
        [store](const Position &edited) { store->updatePosition(edited); },
    };
}

std::optional<PriceAlertInput> MainViewSheets::priceAlertInput() const
{
    if (!m_priceAlertEditingPosition)
        return std::nullopt;
    const Position &item = *m_priceAlertEditingPosition;
    PetStore *store = &m_store;
    // Copied out because `item` refers into the member, which a dismissal resets while the editor
    // may still hold these callbacks.
    const QUuid id = item.id;
    return PriceAlertInput{
        item,
        livePrice(m_store, item.id).value_or(0),
        m_store.priceAlert(item.id),
        m_store.preferences().priceColorStyle(),
        [store, id](double lower, double upper, bool enabled) { store->setPriceAlert(id, lower, upper, enabled); },
        [store, id] { store->removePriceAlert(id); },
    };
}

std::optional<TradeRecordEditorInput> MainViewSheets::tradeRecordEditorInput(SheetKind kind) const
{
    PetStore *store = &m_store;
    // The empty braces leave record, onSave and onDelete unset; the branches below fill what their
    // kind needs. A new record keeps an empty onDelete, and calling an empty std::function throws,
    // so test it first.
    TradeRecordEditorInput input{m_store.holdings().positions(), m_store.preferences().priceColorStyle(), {}, {}, {}};
    if (kind == SheetKind::newTradeRecord && m_showingTradeRecordEditor) {
        input.onSave = [store](const TradeRecord &record) { store->holdings().addTradeRecord(record); };
        return input;
    }
    if (kind == SheetKind::editTradeRecord && m_editingTradeRecord) {
        // A copy, so the delete callback still names this record after the trigger has been reset.
        const TradeRecord item = *m_editingTradeRecord;
        input.record = item;
        input.onSave = [store](const TradeRecord &record) { store->holdings().updateTradeRecord(record); };
        input.onDelete = [store, item] { store->holdings().deleteTradeRecord(item); };
        return input;
    }
    return std::nullopt;
}
