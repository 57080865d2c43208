#pragma once

#include "ViewModels/Editors/HoldingAdjustment.h"
#include "Models/Currency.h"
#include "Models/Position.h"
#include "Models/PriceColorStyle.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// What the caller hands the holding editor besides the position, read afresh
// whenever it redraws: the quote and the exchange rate of the holding's
// currency, and the user's colours.
struct HoldingEditorContext {
    std::optional<double> currentPrice; // in the holding's currency; none without a quote
    PositionCurrency currency = PositionCurrency::cny;
    double exchangeRate = 1;            // yuan per unit of `currency`
    std::optional<QDateTime> exchangeRateUpdatedAt;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;

    bool operator==(const HoldingEditorContext &other) const = default;
};

// Everything the editor's fields show, as the user typed it.
struct HoldingEditorTexts {
    QString name;
    QString symbol;
    QString backupValue;
    QString quantity;
    QString costPrice;
    HoldingAdjustmentKind adjustmentKind = HoldingAdjustmentKind::add;
    QString adjustmentQuantity;
    QString adjustmentPrice;

    bool operator==(const HoldingEditorTexts &other) const = default;

    // The fields of a freshly opened editor.
    static HoldingEditorTexts seeded(const Position &position);
};

// The single-holding editor: edits one position's name, code, quantity,
// cost and backup value, shows its worth now in its own currency and in
// yuan, and applies one pending buy or sell on save. Every figure is computed
// from the current texts, so it follows each keystroke.
class PositionHoldingEditorModel {
public:
    PositionHoldingEditorModel(const Position &position, const HoldingEditorContext &context);

    const Position &position() const { return m_position; }
    // The caller's inputs; they change without touching the texts.
    HoldingEditorContext context;
    HoldingEditorTexts texts;
    const HoldingEditorTexts &seededTexts() const { return m_seeded; }

    QColor gainColor() const;
    QString currencyCode() const;
    QString subtitle() const;
    QString costPriceTitle() const;
    QString backupValueTitle() const;
    QString tradePriceTitle() const;
    // What the trade's fields ask for while empty: the quantity only when there
    // is a trade, the price for every buy (a sell may leave it out).
    static QString tradeQuantityPlaceholder();
    QString tradePricePlaceholder() const;

    // The figures the fields stand for. A numeric field whose text is still
    // what it was opened with stands for the stored number itself, so a save
    // that leaves it alone neither rounds it to four decimals nor clears it.
    std::optional<double> typedQuantity() const;
    std::optional<double> typedCostPrice() const;
    // 0 when the field gives nothing.
    double typedBackupValue() const;

    HoldingAdjustment::AdjustedHolding adjustedHolding() const;
    // Quantity after the trade × the latest price when both are above zero,
    // else the backup value (0 when none); the cost never enters it.
    double adjustedNativeValue() const;
    double adjustedCNYValue() const;

    QString latestPriceText() const;
    QString nativeValueText() const;
    QString cnyValueText() const;
    QString rateText() const;
    // Empty for a yuan holding; the rates' time in local time, or a note that
    // the built-in or cached rates are used.
    QString rateUpdatedText() const;
    QString adjustmentPreviewText() const;

    // Whether a text of the editor is a number field's (quantity, cost,
    // backup value, the trade's quantity and price).
    static bool isNumberText(QString HoldingEditorTexts::*text);
    // Why a number field's text is refused (NumberInput::refusal in the
    // field's range, a sell of more than is held, a buy without its price or
    // a trade price without its quantity); none for a text it takes, or one
    // that is no number field's.
    std::optional<QString> refusal(QString HoldingEditorTexts::*text) const;

    // A name that is more than white space, and no number field refused: a
    // stored figure is never replaced by a text that gives no number.
    bool canSave() const;
    // The position a save hands over: id and change as opened, texts trimmed,
    // a blank code as none, the trade applied.
    Position savedPosition() const;

    // "1.50M", "2.00K", else formatNumber; "¥1.20亿", "¥1.44万", "¥950".
    static QString formatCompact(double value);
    static QString formatCNY(double value);

private:
    Position m_position;
    HoldingEditorTexts m_seeded;
};
