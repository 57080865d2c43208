#include "ViewModels/Editors/NumberInput.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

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
    for (const auto &[value, text] : cases)
        EXPECT_EQ(NumberInput::inputText(value), QString::fromUtf8(text)) << (value ? *value : -999);
}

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
    enum Kind { type, set } kind;
    QString text;
    std::optional<double> value;
    QString shows;
    std::optional<double> holds;
};

TEST(NumberInput, aTextThatGivesNoNumberInRangeSaysWhy)
{
    const struct {
        const char *text;
        bool allowsNegative;
        const char *reason; // empty: taken
    } cases[] = {
        {"", false, ""},
        {"  ", false, ""},
        {"1,200.5", false, ""},
        {"0", false, ""},
        {"-0.5", true, ""},
        {"abc", false, "不是数字"},
        {"12a", false, "不是数字"},
        {"inf", false, "不是数字"},
        {"１２", false, "不是数字"},
        {"1e999", false, "数字超出范围"},
        {"2e15", false, "数字超出范围"},
        {"-1e999", true, "数字超出范围"},
        {"-5", false, "不能为负数"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> refusal = NumberInput::refusal(QString::fromUtf8(c.text), c.allowsNegative);
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.reason)) << c.text;
    }
}

TEST(OptionalNumberFieldState, typingIsNeverRewrittenAndOutsideValuesReplaceTheText)
{
    using S = FieldStep;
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
        {"a full-width comma is not a separator", std::nullopt, u""_s,
         {S{S::type, u"1，000"_s, {}, u"1，000"_s, std::nullopt}}},
        {"infinity is no number", std::nullopt, u""_s,
         {S{S::type, u"inf"_s, {}, u"inf"_s, std::nullopt}, S{S::type, u"1e999"_s, {}, u"1e999"_s, std::nullopt}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OptionalNumberFieldState field(c.initial);
        EXPECT_EQ(field.text(), c.initialText);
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

TEST(NumberFieldState, typedTextCountsInRangeAndFinishingShowsTheKeptNumber)
{
    struct Step {
        const char *action; // "type", "set" or "finish"
        QString text;
        double value;
        QString shows;
        double holds;
    };
    const NumberFieldRule value{4, false};
    const NumberFieldRule change{2, true};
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
        {"a value field refuses a negative", value, 5, u"5"_s,
         {{"type", u"-5"_s, 0, u"-5"_s, 5}, {"finish", {}, 0, u"5"_s, 5}}},
        {"a change takes any sign, shown with two decimals", change, 1.23456, u"1.23"_s,
         {{"type", u"-0.5"_s, 0, u"-0.5"_s, -0.5}, {"finish", {}, 0, u"-0.5"_s, -0.5}}},
        {"a refused text puts back the number the edit began with", value, 7, u"7"_s,
         {{"type", u"1"_s, 0, u"1"_s, 1}, {"type", u"1e9"_s, 0, u"1e9"_s, 1e9}, {"type", u"1e999"_s, 0, u"1e999"_s, 7},
          {"finish", {}, 0, u"7"_s, 7}, {"type", u"8"_s, 0, u"8"_s, 8}, {"finish", {}, 0, u"8"_s, 8},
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
