/*
 * Answers questions about the value and return of the holdings, and keeps the choice of which
 * return is displayed. The figures are not stored here: a getter gathers the current inputs into a
 * context and passes it to PositionAccounting or ReturnDisplay. The display choice lives in two
 * preferences, a mode and a position ID, which have to agree, so the setters adjust both where
 * needed before saving. After the holdings change, the reconcile step brings a broken choice back
 * to the total.
 */
#include "Store/PetStore.h"

#include "Store/ReturnDisplay.h"

#include <algorithm>

namespace Keys = SettingsKeys;

PositionAccountingContext PetStore::positionAccountingContext() const
{
    // Gathered anew at each call, so a figure follows the holdings, quotes, rates and US setting
    // of that moment.
    return PositionAccountingContext{m_holdings->positions(), m_market->positionMarkets(), m_market->currencyRates(),
                                     m_preferences->includeUSInReturn()};
}

std::optional<Position> PetStore::selectedReturnDisplayPosition() const
{
    return ReturnDisplay::selectedPosition(m_holdings->positions(), m_preferences->returnDisplayPositionID());
}

std::optional<double> PetStore::displayableReturn() const
{
    return ReturnDisplay::displayableReturn(m_preferences->returnDisplayMode(), m_preferences->returnDisplayPositionID(),
                                            positionAccountingContext());
}

double PetStore::displayedReturn() const
{
    return ReturnDisplay::displayedReturn(m_preferences->returnDisplayMode(), m_preferences->returnDisplayPositionID(),
                                          positionAccountingContext());
}

QString PetStore::returnDisplayLabel() const
{
    return ReturnDisplay::label(m_preferences->returnDisplayMode(), m_preferences->returnDisplayPositionID(),
                                m_holdings->positions());
}

bool PetStore::isReturnBubbleMarketOpen() const
{
    return ReturnDisplay::isBubbleMarketOpen(m_preferences->returnBubbleMarket(), Clock::current().now());
}

QString PetStore::returnBubbleMarketStatusText() const
{
    return ReturnDisplay::bubbleMarketStatusText(m_preferences->returnBubbleMarket(), Clock::current().now());
}

// Selected-position mode needs a holding to point at. With nothing held the total is chosen
// instead and the ID cleared. Otherwise a selection that still resolves is kept, and one that does
// not becomes the first holding: with A and B held and the ID of a removed C, A is selected.
void PetStore::setReturnDisplayMode(ReturnDisplayMode mode)
{
    const QList<Position> &held = m_holdings->positions();
    if (mode == ReturnDisplayMode::selectedPosition) {
        if (held.isEmpty()) {
            m_preferences->assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
            m_preferences->setReturnDisplayPositionID(std::nullopt);
            savePreferences();
            return;
        }
        // An assignment announces its change at once, so the ID is put right before the mode. The
        // other way round, listeners would hear of selected-position mode while the ID still
        // resolves to nothing.
        if (!selectedReturnDisplayPosition())
            m_preferences->setReturnDisplayPositionID(held.first().id);
    }
    m_preferences->assignReturnDisplayMode(mode);
    savePreferences();
}

void PetStore::setReturnDisplayPosition(QUuid id)
{
    const QList<Position> &held = m_holdings->positions();
    const bool isHeld = std::any_of(held.cbegin(), held.cend(), [&](const Position &position) { return position.id == id; });
    // An ID that is not held changes neither preference and saves nothing.
    if (!isHeld)
        return;
    m_preferences->setReturnDisplayPositionID(id);
    m_preferences->assignReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    savePreferences();
}

// Acts only when the mode depends on a selection that no longer resolves. A stale ID under another
// mode is left alone, because setReturnDisplayMode() replaces it when that mode is next chosen.
void PetStore::reconcileReturnDisplaySelectionAfterPositionsChange()
{
    if (m_preferences->returnDisplayMode() != ReturnDisplayMode::selectedPosition || selectedReturnDisplayPosition())
        return;
    m_preferences->assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
    m_preferences->setReturnDisplayPositionID(std::nullopt);
    m_preferences->saveOnly({&Keys::returnDisplayMode, &Keys::returnDisplayPositionID});
}

PositionCurrency PetStore::currency(const Position &position) const
{
    return PositionAccounting::currency(position);
}

double PetStore::exchangeRateToCNY(const Position &position) const
{
    return PositionAccounting::exchangeRateToCNY(position, positionAccountingContext());
}

// Each per-position getter builds its own context, so a loop over many holdings gathers the same
// inputs again for every one.
double PetStore::currentNativeValue(const Position &position) const
{
    return PositionAccounting::currentNativeValue(position, positionAccountingContext());
}

double PetStore::currentValue(const Position &position) const
{
    return PositionAccounting::currentValue(position, positionAccountingContext());
}

std::optional<PositionAccounting::ProfitLoss> PetStore::unrealizedProfitLoss(const Position &position) const
{
    return PositionAccounting::unrealizedProfitLoss(position, positionAccountingContext());
}

double PetStore::todayChange(const Position &position) const
{
    return PositionAccounting::todayChange(position, positionAccountingContext());
}

// The optional keeps a missing figure apart from a real 0, which todayChange() cannot express.
std::optional<double> PetStore::displayableTodayChange(const Position &position) const
{
    return PositionAccounting::displayableTodayChange(position, positionAccountingContext());
}

double PetStore::totalReturn() const
{
    return PositionAccounting::totalReturn(positionAccountingContext());
}

std::optional<double> PetStore::displayableTotalReturn() const
{
    return PositionAccounting::displayableTotalReturn(positionAccountingContext());
}

double PetStore::totalPositionValue() const
{
    return PositionAccounting::totalPositionValue(positionAccountingContext());
}

QList<Position> PetStore::returnPositions() const
{
    return PositionAccounting::returnPositions(positionAccountingContext());
}

double PetStore::estimatedDayProfit() const
{
    return PositionAccounting::estimatedDayProfit(positionAccountingContext());
}
