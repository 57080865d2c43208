/*
 * Drives the trade editor's model as the form would: build it for a new or stored record, set its
 * public text fields, then read back what it shows and what it would save. Fields hold raw text,
 * and the numbers, market prefix, cleaned reasons and trimmed note are worked out when a record or
 * a display text is asked for. The date is the exception: it moves at once through the update,
 * shift and select calls, which also keep the year box in step.
 */
#include "ViewModels/Editors/TradeRecordEditor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QTimeZone kShanghai("Asia/Shanghai");
// Fixed moment and zone, passed to each model so that results do not depend on the machine's clock
// or zone. It must stay below kShanghai, because namespace-scope objects in one file are
// initialised in the order they are defined.
const QDateTime kNow = QDateTime(QDate(2025, 3, 7), QTime(9, 30, 15), kShanghai);

TradeRecordEditorModel newEntry(PriceColorStyle style = PriceColorStyle::redUpGreenDown)
{
    return TradeRecordEditorModel({}, style, std::nullopt, kNow, kShanghai);
}

// Still passes kNow as the opening moment, yet the record's own date has to win; a later test
// checks that the saved date equals the stored one.
TradeRecordEditorModel editing(const TradeRecord &record)
{
    return TradeRecordEditorModel({}, PriceColorStyle::redUpGreenDown, record, kNow, kShanghai);
}

// Sets only the general price and leaves buyPrice and sellPrice alone, so the model has to put the
// price into the field of the side named by the type.
TradeRecord stored(TradeRecordType type, double price, double quantity)
{
    TradeRecord record;
    record.date = QDateTime(QDate(2024, 11, 5), QTime(14, 0), kShanghai);
    record.type = type;
    record.name = u"英特尔"_s;
    record.symbol = u"usINTC"_s;
    record.price = price;
    record.quantity = quantity;
    record.amount = price * quantity;
    return record;
}

// A new entry with the texts typed.
TradeRecordEditorModel typed(TradeRecordType type, const QString &buy, const QString &sell, const QString &quantity,
                             const QString &name = u"英特尔"_s)
{
    // The symbol stays empty, so a test that depends on a market or currency has to set it
    // afterwards.
    TradeRecordEditorModel model = newEntry();
    model.type = type;
    model.name = name;
    model.buyPrice = buy;
    model.sellPrice = sell;
    model.quantity = quantity;
    return model;
}

} // namespace

TEST(TradeRecordEditorModel, aNewEntryStartsEmptyAtTheOpeningMoment)
{
    const TradeRecordEditorModel model = newEntry();
    EXPECT_EQ(model.date, kNow);
    EXPECT_EQ(model.dateYearText, u"2025"_s);
    EXPECT_EQ(model.dayText(), u"2025-03-07"_s);
    EXPECT_EQ(model.type, TradeRecordType::buy);
    EXPECT_EQ(model.category, TradeRecordCategory::spot);
    EXPECT_TRUE(model.name.isEmpty() && model.symbol.isEmpty() && model.buyPrice.isEmpty() && model.sellPrice.isEmpty()
                && model.quantity.isEmpty() && model.note.isEmpty());
    EXPECT_TRUE(model.selectedEntryReasons.isEmpty() && model.selectedExitReasons.isEmpty());
    EXPECT_FALSE(model.canSave());
    EXPECT_FALSE(model.referenceProfit());
    EXPECT_EQ(model.title(), u"添加交易记录"_s);
    EXPECT_FALSE(model.showsDeleteAction(true));
}

TEST(TradeRecordEditorModel, anEntryOpensWithItsStoredNumbersExactly)
{
    TradeRecord buy = stored(TradeRecordType::buy, 12.5, 100);
    TradeRecordEditorModel model = editing(buy);
    EXPECT_EQ(model.title(), u"编辑交易记录"_s);
    EXPECT_TRUE(model.showsDeleteAction(true));
    EXPECT_FALSE(model.showsDeleteAction(false));
    // The stored price of 12.5 appears on the buy side because the type is buy; the sell field
    // stays empty instead of showing 0.
    EXPECT_EQ(model.buyPrice, u"12.5"_s);
    EXPECT_EQ(model.sellPrice, u""_s);
    EXPECT_EQ(model.quantity, u"100"_s);

    // Neither rounded to four decimals nor shown as 0.
    TradeRecord fine = stored(TradeRecordType::sell, 1.23456, 0.00004);
    // Four decimals would turn the quantity 0.00004 into 0, and a general number format could
    // write this price as 1e+08. Both have to open as plain digits that read back to the same
    // double.
    fine.buyPrice = 1e8;
    model = editing(fine);
    EXPECT_EQ(model.sellPrice, u"1.23456"_s);
    EXPECT_EQ(model.quantity, u"0.00004"_s);
    EXPECT_EQ(model.buyPrice, u"100000000"_s);
    const auto saved = model.savedRecord();
    // Stops the test here if nothing was saved, since the lines below dereference the optional.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->price, 1.23456);
    EXPECT_EQ(saved->sellPrice, 1.23456);
    EXPECT_EQ(saved->buyPrice, 1e8);
    EXPECT_EQ(saved->quantity, 0.00004);
    EXPECT_EQ(saved->amount, 1.23456 * 0.00004);
}

TEST(TradeRecordEditorModel, anOlderEntryWithReasonsButNoCategoryOpensAsFutures)
{
    struct Case {
        const char *what;
        std::optional<TradeRecordCategory> category;
        std::optional<QStringList> entry, exit;
        TradeRecordCategory opens;
    };
    // Reasons decide the category only when none is stored, and a list holding nothing but blanks
    // counts as no reasons. An explicit spot category wins even when reasons are present.
    const Case cases[] = {
        {"no category, no reasons", std::nullopt, std::nullopt, std::nullopt, TradeRecordCategory::spot},
        {"no category, blank reasons", std::nullopt, QStringList{u" "_s}, QStringList{}, TradeRecordCategory::spot},
        {"no category, entry reasons", std::nullopt, QStringList{u"突破"_s}, std::nullopt, TradeRecordCategory::futures},
        {"no category, exit reasons", std::nullopt, std::nullopt, QStringList{u"均线破位"_s}, TradeRecordCategory::futures},
        {"spot with reasons", TradeRecordCategory::spot, QStringList{u"突破"_s}, std::nullopt, TradeRecordCategory::spot},
    };
    for (const Case &c : cases) {
        TradeRecord record = stored(TradeRecordType::buy, 10, 100);
        record.category = c.category;
        record.entryReasons = c.entry;
        record.exitReasons = c.exit;
        const TradeRecordEditorModel model = editing(record);
        EXPECT_EQ(model.category, c.opens) << c.what;
        const auto saved = model.savedRecord();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->category, c.opens) << c.what;
        // Checked for futures only, because saving as spot drops the reasons.
        if (c.opens == TradeRecordCategory::futures) {
            EXPECT_EQ(saved->entryReasons, c.entry) << c.what << ": the reasons survive a save";
        }
    }
}

TEST(TradeRecordEditorModel, typedNumbersAreReadByOneLocaleFreeRuleThatRefusesTheUnstorable)
{
    // Commas are accepted only as thousands separators: "1,234.5" gives 1234.5 while "1,5" is
    // refused rather than read as 1.5 or 15. Full-width digits and commas follow the same rule, so
    // "1，500" gives 1500. Zero and negatives yield no value, and neither do infinities, NaN,
    // hexadecimal, or 1e16, which a double could hold.
    const std::pair<QString, std::optional<double>> cases[] = {
        {u" 105.45 "_s, 105.45}, {u"1,2,3"_s, std::nullopt}, {u"1,5"_s, std::nullopt}, {u"1,234.5"_s, 1234.5},
        {u"1e3"_s, 1000.0},
        {u"-3"_s, std::nullopt}, {u"0"_s, std::nullopt}, {u""_s, std::nullopt}, {u"12abc"_s, std::nullopt},
        {u"1 234"_s, std::nullopt}, {u"１２"_s, 12.0}, {u"1，500"_s, 1500.0},
        {u"inf"_s, std::nullopt}, {u"Infinity"_s, std::nullopt}, {u"nan"_s, std::nullopt},
        {u"1e400"_s, std::nullopt}, {u"0x10"_s, std::nullopt}, {u"1e16"_s, std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(TradeRecordEditorModel::number(text), value) << text.toStdString();
}

TEST(TradeRecordEditorModel, aSaveNeedsANamePriceQuantityAndAnAmountThatCanBeStored)
{
    using T = TradeRecordType;
    // The price that counts is the one on the chosen side, so a buy at 0 fails even with a sell
    // price of 12. The amount has its own limit on top of the field limits: 1e8 × 1e7 = 1e15 still
    // saves, while 1e8 × 1e8 = 1e16 does not, though each factor is accepted by itself.
    const struct {
        const char *what;
        TradeRecordEditorModel model;
        bool canSave;
    } cases[] = {
        {"complete buy", typed(T::buy, u"10"_s, u""_s, u"100"_s), true},
        {"empty code is fine", typed(T::buy, u"10"_s, u""_s, u"100"_s), true},
        {"the other side's price refused", typed(T::buy, u"10"_s, u"abc"_s, u"100"_s), false},
        {"blank name", typed(T::buy, u"10"_s, u""_s, u"100"_s, u"  \u3000"_s), false},
        {"buy price 0", typed(T::buy, u"0"_s, u"12"_s, u"100"_s), false},
        {"quantity -1", typed(T::buy, u"10"_s, u""_s, u"-1"_s), false},
        {"sell without a sell price", typed(T::sell, u"10"_s, u""_s, u"100"_s), false},
        {"infinite price", typed(T::buy, u"inf"_s, u""_s, u"100"_s), false},
        {"price beyond range", typed(T::buy, u"1e400"_s, u""_s, u"100"_s), false},
        {"product overflows", typed(T::buy, u"1e8"_s, u""_s, u"1e8"_s), false},
        {"product at the limit", typed(T::buy, u"1e8"_s, u""_s, u"1e7"_s), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.model.canSave(), c.canSave) << c.what;
        // canSave and savedRecord have to agree, so that an enabled save is sure to produce a
        // record.
        EXPECT_EQ(c.model.savedRecord().has_value(), c.canSave) << c.what;
    }
}

// Each refused number field says why, and the save stays off while one does.
TEST(TradeRecordEditorModel, aRefusedNumberFieldIsNamedAndKeepsTheSaveOff)
{
    using T = TradeRecordType;
    // Unreadable and too large are separate refusals: 1e15 can be read but exceeds the price limit
    // of 1e8, whereas a seventeen-digit number is already out of range for reading. Quantities
    // have a higher limit of 1e12. Minus zero counts as zero, not as negative. Zero is refused
    // only on the chosen side, since the other price is optional. Several refusals are joined by
    // line breaks in field order.
    const struct {
        const char *what;
        TradeRecordEditorModel model;
        const char *refused; // empty: none
    } cases[] = {
        {"a sell price too large to read", typed(T::buy, u"10"_s, u"99999999999999999"_s, u"100"_s), "卖出价：数字超出范围"},
        {"a sell price beyond any security", typed(T::buy, u"10"_s, u"1e15"_s, u"100"_s), "卖出价：不能大于 1亿"},
        {"a sell price of a trillion", typed(T::sell, u"10"_s, u"1e12"_s, u"100"_s), "卖出价：不能大于 1亿"},
        {"letters", typed(T::buy, u"abc"_s, u""_s, u"100"_s), "买入价：不是数字"},
        {"infinity", typed(T::buy, u"1e999"_s, u""_s, u"100"_s), "买入价：数字超出范围"},
        {"a negative quantity", typed(T::buy, u"10"_s, u""_s, u"-5"_s), "数量：不能为负数"},
        {"a zero price on the chosen side", typed(T::sell, u"10"_s, u"-0"_s, u"100"_s), "卖出价：必须大于 0"},
        {"a zero price on the other side", typed(T::buy, u"10"_s, u"0"_s, u"100"_s), ""},
        {"two at once", typed(T::buy, u"1x"_s, u""_s, u"1e13"_s), "买入价：不是数字\n数量：不能大于 1万亿"},
        {"full width", typed(T::buy, u"１０５．４５"_s, u"１，２００"_s, u"１００"_s), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.model.refusalSummary(), QString::fromUtf8(c.refused));
        if (*c.refused)
            EXPECT_FALSE(c.model.canSave());
        else
            EXPECT_TRUE(c.model.canSave());
    }
    // The type is buy, so the saved price comes from the buy field, while the sell field's grouped
    // "１，２００" is still stored as 1200.
    const TradeRecordEditorModel fullWidth = typed(T::buy, u"１０５．４５"_s, u"１，２００"_s, u"１００"_s);
    ASSERT_TRUE(fullWidth.savedRecord());
    EXPECT_EQ(fullWidth.savedRecord()->sellPrice, 1200);
    EXPECT_EQ(fullWidth.savedRecord()->price, 105.45);
}

TEST(TradeRecordEditorModel, everyRecordItSavesIsStoredAndReadBackUnchanged)
{
    // The journal is written whole: a record that cannot be encoded, or reads
    // back differently, would lose it.
    const TradeRecordEditorModel models[] = {
        typed(TradeRecordType::buy, u"1e8"_s, u"1e8"_s, u"1e7"_s),
        typed(TradeRecordType::sell, u"0.1"_s, u"0.0001"_s, u"1e-300"_s),
        typed(TradeRecordType::buy, u"1,234.5678"_s, u""_s, u"0.00004"_s),
        typed(TradeRecordType::sell, u"3"_s, u"99999999.9999"_s, u"1"_s),
    };
    // The models sit at the edges of what can be saved: the first has an amount of 1e15, and the
    // second one of 0.0001 × 1e-300 = 1e-304, which is tiny but still a nonzero double.
    QList<TradeRecord> journal;
    for (const auto &model : models) {
        const auto saved = model.savedRecord();
        ASSERT_TRUE(saved);
        journal.append(*saved);
    }
    // Decoding is expected to return the store's order, not the order of appending. All four
    // records share the moment kNow, so both sides must also arrange equal dates alike.
    EXPECT_EQ(TradeRecordStore::decode(TradeRecordStore::encode(journal)), TradeRecordStore::sorted(journal));
}

TEST(TradeRecordEditorModel, aBareCodeIsSavedWithItsMarketPrefix)
{
    // Only bare codes of a recognised length gain a prefix: six digits are sorted into sh, sz or
    // bj, and five digits become hk. Four digits, a code that already has a prefix, and letters
    // followed by digits pass through unchanged. Surrounding blanks are removed first.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"600519", u"sh600519"}, {u" 00700 ", u"hk00700"}, {u"830799", u"bj830799"}, {u"000001", u"sz000001"},
        {u"USINTC", u"USINTC"},   {u"sh600519", u"sh600519"}, {u"6005", u"6005"},     {u"rb2505", u"rb2505"},
    };
    for (const auto &[code, saved] : cases) {
        TradeRecordEditorModel model = typed(TradeRecordType::buy, u"10"_s, u"12"_s, u"100"_s);
        model.symbol = QString::fromUtf16(code);
        ASSERT_TRUE(model.savedRecord());
        EXPECT_EQ(model.savedRecord()->symbol, QString::fromUtf16(saved)) << model.symbol.toStdString();
        EXPECT_EQ(model.symbol, QString::fromUtf16(code)) << "the field keeps what is typed";
    }
    // The currency has to come from the completed code, not the typed one: the bare 00700 already
    // shows HKD before anything is saved.
    TradeRecordEditorModel hongKong = typed(TradeRecordType::buy, u"10"_s, u"12"_s, u"100"_s);
    hongKong.symbol = u"00700"_s;
    EXPECT_TRUE(hongKong.profitText().endsWith(u"HKD"_s)) << hongKong.profitText().toStdString();
}

TEST(TradeRecordEditorModel, theSavedRecordTakesEveryFieldFromTheFormAndKeepsTheId)
{
    TradeRecordEditorModel model = typed(TradeRecordType::buy, u"10"_s, u"12"_s, u"100"_s, u"  英特尔 "_s);
    model.symbol = u" USINTC "_s;
    auto saved = model.savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, u"英特尔"_s);
    EXPECT_EQ(saved->symbol, u"USINTC"_s);
    EXPECT_EQ(saved->date, kNow);
    EXPECT_EQ(saved->category, TradeRecordCategory::spot);
    EXPECT_EQ(saved->price, 10.0);
    EXPECT_EQ(saved->buyPrice, 10.0);
    EXPECT_EQ(saved->sellPrice, 12.0);
    EXPECT_EQ(saved->quantity, 100.0);
    EXPECT_EQ(saved->amount, 1000.0);
    EXPECT_EQ(model.referenceProfit(), 200.0);
    // Each call on a new entry makes another id, so code that needs one identity must keep a
    // single result instead of calling savedRecord again.
    EXPECT_NE(saved->id, model.savedRecord()->id) << "a new entry gets a fresh id";

    // A sell price of 0 or unreadable text is left out.
    for (const QString &sell : {u"0"_s, u"abc"_s}) {
        model.sellPrice = sell;
        EXPECT_FALSE(model.savedRecord()->sellPrice) << sell.toStdString();
    }

    TradeRecord record = stored(TradeRecordType::buy, 10, 100);
    TradeRecordEditorModel edit = editing(record);
    // Changing the side moves the saved price to the sell field's 8 but keeps the buy price of 10
    // beside it. The reference profit is (8 − 10) × 100 = −200 and stays the same when the side is
    // switched back.
    edit.type = TradeRecordType::sell;
    edit.sellPrice = u"8"_s;
    saved = edit.savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, record.id);
    EXPECT_EQ(saved->date, record.date);
    EXPECT_EQ(saved->price, 8.0);
    EXPECT_EQ(saved->buyPrice, 10.0);
    EXPECT_EQ(edit.referenceProfit(), -200.0);
    edit.type = TradeRecordType::buy;
    EXPECT_EQ(edit.referenceProfit(), -200.0) << "the side plays no part";
}

TEST(TradeRecordEditorModel, reasonsAreSavedCleanedOnlyForFutures)
{
    TradeRecordEditorModel model = typed(TradeRecordType::buy, u"10"_s, u""_s, u"1"_s);
    model.selectedEntryReasons = {u" 突破 "_s, u"突破"_s, u""_s, u"cafe\u0301"_s, u"caf\u00e9"_s};
    model.selectedExitReasons = {u"均线破位"_s};
    EXPECT_FALSE(model.savedRecord()->entryReasons) << "spot keeps no reasons";
    EXPECT_FALSE(model.savedRecord()->exitReasons);

    // Changing the category alone brings the reasons into the record, so the model has to keep the
    // selection while it is spot.
    model.category = TradeRecordCategory::futures;
    EXPECT_EQ(model.savedRecord()->entryReasons, (QStringList{u"突破"_s, u"caf\u00e9"_s}));
    EXPECT_EQ(model.savedRecord()->exitReasons, QStringList{u"均线破位"_s});
    // A list that is empty after cleaning is saved as no value, not as an empty list.
    model.selectedEntryReasons = {u"  "_s};
    model.selectedExitReasons.clear();
    EXPECT_FALSE(model.savedRecord()->entryReasons);
    EXPECT_FALSE(model.savedRecord()->exitReasons);
}

TEST(TradeRecordEditorModel, theNoteIsSavedCutToItsLimitAndTrimmed)
{
    TradeRecordEditorModel model = typed(TradeRecordType::buy, u"10"_s, u""_s, u"1"_s);
    model.note = u" "_s + QString(259, u'记');
    // The order is cut, then trim: 260 characters are cut to the blank plus 249, and trimming
    // removes the blank. Trimming first would leave 250.
    EXPECT_EQ(model.savedRecord()->note, QString(249, u'记')) << "the leading blank counts towards 250";
    model.note = u" \n\u3000 "_s;
    EXPECT_EQ(model.savedRecord()->note, u""_s);
}

TEST(TradeRecordEditorModel, theReferenceProfitIsShownInTheCodesCurrencyAndColour)
{
    const TradeRecordEditorModel red = newEntry();
    // The first case is (112.80 − 105.45) × 100 = 735, which binary fractions need not hit
    // exactly, so the text has to be rounded. Every case is a buy, so the colour follows the sign
    // of the profit and not the side; zero takes the buy colour and no sign. A missing price or a
    // zero quantity gives dashes in dim white.
    const struct {
        QString buy, sell, quantity, symbol;
        QString text;
        QColor colour;
    } cases[] = {
        {u"105.45"_s, u"112.80"_s, u"100"_s, u"USINTC"_s, u"+735 USD"_s, red.buyColor()},
        {u"112.80"_s, u"105.45"_s, u"100"_s, u"USINTC"_s, u"-735 USD"_s, red.sellColor()},
        {u"10"_s, u"10"_s, u"100"_s, u"hk00700"_s, u"0 HKD"_s, red.buyColor()},
        {u"10"_s, u"12"_s, u"100000"_s, u"sh600519"_s, u"+200K CNY"_s, red.buyColor()},
        {u"10"_s, u""_s, u"100"_s, u"USINTC"_s, u"--"_s, QColor::fromRgbF(1, 1, 1, 0.36f)},
        {u"10"_s, u"12"_s, u"0"_s, u""_s, u"--"_s, QColor::fromRgbF(1, 1, 1, 0.36f)},
    };
    for (const auto &c : cases) {
        TradeRecordEditorModel model = typed(TradeRecordType::buy, c.buy, c.sell, c.quantity);
        model.symbol = c.symbol;
        EXPECT_EQ(model.profitText(), c.text) << c.buy.toStdString() << " → " << c.sell.toStdString();
        EXPECT_EQ(model.profitTextColor(), c.colour) << c.text.toStdString();
    }
    // The colours follow the user's convention.
    const TradeRecordEditorModel green = newEntry(PriceColorStyle::greenUpRedDown);
    // Only the mapping is checked, by comparing the two styles with each other; no particular red
    // or green is required.
    EXPECT_EQ(green.buyColor(), red.sellColor());
    EXPECT_EQ(green.sideColor(), green.buyColor());
}

TEST(TradeRecordEditorModel, fillingFromAHoldingCopiesOnlyItsNameAndCode)
{
    Position intel;
    intel.name = u"英特尔"_s;
    intel.symbol = u"USINTC"_s;
    Position fund;
    fund.name = u"沪深300ETF"_s;
    // A code never set and one set to empty must read the same, with no dangling separator after
    // the name.
    Position blank = fund;
    blank.symbol = u""_s;
    EXPECT_EQ(TradeRecordEditorModel::fillCommandText(intel), u"英特尔 · USINTC"_s);
    EXPECT_EQ(TradeRecordEditorModel::fillCommandText(fund), u"沪深300ETF"_s);
    EXPECT_EQ(TradeRecordEditorModel::fillCommandText(blank), u"沪深300ETF"_s);

    TradeRecordEditorModel model = typed(TradeRecordType::sell, u"1"_s, u"2"_s, u"3"_s, u"旧名"_s);
    model.symbol = u"old"_s;
    model.fill(intel);
    EXPECT_EQ(model.name, u"英特尔"_s);
    EXPECT_EQ(model.symbol, u"USINTC"_s);
    // This holding has no code, so filling must clear the USINTC left by the previous fill;
    // otherwise the new name would be paired with another security's code.
    model.fill(fund);
    EXPECT_EQ(model.symbol, u""_s);
    EXPECT_EQ(model.type, TradeRecordType::sell);
    EXPECT_EQ(model.sellPrice, u"2"_s);
}

TEST(TradeRecordEditorModel, theYearInputAndMonthMenuMoveTheDateAndTheCalendarFollows)
{
    TradeRecordEditorModel model = newEntry();
    model.date = QDateTime(QDate(2024, 2, 29), QTime(9, 30, 15), kShanghai);
    // One call has to drop the letter and also apply the year that remains. The date starts on a
    // leap day, so 2023 clamps it to 28 February.
    model.updateDateYearInput(u"2023年"_s);
    EXPECT_EQ(model.dateYearText, u"2023"_s);
    EXPECT_EQ(model.dayText(), u"2023-02-28"_s);

    model.updateDateYearInput(u"1899"_s);
    EXPECT_EQ(model.dateYearText, u"1899"_s) << "kept as typed";
    // An out-of-range year stays in the box for further typing, while the date keeps its last
    // valid year.
    EXPECT_EQ(model.currentDateYear(), 2023);

    EXPECT_TRUE(model.updateDate(std::nullopt, 12));
    EXPECT_EQ(model.dateYearText, u"2023"_s) << "a new date puts its year back";
    // The step goes from 28 December 2023 into the next year. The day is still 28, since the
    // earlier clamping is not undone.
    model.shiftDateMonth(1);
    EXPECT_EQ(model.dayText(), u"2024-01-28"_s);
    EXPECT_EQ(model.dateYearText, u"2024"_s);
    EXPECT_EQ(model.currentDateMonth(), 1);

    // A grey day of the previous month turns the grid to that month.
    const auto cells = model.calendarDayCells();
    // 1 January 2024 is a Monday, so the Sunday-first grid opens with 31 December 2023. Without a
    // leading grey day the selection below would not leave the month.
    ASSERT_FALSE(cells.first().isCurrentMonth);
    model.selectCalendarDate(cells.first().calendarDate);
    EXPECT_EQ(model.dayText(), u"2023-12-31"_s);
    EXPECT_EQ(model.date.toTimeZone(kShanghai).time(), QTime(9, 30, 15));
    EXPECT_EQ(model.dateYearText, u"2023"_s);

    // Fetched again because the earlier list still describes January. December 2023 starts on a
    // Friday, so this grid runs from 26 November.
    const auto shown = model.calendarDayCells();
    const auto selected = std::find_if(shown.begin(), shown.end(), [](const auto &cell) { return cell.isSelected; });
    ASSERT_NE(selected, shown.end());
    EXPECT_EQ(selected->id, u"2023-12-31"_s);
    EXPECT_EQ(model.calendarDayTextColor(*selected), model.buyColor());
    // QColor stores alpha as a 16-bit integer, so 0.15 does not read back exactly and needs a
    // tolerance.
    EXPECT_NEAR(model.calendarDayBackground(*selected).alphaF(), 0.15, 0.001);
    EXPECT_EQ(model.calendarDayTextColor(shown.first()), QColor::fromRgbF(1, 1, 1, 0.24f));
    // Index 10 is 6 December, a day of the shown month that is not selected, so it takes the
    // ordinary text colour.
    EXPECT_EQ(model.calendarDayTextColor(shown[10]), QColor::fromRgbF(1, 1, 1, 0.84f));
}
