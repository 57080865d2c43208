#pragma once

#include "Foundation/Numbers.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a kind of number field takes besides zero: magnitudes from `minimum`
// to `maximum`, a negative one only where allowed, and a trailing percent
// sign where the field is in percent.
struct NumberRange {
    double minimum = 0;
    double maximum = Numbers::kMaxMagnitude;
    bool allowsNegative = false;
    bool allowsPercentSign = false;

    // The kinds the editors have, bounded as Models/MarketBounds bounds them.
    static NumberRange price();
    static NumberRange quantity();
    static NumberRange amount();
    static NumberRange changePercent();
};

// How the editors show and read an optional positive number: the text a
// stored number is shown as, and the number a typed text stands for (the
// one rule of Numbers::parseTypedPositive).
namespace NumberInput {

// Empty for none, zero, a negative or a non-finite value; otherwise four
// decimals ("." as the point, no grouping) without trailing zeros or point:
// 100 → "100", 2.5 → "2.5", 1.23456 → "1.2346", 0.00001 → "0".
QString inputText(std::optional<double> value);

// Empty as above; otherwise the shortest text that reads back as exactly the
// stored number, never with an exponent: 1.23456 → "1.23456", 0.00004 →
// "0.00004". A field opened with it and left alone gives the stored number.
QString exactText(std::optional<double> value);

// The number a typed text gives: trimmed, thousands separators out, finite and above zero.
std::optional<double> number(QStringView text);

// Why a typed text holds no number a field of that range may keep: "不是数字"
// for what is no number at all, "数字超出范围" for a number written correctly
// that is not finite or beyond any sane size ("1e999"), "不能为负数" for a
// negative one where none is allowed, "不能大于 …" / "不能小于 …" outside the
// range. None for a blank text or one that gives a number in range (commas
// that group thousands, full-width forms and surrounding white space aside;
// zero is allowed); a misplaced comma ("1,99.5") is no number.
std::optional<QString> refusal(QStringView text, const NumberRange &range = {});

// The number a typed text gives in a field of that range, zero included; none
// for a blank or refused text.
std::optional<double> reading(QStringView text, const NumberRange &range);

// Drops trailing "0"s, then one trailing ".", from a text with a decimal
// point: "12.5000" → "12.5", "100.0000" → "100"; "100" stays as it is.
QString trimmedTrailingZeros(QString text);

} // namespace NumberInput

// The text and the bound value of an optional number field, kept in step:
// whatever the user types is never rewritten under them, and a value set from
// outside that the text does not already give replaces the text.
class OptionalNumberFieldState {
public:
    // The text starts as inputText(value); the value is the caller's, untouched.
    explicit OptionalNumberFieldState(std::optional<double> value = std::nullopt, NumberRange range = {});

    const QString &text() const { return m_text; }
    const std::optional<double> &value() const { return m_value; }

    // Why the text is refused (NumberInput::refusal); none when it is taken.
    std::optional<QString> refusal() const { return NumberInput::refusal(m_text, m_range); }

    // The user changed the text: the value becomes the number it gives; a
    // refused text puts back the value the edit began with, so nothing typed
    // on the way ("1e9" of "1e999") stands for it. True when the value changed.
    bool setText(const QString &text);
    // The edit ended (Return, focus gone): the next one begins from the value now held.
    void finishEditing() { m_editStart = m_value; }
    // The caller changed the value. The text changes only when it does not
    // already give that value; it then shows inputText(value), and the value
    // becomes what that text gives (four decimals, none for nothing above zero).
    // A refused text stays while the value is the one it left in place.
    // True when the text changed.
    bool setValue(std::optional<double> value);

private:
    NumberRange m_range;
    QString m_text;
    std::optional<double> m_value;
    std::optional<double> m_editStart;
};

// How a field bound to a number that is always there (a fallback market
// value, a day change) reads and shows it: typed text by the one number rule,
// then kept only inside the field's range; shown with at most
// `maxFractionDigits` decimals, "." as the point and no grouping.
struct NumberFieldRule {
    int maxFractionDigits = 4;
    NumberRange range; // zero is always allowed

    std::optional<double> number(QStringView text) const;
    QString text(double value) const;
};

// The text and the bound value of such a field. Typing changes the value only
// when the text gives a number in range; otherwise the number the edit began
// with stays, and the refused text stays in view (a value set from outside
// or the end of the edit never writes over it) until the user mends it.
class NumberFieldState {
public:
    NumberFieldState(NumberFieldRule rule, double value);

    const QString &text() const { return m_text; }
    double value() const { return m_value; }
    const NumberFieldRule &rule() const { return m_rule; }
    // Why the text is refused; none when it gives a number in range.
    std::optional<QString> refusal() const { return NumberInput::refusal(m_text, m_rule.range); }

    // The user changed the text. A refused text puts back the value the
    // edit began with. True when the value changed.
    bool setText(const QString &text);
    // The caller changed the value: the text shows it unless it already
    // gives it. True when the text changed.
    bool setValue(double value);
    // The edit ended (Return, focus gone): a taken text shows the value in
    // the field's own form. True when the text changed.
    bool finishEditing();

private:
    NumberFieldRule m_rule;
    QString m_text;
    double m_value;
    double m_editStart;
};
