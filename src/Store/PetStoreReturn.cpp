#include "Store/PetStore.h"

#include "Store/ReturnDisplay.h"

#include <algorithm>

namespace Keys = SettingsKeys;

PositionAccountingContext PetStore::positionAccountingContext() const
{
    return PositionAccountingContext{m_positions, m_positionMarkets, m_currencyRates, m_includeUSInReturn};
}

std::optional<Position> PetStore::selectedReturnDisplayPosition() const
{
    return ReturnDisplay::selectedPosition(m_positions, m_returnDisplayPositionID);
}

std::optional<double> PetStore::displayableReturn() const
{
    return ReturnDisplay::displayableReturn(m_returnDisplayMode, m_returnDisplayPositionID, positionAccountingContext());
}

double PetStore::displayedReturn() const
{
    return ReturnDisplay::displayedReturn(m_returnDisplayMode, m_returnDisplayPositionID, positionAccountingContext());
}

QString PetStore::returnDisplayLabel() const
{
    return ReturnDisplay::label(m_returnDisplayMode, m_returnDisplayPositionID, m_positions);
}

bool PetStore::isReturnBubbleMarketOpen() const
{
    return ReturnDisplay::isBubbleMarketOpen(m_returnBubbleMarket, Clock::current().now());
}

QString PetStore::returnBubbleMarketStatusText() const
{
    return ReturnDisplay::bubbleMarketStatusText(m_returnBubbleMarket, Clock::current().now());
}

void PetStore::setReturnDisplayMode(ReturnDisplayMode mode)
{
    if (mode == ReturnDisplayMode::selectedPosition) {
        if (m_positions.isEmpty()) {
            assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
            setReturnDisplayPositionID(std::nullopt);
            savePreferences();
            return;
        }
        if (!selectedReturnDisplayPosition())
            setReturnDisplayPositionID(m_positions.first().id);
    }
    assignReturnDisplayMode(mode);
    savePreferences();
}

void PetStore::setReturnDisplayPosition(const QUuid &id)
{
    const bool held = std::any_of(m_positions.cbegin(), m_positions.cend(),
                                  [&](const Position &position) { return position.id == id; });
    if (!held)
        return;
    setReturnDisplayPositionID(id);
    assignReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    savePreferences();
}

void PetStore::reconcileReturnDisplaySelectionAfterPositionsChange()
{
    if (m_returnDisplayMode != ReturnDisplayMode::selectedPosition || selectedReturnDisplayPosition())
        return;
    assignReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
    setReturnDisplayPositionID(std::nullopt);
    m_settings.setString(Keys::returnDisplayMode, Enum::rawValue(m_returnDisplayMode));
    m_settings.remove(Keys::returnDisplayPositionID);
    commitSettings();
}

PositionCurrency PetStore::currency(const Position &position) const
{
    return PositionAccounting::currency(position);
}

double PetStore::exchangeRateToCNY(const Position &position) const
{
    return PositionAccounting::exchangeRateToCNY(position, positionAccountingContext());
}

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
