/*
 * Supplies the sheet's small display and number rules, and delays stock searches until typing
 * pauses. Typed queries wait on one timer held in m_pending, then go to the store's market; Return
 * skips the wait. Each change of that timer goes through setPending, which keeps pendingChanged in
 * step.
 */
#include "ViewModels/Editors/PositionsEditor.h"

#include "Store/PetStore.h"

namespace PositionsEditor {

bool isBlank(const QString &query)
{
    return query.trimmed().isEmpty();
}

int listHeight(const QString &query, bool hasImportedRows)
{
    // Imported rows and a typed query each lower the height: 166 with neither, 52 with both.
    if (isBlank(query))
        return hasImportedRows ? 72 : 166;
    return hasImportedRows ? 52 : 72;
}

SearchFieldAccessory searchFieldAccessory(bool isSearchingStocks, const QString &query)
{
    if (isSearchingStocks)
        return SearchFieldAccessory::spinner;
    // Tests the raw text, so a query of spaces still gets its clear button although isBlank calls
    // it blank.
    return query.isEmpty() ? SearchFieldAccessory::none : SearchFieldAccessory::clearButton;
}

NumberFieldRule valueRule()
{
    return {4, NumberRange::amount()};
}

NumberFieldRule changeRule()
{
    return {2, NumberRange::changePercent()};
}

Position withTypedSymbol(Position position, const QString &typed)
{
    position.symbol = typed.trimmed();
    return position;
}

} // namespace PositionsEditor

DebouncedStockSearch::DebouncedStockSearch(PetStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

DebouncedStockSearch::~DebouncedStockSearch() = default;

void DebouncedStockSearch::scheduleStockSearch(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        // The timer goes first, so an earlier query cannot start after the search was cleared.
        setPending(nullptr);
        m_store.market().clearStockSearch();
        return;
    }
    setPending(Clock::current().schedule(debounce, [this, trimmed] {
        const QString query = trimmed;
        setPending(nullptr);
        // Not awaited: the store publishes the outcome, and a newer search replaces this one.
        m_store.market().searchStocks(query);
    }));
}

void DebouncedStockSearch::searchNow(const QString &query)
{
    setPending(nullptr);
    m_store.market().searchStocks(query);
}

void DebouncedStockSearch::cancel()
{
    setPending(nullptr);
}

void DebouncedStockSearch::setPending(std::unique_ptr<Clock::Timer> timer)
{
    const bool was = isPending();
    // Dropping the handle stops the timer it replaces.
    m_pending = std::move(timer);
    // Replacing one waiting timer with another emits nothing; only going from none to one, or
    // back, does.
    if (was != isPending())
        emit pendingChanged();
}
