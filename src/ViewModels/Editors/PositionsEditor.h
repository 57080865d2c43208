#pragma once

#include "Foundation/Clock.h"
#include "ViewModels/Editors/NumberInput.h"
#include "Models/Position.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class PetStore;

// The rules of the positions editor sheet: the rows that edit the holdings in
// place, the search block above them, and its texts and sizes.
namespace PositionsEditor {

inline constexpr QSize sheetSize{680, 620};
// After opening, the search field takes focus this much later.
inline constexpr std::chrono::milliseconds searchFocusDelay{350};

// Trimmed of white space and line breaks, nothing is left.
bool isBlank(const QString &query);

// The least height of the positions list: less while search results or
// imported rows take room above it. The list takes whatever room the sheet
// has beyond it, so no empty band stays below its last row.
int listHeight(const QString &query, bool hasImportedRows);

// What stands at the end of the search field.
enum class SearchFieldAccessory { none, spinner, clearButton };
SearchFieldAccessory searchFieldAccessory(bool isSearchingStocks, const QString &query);

// How the rows show and read their two always-present numbers: the fallback
// value (zero or more, up to four decimals) and the day change in percent
// (any sign, two decimals).
NumberFieldRule valueRule();
NumberFieldRule changeRule();

// The position after one field of its row was edited: the code is what was
// typed, trimmed (the store then lower-cases its market prefix); an emptied
// code field stores an empty code, never none.
Position withTypedSymbol(Position position, const QString &typed);

} // namespace PositionsEditor

// The editor's search as the user types: each change restarts a short wait,
// and only a query that stood still for it is searched; Return searches at
// once. At most one search is pending. The store performs and publishes it.
class DebouncedStockSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce{280};

    explicit DebouncedStockSearch(PetStore &store, QObject *parent = nullptr);
    ~DebouncedStockSearch() override;

    // The search field's text changed: a blank query clears the search at once.
    void scheduleStockSearch(const QString &query);
    // Return in the search field: the query as typed, at once (the store trims it).
    void searchNow(const QString &query);
    // Drops the pending search, if any (the sheet is closing).
    void cancel();
    // A query is waiting out the debounce.
    bool isPending() const { return m_pending != nullptr; }

signals:
    void pendingChanged();

private:
    void setPending(std::unique_ptr<Clock::Timer> timer);

    PetStore &m_store;
    std::unique_ptr<Clock::Timer> m_pending;
};
