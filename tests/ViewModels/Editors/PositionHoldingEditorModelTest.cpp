/*
 * Checks the model of an editor for one holding, from a stored position and its market context to
 * the texts on screen and back to a position to save. The tests write straight into model.texts or
 * model.context and then ask for a label, a refusal or savedPosition(), which work from what
 * stands there at that moment. Saving leaves the model itself as it was.
 */
#include "ViewModels/Editors/PositionHoldingEditor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

Position stock(double value, std::optional<double> quantity = std::nullopt, std::optional<double> cost = std::nullopt,
               std::optional<QString> symbol = u"sh600519"_s)
{
    Position position;
    position.name = u"贵州茅台"_s;
    position.symbol = std::move(symbol);
    position.value = value;
    // The editor texts used here have no entry for this figure, so a save must carry it through
    // unchanged.
    position.change = 1.25;
    position.quantity = quantity;
    position.costPrice = cost;
    return position;
}

// The first argument is the latest price and the second the exchange rate, so usd(10) means a
// quote of 10 at a rate of 7.2.
HoldingEditorContext usd(std::optional<double> price = std::nullopt, double rate = 7.2)
{
    return {price, PositionCurrency::usd, rate, std::nullopt, PriceColorStyle::redUpGreenDown};
}

} // namespace

// Figures a field cannot show open as an empty text: a value of 0 or -3, a quantity of 0, a cost
// of -1. A cost of 0.00004 is above zero and shows as 0.
TEST(PositionHoldingEditorModel, opensWithTheStoredFigures)
{
    const struct {
        const char *name;
        Position position;
        HoldingEditorTexts expected;
    } cases[] = {
        {"nothing stored", stock(0), {u"贵州茅台"_s, u"sh600519"_s, u""_s, u""_s, u""_s}},
        {"figures", stock(5000, 1234.5, 0.00004), {u"贵州茅台"_s, u"sh600519"_s, u"5000"_s, u"1234.5"_s, u"0"_s}},
        {"no code", stock(-3, 0, -1, std::nullopt), {u"贵州茅台"_s, u""_s, u""_s, u""_s, u""_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PositionHoldingEditorModel model(c.position, usd());
        EXPECT_EQ(model.texts, c.expected);
        EXPECT_EQ(model.texts.adjustmentKind, HoldingAdjustmentKind::add);
    }
}

// Reading these texts back would damage the position: 1234.567891 shows only four decimals and -3
// shows as nothing. Untouched fields must return the stored number, and the latest price of 10
// must not put quantity times price into the saved value.
TEST(PositionHoldingEditorModel, savingUntouchedFieldsKeepsTheStoredNumbers)
{
    const struct {
        const char *name;
        Position position;
    } cases[] = {
        {"nothing stored", stock(0)},
        {"more than four decimals", stock(1234.567891, 1234.56789, 0.00004)},
        {"figures a field cannot show", stock(-3, 0, -1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PositionHoldingEditorModel model(c.position, usd(10));
        EXPECT_EQ(model.savedPosition(), c.position);
    }
}

TEST(PositionHoldingEditorModel, savingReadsWhatWasTyped)
{
    PositionHoldingEditorModel model(stock(5000, 100, 8.12345), usd());
    model.texts.name = u"  贵州茅台\n"_s;
    model.texts.symbol = u" usAAPL "_s;
    model.texts.backupValue = u"6,000.5"_s;
    model.texts.quantity = u"200"_s;
    Position saved = model.savedPosition();
    EXPECT_EQ(saved.id, model.position().id);
    EXPECT_EQ(saved.change, 1.25);
    EXPECT_EQ(saved.name, u"贵州茅台"_s);
    EXPECT_EQ(saved.symbol, u"usAAPL"_s);
    EXPECT_EQ(saved.value, 6000.5);
    EXPECT_EQ(saved.quantity, 200.0);
    EXPECT_EQ(saved.costPrice, 8.12345) << "the cost field was left alone";

    // Emptied fields do not all end the same way: code and cost become none, but value is not
    // optional and becomes 0. A typed quantity of 0 counts as none.
    model.texts.symbol = u"   "_s;
    model.texts.backupValue = u""_s;
    model.texts.quantity = u"0"_s;
    model.texts.costPrice = u""_s;
    saved = model.savedPosition();
    EXPECT_FALSE(saved.symbol);
    EXPECT_EQ(saved.value, 0);
    EXPECT_FALSE(saved.quantity);
    EXPECT_FALSE(saved.costPrice);

    // Retyping the text a field opened with counts as leaving it.
    model.texts.costPrice = u"8.1235"_s;
    EXPECT_EQ(model.savedPosition().costPrice, 8.12345);
}

// The trade stays out of the result until it has a price: 100 held at the quote of 10 are worth
// 1.00K, and with 100 more 2.00K, still at the quote and not at the 12 paid. The part held without
// a cost does not pull the average down, so it is 12 and not 6.
TEST(PositionHoldingEditorModel, aPendingTradeIsSavedAndValued)
{
    PositionHoldingEditorModel model(stock(0, 100), usd(10));
    model.texts.adjustmentQuantity = u"100"_s;
    EXPECT_EQ(model.savedPosition().quantity, 100.0) << "no price: the holding as typed";
    EXPECT_EQ(model.nativeValueText(), u"1.00K"_s);
    model.texts.adjustmentPrice = u"12"_s;
    EXPECT_EQ(model.nativeValueText(), u"2.00K"_s);
    EXPECT_EQ(model.adjustmentPreviewText(), u"保存后数量 200，均价成本 12 USD"_s);
    const Position saved = model.savedPosition();
    EXPECT_EQ(saved.quantity, 200.0);
    EXPECT_EQ(saved.costPrice, 12.0);

    // The save above changed nothing in the model, so the sell starts from 100 again and ends at
    // zero, which is saved as no quantity and previewed as --.
    model.texts.adjustmentKind = HoldingAdjustmentKind::reduce;
    model.texts.adjustmentQuantity = u"100"_s;
    EXPECT_EQ(model.adjustmentPreviewText(), u"保存后数量 --，均价成本 -- USD"_s);
    EXPECT_FALSE(model.savedPosition().quantity);
}

TEST(PositionHoldingEditorModel, valueBoxes)
{
    const struct {
        const char *name;
        std::optional<double> price;
        const char *quantity;
        const char *backup;
        double rate;
        const char *latest;
        const char *native;
        const char *cny;
    } cases[] = {
        {"quantity × latest price", 10.0, "200", "", 7.2, "10", "2.00K", "¥1.44万"},
        {"no quote: the backup value", std::nullopt, "200", "5,000", 7.2, "--", "5.00K", "¥3.60万"},
        {"no quantity", 10.0, "", "5,000", 1, "10", "5.00K", "¥5000"},
        {"unreadable quantity", 10.0, "abc", "", 1, "10", "0", "¥0"},
        {"a small price", 0.123456789, "", "999.4", 1, "0.123457", "999.4", "¥999"},
        {"price rounding", 999.99999, "", "", 1, "1000", "0", "¥0"},
        {"price with two decimals", 1234.5, "2000", "", 1, "1234.50", "2.47M", "¥246.90万"},
        {"just below a million", 1.0, "999999.999", "", 1, "1", "1000.00K", "¥100.00万"},
        {"a million", 1.0, "1000000", "", 200, "1", "1.00M", "¥2.00亿"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PositionHoldingEditorModel model(stock(0), usd(c.price, c.rate));
        model.texts.quantity = QString::fromUtf8(c.quantity);
        model.texts.backupValue = QString::fromUtf8(c.backup);
        EXPECT_EQ(model.latestPriceText(), QString::fromUtf8(c.latest));
        EXPECT_EQ(model.nativeValueText(), QString::fromUtf8(c.native));
        EXPECT_EQ(model.cnyValueText(), QString::fromUtf8(c.cny));
    }
}

TEST(PositionHoldingEditorModel, labelsFollowTheCurrencyAndTheRates)
{
    PositionHoldingEditorModel model(stock(0), usd());
    EXPECT_EQ(model.subtitle(), u"仅修改当前股票，USD 原币记录会自动折算为人民币市值"_s);
    EXPECT_EQ(model.costPriceTitle(), u"均价成本 USD"_s);
    EXPECT_EQ(model.backupValueTitle(), u"备用市值 USD"_s);
    EXPECT_EQ(model.tradePriceTitle(), u"成交价 USD"_s);
    EXPECT_EQ(model.rateText(), u"1 USD ≈ 7.2 CNY · 近24小时均值"_s);
    EXPECT_EQ(model.rateUpdatedText(), u"使用本地默认/缓存"_s);
    // Set on an existing model to show that labels are built from the context when asked. The text
    // keeps month, day, hour and minute and drops the year and seconds.
    model.context.exchangeRateUpdatedAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30));
    EXPECT_EQ(model.rateUpdatedText(), u"03-05 14:07 更新"_s);
    EXPECT_EQ(model.gainColor(), QColor::fromRgbF(1.0f, 0.28f, 0.30f));
    model.context.colorStyle = PriceColorStyle::greenUpRedDown;
    EXPECT_EQ(model.gainColor(), QColor::fromRgbF(0.20f, 1.0f, 0.56f));

    // The update time is still set here, yet a CNY holding shows none because it needs no
    // conversion.
    model.context.currency = PositionCurrency::cny;
    EXPECT_EQ(model.rateText(), u"CNY 持仓无需汇率折算"_s);
    EXPECT_EQ(model.rateUpdatedText(), u""_s);
    model.context.currency = PositionCurrency::hkd;
    model.context.exchangeRate = 0.92;
    EXPECT_EQ(model.rateText(), u"1 HKD ≈ 0.92 CNY · 近24小时均值"_s);
}

TEST(PositionHoldingEditorModel, onlyANameThatIsMoreThanWhiteSpaceCanBeSaved)
{
    PositionHoldingEditorModel model(stock(0), usd());
    EXPECT_TRUE(model.canSave());
    model.texts.name = u" \n\t"_s;
    EXPECT_FALSE(model.canSave());
    model.texts.name = u" 甲 "_s;
    EXPECT_TRUE(model.canSave());
}

TEST(PositionHoldingEditorModel, aNumberFieldThatRefusesItsTextSaysWhyAndBlocksTheSave)
{
    PositionHoldingEditorModel model(stock(5000, 100, 8), usd());
    // How far a number overshoots decides the reason: a cost of 1e999 does not fit in a double,
    // while 1e15 does and meets the price limit of 1亿.
    const struct {
        // A member pointer names the field, so one loop can write the text and ask refusal() about
        // the same field.
        QString HoldingEditorTexts::*field;
        const char *text;
        const char *reason;
    } cases[] = {
        {&HoldingEditorTexts::quantity, "abc", "不是数字"},
        {&HoldingEditorTexts::costPrice, "1e999", "数字超出范围"},
        {&HoldingEditorTexts::backupValue, "-1", "不能为负数"},
        {&HoldingEditorTexts::adjustmentQuantity, "十", "不是数字"},
        {&HoldingEditorTexts::adjustmentPrice, "1e400", "数字超出范围"},
        {&HoldingEditorTexts::costPrice, "1e15", "不能大于 1亿"},
        {&HoldingEditorTexts::quantity, "1e13", "不能大于 1万亿"},
        {&HoldingEditorTexts::backupValue, "1e14", "不能大于 10万亿"},
        {&HoldingEditorTexts::adjustmentPrice, "０.００００５", "不能小于 0.0001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString before = model.texts.*c.field;
        model.texts.*c.field = QString::fromUtf8(c.text);
        EXPECT_EQ(model.refusal(c.field), QString::fromUtf8(c.reason));
        EXPECT_FALSE(model.canSave()) << "the stored figure is never replaced by nothing";
        // Put back before the next row, since one refused field blocks the whole save and would
        // hide whether the next row does so itself.
        model.texts.*c.field = before;
        EXPECT_EQ(model.refusal(c.field), std::nullopt);
        EXPECT_TRUE(model.canSave());
    }
    model.texts.name = u"abc"_s;
    EXPECT_EQ(model.refusal(&HoldingEditorTexts::name), std::nullopt) << "a name is no number";
}

// The limit has no tolerance and includes the holding itself: of 150 held, 150 can be sold and
// 150.0001 cannot.
TEST(PositionHoldingEditorModel, aSellOfMoreThanIsHeldIsRefusedNotAClearedHolding)
{
    PositionHoldingEditorModel model(stock(0, 150, 8), usd());
    model.texts.adjustmentKind = HoldingAdjustmentKind::reduce;
    model.texts.adjustmentPrice = u"9"_s;
    const struct {
        const char *quantity;
        const char *reason; // empty: taken
    } cases[] = {
        {"200", "超过持有数量 150"},
        {"150.0001", "超过持有数量 150"},
        {"150", ""},
        {"１００", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        model.texts.adjustmentQuantity = QString::fromUtf8(c.quantity);
        EXPECT_EQ(model.refusal(&HoldingEditorTexts::adjustmentQuantity).value_or(QString()), QString::fromUtf8(c.reason));
        EXPECT_EQ(model.canSave(), *c.reason == '\0');
    }
    // A buy of the same size is no sell; nor is a sell against a quantity typed larger.
    model.texts.adjustmentQuantity = u"200"_s;
    model.texts.adjustmentKind = HoldingAdjustmentKind::add;
    EXPECT_TRUE(model.canSave());
    model.texts.adjustmentKind = HoldingAdjustmentKind::reduce;
    // The limit follows the quantity in the text field, not the stored 150: with 300 typed, a sell
    // of 200 is taken and leaves 100.
    model.texts.quantity = u"300"_s;
    EXPECT_TRUE(model.canSave());
    EXPECT_EQ(model.savedPosition().quantity, 100);
}

// A buy needs its price for the average: (2000 × 8 + 500 × 13) / 2500 = 9. A sell leaves the cost
// at 8 with or without a price, and selling all 2,000 clears quantity and cost together. A typed 0
// counts as not filled in, and the reason appears on the half that is missing.
TEST(PositionHoldingEditorModel, aSellNeedsNoPriceButABuyDoesAndEachHalfIsAskedFor)
{
    using Kind = HoldingAdjustmentKind;
    const std::optional<double> none;
    const struct {
        const char *name;
        Kind kind;
        const char *quantity;
        const char *price;
        const char *quantityReason; // empty: taken
        const char *priceReason;
        std::optional<double> savedQuantity; // when it can be saved
        std::optional<double> savedCost;
    } cases[] = {
        {"a sell without a price", Kind::reduce, "500", "", "", "", 1500.0, 8.0},
        {"a sell with a price", Kind::reduce, "500", "9", "", "", 1500.0, 8.0},
        {"a sell of all without a price", Kind::reduce, "2,000", "", "", "", none, none},
        {"a buy without a price", Kind::add, "500", "", "", "加仓需填写成交价", none, none},
        {"a buy at a price of zero", Kind::add, "500", "0", "", "加仓需填写成交价", none, none},
        {"a buy with a price", Kind::add, "500", "13", "", "", 2500.0, 9.0},
        {"a price without a quantity", Kind::add, "", "13", "请填写本次数量", "", none, none},
        {"a sell price without a quantity", Kind::reduce, "0", "13", "请填写本次数量", "", none, none},
        {"a price that is no number keeps its own reason", Kind::add, "500", "abc", "", "不是数字", none, none},
        {"no trade", Kind::add, "", "", "", "", 2000.0, 8.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PositionHoldingEditorModel model(stock(0, 2000, 8), usd());
        model.texts.adjustmentKind = c.kind;
        model.texts.adjustmentQuantity = QString::fromUtf8(c.quantity);
        model.texts.adjustmentPrice = QString::fromUtf8(c.price);
        EXPECT_EQ(model.refusal(&HoldingEditorTexts::adjustmentQuantity).value_or(QString()),
                  QString::fromUtf8(c.quantityReason));
        EXPECT_EQ(model.refusal(&HoldingEditorTexts::adjustmentPrice).value_or(QString()),
                  QString::fromUtf8(c.priceReason));
        // The saved figures mean something only for a row without reasons; refused rows carry none
        // there and skip the comparison.
        const bool takes = *c.quantityReason == '\0' && *c.priceReason == '\0';
        EXPECT_EQ(model.canSave(), takes) << "a trade is never dropped unsaid";
        if (takes) {
            EXPECT_EQ(model.savedPosition().quantity, c.savedQuantity);
            EXPECT_EQ(model.savedPosition().costPrice, c.savedCost);
        }
    }
}
