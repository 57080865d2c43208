/*
 * Checks how number fields turn text into numbers and back, first through functions without state
 * that format, refuse and read, then through two field states that keep a text and a number side
 * by side. The tests are tables. For the two states a row is a whole editing session played on one
 * object, so what a step shows and holds depends on the steps before it.
 */
#include "ViewModels/Editors/NumberInput.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

// Whether the text is empty depends on the stored number, not on its rounded form. Zero,
// negatives, NaN and infinity give an empty text, while 0.00001 is above zero and still shows as 0
// once rounded.
TEST(NumberInput, storedNumbersShowWithAtMostFourDecimals)
{
    const std::pair<std::optional<double>, const char *> cases[] = {
        {std::nullopt, ""},
        {0.0, ""},
        {-1.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {100.0, "100"},
        {2.5, "2.5"},
        {12.5, "12.5"},
        {1234.5, "1234.5"},
        {1.23456, "1.2346"},
        {3.14159, "3.1416"},
        {0.00001, "0"},
        {0.00004, "0"},
        {1e12, "1000000000000"},
    };
    // The -999 only labels a row without a number in a failure message, since an empty optional
    // must not be dereferenced.
    for (const auto &[value, text] : cases)
        EXPECT_EQ(NumberInput::inputText(value), QString::fromUtf8(text)) << (value ? *value : -999);
}

// Zeros are cut only behind a decimal point, and the point goes when no digit is left after it:
// 100.0000 becomes 100, yet a plain 100 must not shrink to 1.
TEST(NumberInput, trailingZerosGoOnlyFromAFraction)
{
    EXPECT_EQ(NumberInput::trimmedTrailingZeros(u"12.5000"_s), u"12.5"_s);
    EXPECT_EQ(NumberInput::trimmedTrailingZeros(u"100.0000"_s), u"100"_s);
    EXPECT_EQ(NumberInput::trimmedTrailingZeros(u"0.000000"_s), u"0"_s);
    EXPECT_EQ(NumberInput::trimmedTrailingZeros(u"100"_s), u"100"_s);
}

// Each step: the user types a text, or the caller sets a value; then what the
// field shows and what the binding holds.
struct FieldStep {
    // Picks the input a step uses: type reads text and set reads value, so a row leaves the other
    // as {}.
    enum Kind { type, set } kind;
    QString text;
    std::optional<double> value;
    QString shows;
    std::optional<double> holds;
};

TEST(NumberInput, aTextThatGivesNoNumberInRangeSaysWhy)
{
    const NumberRange anyPositive;
    const NumberRange signedRange{0, Numbers::kMaxMagnitude, true, false};
    // The wording tells failures apart. The word inf is no number at all, while 1e999 is well
    // formed but too large for a double and is called out of range, as is 2e15. With signedRange
    // -0.5 is taken, so -1e999 is refused for its size, not its sign.
    const struct {
        const char *text;
        NumberRange range;
        const char *reason; // empty: taken
    } cases[] = {
        {"", anyPositive, ""},
        {"  ", anyPositive, ""},
        {"1,200.5", anyPositive, ""},
        {"0", anyPositive, ""},
        {"-0.5", signedRange, ""},
        {"１２", anyPositive, ""},
        {"abc", anyPositive, "不是数字"},
        {"12a", anyPositive, "不是数字"},
        {"inf", anyPositive, "不是数字"},
        {"1e999", anyPositive, "数字超出范围"},
        {"2e15", anyPositive, "数字超出范围"},
        {"-1e999", signedRange, "数字超出范围"},
        {"-5", anyPositive, "不能为负数"},
        // A comma that groups no thousands is no number, whatever is left once it goes.
        {"1,99.5", anyPositive, "不是数字"},
        {"１，９９．５", anyPositive, "不是数字"},
        {"12,3456", anyPositive, "不是数字"},
        {"1,000.5", anyPositive, ""},
        {"-1,99.5%", NumberRange::changePercent(), "不是数字"},
        {"-1,234.5%", NumberRange::changePercent(), ""},
    };
    for (const auto &c : cases) {
        const std::optional<QString> refusal = NumberInput::refusal(QString::fromUtf8(c.text), c.range);
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.reason)) << c.text;
    }
}

// Every kind of field over the same texts: what it reads, or why it refuses.
TEST(NumberInput, eachKindOfFieldReadsOrRefusesByItsOwnRange)
{
    // A row has one of three outcomes: a number without a reason, a reason without a number, or
    // neither. The last is the empty text, which gives nothing and is still no error.
    struct Case {
        const char *text;
        std::optional<double> reads;
        const char *reason; // empty: none
    };
    // What every kind reads alike.
    const QList<Case> common = {
        {"12a5", std::nullopt, "不是数字"},
        {"1e999", std::nullopt, "数字超出范围"},
        {"1e15", std::nullopt, nullptr}, // beyond every kind's top; its reason is the kind's own
        {"-0", 0.0, ""},
        {"０１２", 12.0, ""},
        {"１，０００", 1000.0, ""},
        {"1，200", 1200.0, ""},
        {"１２．５", 12.5, ""},
        {"", std::nullopt, ""},
    };
    // The edge rows sit on both sides of a limit: a price of 100000000 is taken and 100000001
    // refused, 0.0001 is taken and 0.00009 refused. Zero escapes the lower limit, since the shared
    // row -0 reads as 0 for a price too.
    const struct {
        const char *kind;
        NumberRange range;
        const char *aboveTop;
        QList<Case> edges;
    } kinds[] = {
        {"price", NumberRange::price(), "不能大于 1亿",
         {{"100000000", 1e8, ""}, {"100000001", std::nullopt, "不能大于 1亿"}, {"0.0001", 0.0001, ""},
          {"0.00009", std::nullopt, "不能小于 0.0001"}, {"-5", std::nullopt, "不能为负数"}, {"12%", std::nullopt, "不是数字"}}},
        {"quantity", NumberRange::quantity(), "不能大于 1万亿",
         {{"1000000000000", 1e12, ""}, {"1000000000001", std::nullopt, "不能大于 1万亿"}, {"0.00001", 0.00001, ""}}},
        {"amount", NumberRange::amount(), "不能大于 10万亿",
         {{"1e13", 1e13, ""}, {"10000000000001", std::nullopt, "不能大于 10万亿"}}},
        {"changePercent", NumberRange::changePercent(), "不能大于 10000",
         {{"10000", 1e4, ""}, {"-10000", -1e4, ""}, {"-10000.5", std::nullopt, "不能小于 -10000"},
          {"－１２．５％", -12.5, ""}, {"3 %", 3.0, ""}, {"%", std::nullopt, "不是数字"}}},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        for (const Case &c : common + k.edges) {
            const QString text = QString::fromUtf8(c.text);
            // A null reason, unlike an empty one, asks for the kind's own message: 1e15 expects
            // 不能大于 1亿 for a price and 不能大于 10000 for a change.
            const QString reason = QString::fromUtf8(c.reason ? c.reason : k.aboveTop);
            EXPECT_EQ(NumberInput::refusal(text, k.range).value_or(QString()), reason) << c.text;
            EXPECT_EQ(NumberInput::reading(text, k.range), c.reads) << c.text;
        }
    }
}

// A refused text stays visible over the number held before it. Starting from 3, typing abc, -5 or
// 1e999 keeps 3, and setting 3 again leaves 1e999 in view because that number is already held.
// Typing 0 clears the number to none.
TEST(OptionalNumberFieldState, typingIsNeverRewrittenAndOutsideValuesReplaceTheText)
{
    using S = FieldStep;
    // A new value from outside is held as its shown text reads: 1.23456 shows and holds 1.2346,
    // 0.00001 shows 0 and becomes none, and -3 shows nothing and becomes none.
    const struct {
        const char *name;
        std::optional<double> initial;
        QString initialText;
        QList<FieldStep> steps;
    } cases[] = {
        {"typing keeps the text, the value follows", std::nullopt, u""_s,
         {S{S::type, u"1,000"_s, {}, u"1,000"_s, 1000.0}, S{S::type, u"1.50"_s, {}, u"1.50"_s, 1.5},
          S{S::type, u""_s, {}, u""_s, std::nullopt}}},
        {"a refused text stays and keeps the number held; zero is none", 3.0, u"3"_s,
         {S{S::type, u"abc"_s, {}, u"abc"_s, 3.0}, S{S::type, u"-5"_s, {}, u"-5"_s, 3.0},
          S{S::type, u"1e999"_s, {}, u"1e999"_s, 3.0}, S{S::set, {}, 3.0, u"1e999"_s, 3.0},
          S{S::type, u"0"_s, {}, u"0"_s, std::nullopt}}},
        {"a value from outside replaces text that does not give it", std::nullopt, u""_s,
         {S{S::type, u"abc"_s, {}, u"abc"_s, std::nullopt}, S{S::set, {}, 12.5, u"12.5"_s, 12.5},
          S{S::set, {}, std::nullopt, u""_s, std::nullopt}}},
        {"a value the text already gives leaves it", std::nullopt, u""_s,
         {S{S::type, u" 12 "_s, {}, u" 12 "_s, 12.0}, S{S::set, {}, 12.0, u" 12 "_s, 12.0}}},
        {"outside values come back rounded to what the text gives", std::nullopt, u""_s,
         {S{S::set, {}, 1.23456, u"1.2346"_s, 1.2346}, S{S::set, {}, 0.00001, u"0"_s, std::nullopt},
          S{S::set, {}, -3.0, u""_s, std::nullopt}}},
        {"zero at creation shows nothing and keeps its value", 0.0, u""_s,
         {S{S::set, {}, 0.0, u""_s, 0.0}}},
        {"full-width forms are the same number, shown as typed", std::nullopt, u""_s,
         {S{S::type, u"1，000"_s, {}, u"1，000"_s, 1000.0}, S{S::type, u"０１２"_s, {}, u"０１２"_s, 12.0}}},
        {"infinity is no number", std::nullopt, u""_s,
         {S{S::type, u"inf"_s, {}, u"inf"_s, std::nullopt}, S{S::type, u"1e999"_s, {}, u"1e999"_s, std::nullopt}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OptionalNumberFieldState field(c.initial);
        EXPECT_EQ(field.text(), c.initialText);
        // The number given at creation is held as it came, without being read back from the text,
        // so a field made with 0 holds 0 and not none.
        EXPECT_EQ(field.value(), c.initial);
        for (const FieldStep &step : c.steps) {
            if (step.kind == FieldStep::type)
                field.setText(step.text);
            else
                field.setValue(step.value);
            EXPECT_EQ(field.text(), step.shows);
            EXPECT_EQ(field.value(), step.holds) << field.text().toStdString();
        }
    }
}

// An accepted text counts at once, but a refused one returns to the number the edit began with,
// not to the last accepted keystroke: from 7, typing 1, 1e9 and then 1e999 gives 7. Finishing on 8
// starts a new edit, so a refused x then gives 8.
TEST(NumberFieldState, typedTextCountsInRangeAndFinishingShowsTheKeptNumber)
{
    struct Step {
        const char *action; // "type", "set" or "finish"
        QString text;
        double value;
        QString shows;
        double holds;
    };
    // The first figure is the number of decimals shown, the second the range for typed text. With
    // two decimals 1.23456 shows as 1.23 and -0.001 as 0 without its sign, while the number held
    // keeps its digits.
    const NumberFieldRule value{4, NumberRange::amount()};
    const NumberFieldRule change{2, NumberRange::changePercent()};
    // Finishing turns an accepted text into the field's own form, 2e3 into 2000, and fills an
    // empty one with the number held. A refused text is left as typed. Finishing an untouched
    // field must not round it: 1.23456 stays whole behind 1.23.
    const struct {
        const char *name;
        NumberFieldRule rule;
        double initial;
        QString initialText;
        QList<Step> steps;
    } cases[] = {
        {"a thousands comma, then the field's own form", value, 0, u"0"_s,
         {{"type", u"1,200"_s, 0, u"1,200"_s, 1200}, {"finish", {}, 0, u"1200"_s, 1200}}},
        {"text that is no number keeps the last number", value, 12, u"12"_s,
         {{"type", u"12a"_s, 0, u"12a"_s, 12}, {"type", u""_s, 0, u""_s, 12}, {"finish", {}, 0, u"12"_s, 12}}},
        {"a value field refuses a negative and keeps it in view", value, 5, u"5"_s,
         {{"type", u"-5"_s, 0, u"-5"_s, 5}, {"finish", {}, 0, u"-5"_s, 5}}},
        // The store echoes the number put back; typing on must not append to it.
        {"a refused text survives the echo of the number put back", value, 500030, u"500030"_s,
         {{"type", u"8"_s, 0, u"8"_s, 8}, {"type", u"8x"_s, 0, u"8x"_s, 500030}, {"set", {}, 500030, u"8x"_s, 500030},
          {"type", u"8x8"_s, 0, u"8x8"_s, 500030}, {"finish", {}, 0, u"8x8"_s, 500030},
          {"type", u"2e3"_s, 0, u"2e3"_s, 2000}, {"finish", {}, 0, u"2000"_s, 2000}}},
        {"a change in percent, full width and with its sign", change, 0, u"0"_s,
         {{"type", u"１２．５％"_s, 0, u"１２．５％"_s, 12.5}, {"finish", {}, 0, u"12.5"_s, 12.5},
          {"type", u"1e999"_s, 0, u"1e999"_s, 12.5}, {"finish", {}, 0, u"1e999"_s, 12.5}}},
        {"a change takes any sign, shown with two decimals", change, 1.23456, u"1.23"_s,
         {{"type", u"-0.5"_s, 0, u"-0.5"_s, -0.5}, {"finish", {}, 0, u"-0.5"_s, -0.5}}},
        {"a refused text puts back the number the edit began with", value, 7, u"7"_s,
         {{"type", u"1"_s, 0, u"1"_s, 1}, {"type", u"1e9"_s, 0, u"1e9"_s, 1e9}, {"type", u"1e999"_s, 0, u"1e999"_s, 7},
          {"finish", {}, 0, u"1e999"_s, 7}, {"type", u"8"_s, 0, u"8"_s, 8}, {"finish", {}, 0, u"8"_s, 8},
          {"type", u"x"_s, 0, u"x"_s, 8}}},
        {"an untouched stored number is shown rounded and kept whole", change, 1.23456, u"1.23"_s,
         {{"finish", {}, 0, u"1.23"_s, 1.23456}, {"set", {}, 1.23456, u"1.23"_s, 1.23456}}},
        {"an outside value replaces a text that does not give it", change, 1, u"1"_s,
         {{"type", u"1.0"_s, 0, u"1.0"_s, 1}, {"set", {}, 1, u"1.0"_s, 1}, {"set", {}, -2.005, u"-2"_s, -2.005}}},
        {"a tiny negative shows as a plain zero", change, -0.001, u"0"_s, {}},
        {"infinity and absurd sizes are no numbers", value, 3, u"3"_s,
         {{"type", u"inf"_s, 0, u"inf"_s, 3}, {"type", u"1e999"_s, 0, u"1e999"_s, 3}, {"type", u"2e15"_s, 0, u"2e15"_s, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumberFieldState field(c.rule, c.initial);
        EXPECT_EQ(field.text(), c.initialText);
        for (const Step &step : c.steps) {
            // Copied into a std::string so that == compares the letters; between two const char
            // pointers it would compare addresses.
            const std::string action = step.action;
            if (action == "type")
                field.setText(step.text);
            else if (action == "set")
                field.setValue(step.value);
            else
                field.finishEditing();
            EXPECT_EQ(field.text(), step.shows) << action;
            EXPECT_EQ(field.value(), step.holds) << action;
        }
    }
}
