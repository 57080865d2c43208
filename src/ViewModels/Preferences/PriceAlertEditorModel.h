#pragma once

#include "ViewModels/Preferences/PriceRangeSliderModel.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"

#include <QString>

#include <optional>

// The price-alert editor without its widgets: the band being edited around a
// position's latest price, its step and slider range, and when it may be
// saved. Nothing here touches the store; the editor hands the band to its
// presenter on save.
namespace PriceAlertEditorModel {

// The price step for a latest price: 0.001 below 1, 0.01 below 10, 0.05
// below 100, 0.1 below 1000, else 1 (a price under 0.001 counts as 0.001).
double priceStep(double currentPrice);
// value snapped to the step (a half away from zero), never below one step.
double snapped(double value, double step);

struct Band {
    double lower = 0;
    double upper = 0;
};
// The proposal: 3 % either side of the latest price, snapped.
Band proposedBand(double currentPrice, double step);
// The slider's range: from max(step, min(0.8 p, 0.9 × lower)) to at least ten
// steps above that and at least max(1.2 p, 1.1 × upper).
PriceRangeSliderModel::Range sliderRange(double currentPrice, double step, Band band);

// A price at or below 0, or a lower price not below the upper one.
bool isBandInvalid(Band band);
// Also refused without a latest price above 0.
bool canSave(double currentPrice, Band band);

// "2500.0", "12.34", "0.500": one, two or three decimals by size.
QString formattedPrice(double value);
// "贵州茅台 · SH600519", or "… · 未设置代码".
QString positionLine(const Position &position);
// A price box's text: up to three decimals, no trailing zeros.
QString priceText(double value);
// A typed price, read by the editors' one number rule and kept to three
// decimals as the box shows it; none when the box refuses the text. It may
// lie outside the slider's range: the slider draws it at the nearer end.
std::optional<double> parsePrice(const QString &text);
// Why a price box refuses its text: "请输入价格" when blank, else why it is
// no price (not a number, negative, outside what any security is priced
// at); none when parsePrice takes it (0 is the band's own warning).
std::optional<QString> priceRefusal(const QString &text);

// One open editor: its inputs, fixed when it opens, and the band and switch
// being edited.
class Draft {
public:
    Draft(double currentPrice, const std::optional<PriceAlertRule> &existingRule);

    double currentPrice() const { return m_currentPrice; }
    double step() const { return m_step; }
    PriceRangeSliderModel::Range range() const { return m_range; }
    bool hasExistingRule() const { return m_hasExistingRule; }

    Band band() const { return m_band; }
    bool isEnabled() const { return m_isEnabled; }
    void setLower(double price) { m_band.lower = price; }
    void setUpper(double price) { m_band.upper = price; }
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    // Back to the ±3 % proposal; the switch and the slider's range stay.
    void resetBand() { m_band = proposedBand(m_currentPrice, m_step); }

    bool showsWarning() const { return isBandInvalid(m_band); }
    bool canSave() const { return PriceAlertEditorModel::canSave(m_currentPrice, m_band); }

private:
    double m_currentPrice;
    double m_step;
    Band m_band;
    bool m_isEnabled;
    bool m_hasExistingRule;
    PriceRangeSliderModel::Range m_range;
};

} // namespace PriceAlertEditorModel
