/*
 * Turns the texts of one holding's editor into live figures, refusals and, in the end, a position
 * to save. The constructor seeds the texts from the position and keeps a copy of them, against
 * which the typed readers tell an untouched field from an edited one. Those readers feed the trade
 * adjustment, whose result drives the worth, the preview and the saved position. Nothing is
 * cached, so every figure follows the current texts and context. Ask canSave before savedPosition,
 * which checks nothing itself.
 */
#include "ViewModels/Editors/PositionHoldingEditor.h"
#include "Foundation/Numbers.h"

#include "ViewModels/Editors/NumberInput.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

HoldingEditorTexts HoldingEditorTexts::seeded(const Position &position)
{
    // The trade's fields keep their defaults, a buy with empty quantity and price, so a fresh
    // editor holds no trade.
    HoldingEditorTexts texts;
    texts.name = position.name;
    texts.symbol = position.symbol.value_or(QString());
    texts.backupValue = position.value > 0 ? NumberInput::inputText(position.value) : QString();
    texts.quantity = NumberInput::inputText(position.quantity);
    texts.costPrice = NumberInput::inputText(position.costPrice);
    return texts;
}

// m_seeded can copy texts because texts is declared before it: members are initialised in the
// order of their declaration, not of this list.
PositionHoldingEditorModel::PositionHoldingEditorModel(const Position &position, const HoldingEditorContext &context)
    : context(context)
    , texts(HoldingEditorTexts::seeded(position))
    , m_position(position)
    , m_seeded(texts)
{
}

QColor PositionHoldingEditorModel::gainColor() const
{
    return PriceColors::gainColor(context.colorStyle);
}

QString PositionHoldingEditorModel::currencyCode() const
{
    return Enum::rawValue(context.currency);
}

QString PositionHoldingEditorModel::subtitle() const
{
    return u"仅修改当前股票，"_s + currencyCode() + u" 原币记录会自动折算为人民币市值"_s;
}

QString PositionHoldingEditorModel::costPriceTitle() const
{
    return u"均价成本 "_s + currencyCode();
}

QString PositionHoldingEditorModel::backupValueTitle() const
{
    return u"备用市值 "_s + currencyCode();
}

QString PositionHoldingEditorModel::tradePriceTitle() const
{
    return u"成交价 "_s + currencyCode();
}

QString PositionHoldingEditorModel::tradeQuantityPlaceholder()
{
    return u"不加减仓时留空"_s;
}

QString PositionHoldingEditorModel::tradePricePlaceholder() const
{
    return texts.adjustmentKind == HoldingAdjustmentKind::add ? u"加仓必填"_s : u"减仓可留空"_s;
}

std::optional<double> PositionHoldingEditorModel::typedQuantity() const
{
    // A stored 1.23456 is seeded as "1.2346"; while that text stands, or is typed again, the
    // stored 1.23456 comes back unrounded. An edited text that gives no number above zero gives
    // none.
    if (texts.quantity == m_seeded.quantity)
        return m_position.quantity;
    return NumberInput::number(texts.quantity);
}

std::optional<double> PositionHoldingEditorModel::typedCostPrice() const
{
    if (texts.costPrice == m_seeded.costPrice)
        return m_position.costPrice;
    return NumberInput::number(texts.costPrice);
}

double PositionHoldingEditorModel::typedBackupValue() const
{
    // A stored value not above zero seeds an empty field, and while the field stays empty that
    // stored value is returned as it is, so adjustedNativeValue has to clamp it.
    if (texts.backupValue == m_seeded.backupValue)
        return m_position.value;
    return NumberInput::number(texts.backupValue).value_or(0);
}

HoldingAdjustment::AdjustedHolding PositionHoldingEditorModel::adjustedHolding() const
{
    // Quantity and cost go in already read, the trade's quantity and price as raw text. The braces
    // are filled by position, so keep this order.
    return HoldingAdjustment::adjustedHolding(
        {typedQuantity(), typedCostPrice(), texts.adjustmentKind, texts.adjustmentQuantity, texts.adjustmentPrice});
}

double PositionHoldingEditorModel::adjustedNativeValue() const
{
    // With 150 held after the trade and a price of 10 the worth is 1500, whatever the backup value
    // says; without a quote the backup value stands in.
    const std::optional<double> quantity = adjustedHolding().quantity;
    if (quantity && *quantity > 0 && context.currentPrice && *context.currentPrice > 0)
        return *quantity * *context.currentPrice;
    // A stored backup value that is not above zero shows as an empty field: no value.
    return std::max(0.0, typedBackupValue());
}

double PositionHoldingEditorModel::adjustedCNYValue() const
{
    // The rate is applied to yuan holdings too, so it must be 1 for them. A worth of 1500 at a
    // rate of 7.2 gives 10800, shown as "¥1.08万".
    return adjustedNativeValue() * context.exchangeRate;
}

QString PositionHoldingEditorModel::latestPriceText() const
{
    return context.currentPrice ? HoldingAdjustment::formatNumber(*context.currentPrice) : u"--"_s;
}

QString PositionHoldingEditorModel::nativeValueText() const
{
    return formatCompact(adjustedNativeValue());
}

QString PositionHoldingEditorModel::cnyValueText() const
{
    return formatCNY(adjustedCNYValue());
}

QString PositionHoldingEditorModel::rateText() const
{
    if (context.currency == PositionCurrency::cny)
        return u"CNY 持仓无需汇率折算"_s;
    return u"1 "_s + currencyCode() + u" ≈ "_s + HoldingAdjustment::formatNumber(context.exchangeRate)
        + u" CNY · 近24小时均值"_s;
}

QString PositionHoldingEditorModel::rateUpdatedText() const
{
    if (context.currency == PositionCurrency::cny)
        return {};
    if (!context.exchangeRateUpdatedAt)
        return u"使用本地默认/缓存"_s;
    return context.exchangeRateUpdatedAt->toLocalTime().toString(u"MM-dd HH:mm"_s) + u" 更新"_s;
}

QString PositionHoldingEditorModel::adjustmentPreviewText() const
{
    return HoldingAdjustment::previewText(adjustedHolding(), context.currency);
}

namespace {

// Both isNumberText and canSave go by this table: a number field left out of it is never refused
// and cannot block a save.
constexpr QString HoldingEditorTexts::*numberTexts[] = {&HoldingEditorTexts::quantity, &HoldingEditorTexts::costPrice,
                                                        &HoldingEditorTexts::backupValue,
                                                        &HoldingEditorTexts::adjustmentQuantity,
                                                        &HoldingEditorTexts::adjustmentPrice};

NumberRange rangeOf(QString HoldingEditorTexts::*text)
{
    if (text == &HoldingEditorTexts::costPrice || text == &HoldingEditorTexts::adjustmentPrice)
        return NumberRange::price();
    if (text == &HoldingEditorTexts::backupValue)
        return NumberRange::amount();
    // Both quantities, held and traded, end here, and so would a new field not named above.
    return NumberRange::quantity();
}

} // namespace

bool PositionHoldingEditorModel::isNumberText(QString HoldingEditorTexts::*text)
{
    return std::find(std::begin(numberTexts), std::end(numberTexts), text) != std::end(numberTexts);
}

// Checks the field's own text first, then how it fits the other fields, so a malformed text is
// reported as such before any rule about the trade.
std::optional<QString> PositionHoldingEditorModel::refusal(QString HoldingEditorTexts::*text) const
{
    if (!isNumberText(text))
        return std::nullopt;
    if (std::optional<QString> refused = NumberInput::refusal(texts.*text, rangeOf(text)))
        return refused;
    // NumberInput::number gives none for zero as well as for blank, while the range check lets
    // zero pass. A typed "0" therefore counts as a missing quantity or price in the rules below.
    const std::optional<double> tradeQuantity = NumberInput::number(texts.adjustmentQuantity);
    const std::optional<double> tradePrice = NumberInput::number(texts.adjustmentPrice);
    if (text == &HoldingEditorTexts::adjustmentQuantity) {
        // A price alone is a trade half typed: saving would drop it unsaid.
        if (!tradeQuantity && tradePrice)
            return u"请填写本次数量"_s;
        // A sell of more than is held would clear the holding as if all of it were sold.
        const double held = typedQuantity().value_or(0);
        // Held is the quantity field as it reads now, before the trade. With 100 held, selling 100
        // passes and 150 is refused; with no readable quantity held is 0, so any sell is refused.
        if (texts.adjustmentKind == HoldingAdjustmentKind::reduce && tradeQuantity && *tradeQuantity > held)
            return u"超过持有数量 "_s + Numbers::decimal(held, 4);
    }
    // A buy's price makes the new average cost; without it the buy cannot apply.
    if (text == &HoldingEditorTexts::adjustmentPrice && texts.adjustmentKind == HoldingAdjustmentKind::add
        && tradeQuantity && !tradePrice)
        return u"加仓需填写成交价"_s;
    return std::nullopt;
}

bool PositionHoldingEditorModel::canSave() const
{
    if (texts.name.trimmed().isEmpty())
        return false;
    // A blank number field is not refused by itself, so emptying the cost or the quantity does not
    // stop a save.
    return std::none_of(std::begin(numberTexts), std::end(numberTexts),
                        [this](QString HoldingEditorTexts::*text) { return refusal(text).has_value(); });
}

Position PositionHoldingEditorModel::savedPosition() const
{
    const HoldingAdjustment::AdjustedHolding adjusted = adjustedHolding();
    // Starting from a copy carries over whatever the editor has no field for.
    Position saved = m_position;
    saved.name = texts.name.trimmed();
    const QString symbol = texts.symbol.trimmed();
    // A stored code that is empty or only white space also becomes none here, even if the field
    // was never touched.
    saved.symbol = symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol);
    // The backup value is stored as typed, not the worth computed from quantity and price.
    saved.value = typedBackupValue();
    saved.quantity = adjusted.quantity;
    saved.costPrice = adjusted.cost;
    return saved;
}

QString PositionHoldingEditorModel::formatCompact(double value)
{
    // Infinity would pass the first threshold below and NaN would fail them all, so both are
    // caught here.
    if (!std::isfinite(value))
        return u"--"_s;
    // Each test is only a lower bound, so the larger unit must come first: 1'500'000 gives
    // "1.50M", but would give "1500.00K" the other way round.
    if (value >= 1'000'000)
        return Numbers::fixed(value / 1'000'000, 2) + u'M';
    if (value >= 1'000)
        return Numbers::fixed(value / 1'000, 2) + u'K';
    return HoldingAdjustment::formatNumber(value);
}

QString PositionHoldingEditorModel::formatCNY(double value)
{
    if (!std::isfinite(value))
        return u"--"_s;
    // The same descending order as in formatCompact: 120'000'000 gives "¥1.20亿", 14'400 gives
    // "¥1.44万", and smaller sums show no decimals.
    if (value >= 100'000'000)
        return u"¥"_s + Numbers::fixed(value / 100'000'000, 2) + u"亿"_s;
    if (value >= 10'000)
        return u"¥"_s + Numbers::fixed(value / 10'000, 2) + u"万"_s;
    return u"¥"_s + Numbers::fixed(value, 0);
}
