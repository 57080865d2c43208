#include "ViewModels/Editors/NumberInput.h"

#include "Models/MarketBounds.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

NumberRange NumberRange::price()
{
    return {MarketBounds::kMinPrice, MarketBounds::kMaxPrice, false, false};
}

NumberRange NumberRange::quantity()
{
    return {0, MarketBounds::kMaxQuantity, false, false};
}

NumberRange NumberRange::amount()
{
    return {0, MarketBounds::kMaxAmount, false, false};
}

NumberRange NumberRange::changePercent()
{
    return {0, MarketBounds::kMaxChangePercent, true, true};
}

namespace NumberInput {

namespace {

// The text as the number reader takes it: ASCII forms, trimmed, in a
// percent field one trailing "%" dropped, and thousands separators out. A
// comma that groups nothing stays, so the text is no number.
QString plainText(QStringView text, const NumberRange &range)
{
    QString plain = Numbers::asciiNumberText(text).trimmed();
    if (range.allowsPercentSign && plain.endsWith(u'%')) {
        const QString number = plain.chopped(1).trimmed();
        if (!number.isEmpty())
            plain = number;
    }
    return Numbers::withoutGrouping(plain).value_or(plain);
}

// Large bounds as a reader says them: 1亿, 1万亿, 10万亿.
QString boundText(double bound)
{
    if (bound >= 1e12 && std::fmod(bound, 1e12) == 0)
        return Numbers::shortestPlain(bound / 1e12) + u"万亿"_s;
    if (bound >= 1e8 && std::fmod(bound, 1e8) == 0)
        return Numbers::shortestPlain(bound / 1e8) + u"亿"_s;
    return Numbers::shortestPlain(bound);
}

} // namespace

QString inputText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value <= 0)
        return {};
    // Qt's own printf formats in the C locale, whatever the user's.
    return trimmedTrailingZeros(Numbers::fixed(*value, 4));
}

QString exactText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value <= 0)
        return {};
    return Numbers::shortestPlain(*value);
}

std::optional<double> number(QStringView text)
{
    return Numbers::parseTypedPositive(text);
}

std::optional<QString> refusal(QStringView text, const NumberRange &range)
{
    const QString plain = plainText(text, range);
    if (plain.isEmpty())
        return std::nullopt;
    if (const std::optional<double> value = Numbers::parseTyped(plain)) {
        if (*value < 0 && !range.allowsNegative)
            return u"不能为负数"_s;
        const double magnitude = std::fabs(*value);
        if (magnitude > range.maximum)
            return *value < 0 ? u"不能小于 -"_s + boundText(range.maximum) : u"不能大于 "_s + boundText(range.maximum);
        if (magnitude > 0 && magnitude < range.minimum)
            return u"不能小于 "_s + boundText(range.minimum);
        return std::nullopt;
    }
    static const QRegularExpression written(u"^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"_s);
    if (written.match(plain).hasMatch())
        return u"数字超出范围"_s;
    return u"不是数字"_s;
}

std::optional<double> reading(QStringView text, const NumberRange &range)
{
    if (refusal(text, range))
        return std::nullopt;
    return Numbers::parseTyped(plainText(text, range));
}

QString trimmedTrailingZeros(QString text)
{
    // Only fraction digits go: "100" stays a hundred.
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace NumberInput

OptionalNumberFieldState::OptionalNumberFieldState(std::optional<double> value, NumberRange range)
    : m_range(range)
    , m_text(NumberInput::inputText(value))
    , m_value(value)
    , m_editStart(value)
{
}

bool OptionalNumberFieldState::setText(const QString &text)
{
    m_text = text;
    // What the user has not written right never stands for a number.
    if (refusal()) {
        const bool changed = m_value != m_editStart;
        m_value = m_editStart;
        return changed;
    }
    const std::optional<double> typed = NumberInput::number(text);
    if (typed == m_value)
        return false;
    m_value = typed;
    return true;
}

bool OptionalNumberFieldState::setValue(std::optional<double> value)
{
    // The refused text stays in view until the user mends it.
    if (value == m_value && refusal())
        return false;
    // A value from outside is where the next edit begins; the echo of one typed is not.
    if (value != m_value)
        m_editStart = value;
    m_value = value;
    const QString formatted = NumberInput::inputText(value);
    if (m_text == formatted || NumberInput::number(m_text) == value)
        return false;
    m_text = formatted;
    m_value = NumberInput::number(m_text);
    return true;
}

std::optional<double> NumberFieldRule::number(QStringView text) const
{
    return NumberInput::reading(text, range);
}

QString NumberFieldRule::text(double value) const
{
    const QString text = Numbers::decimal(value, maxFractionDigits);
    // A tiny negative rounds to zero, shown without its sign.
    return text == u"-0" ? QStringLiteral("0") : text;
}

NumberFieldState::NumberFieldState(NumberFieldRule rule, double value)
    : m_rule(rule)
    , m_text(rule.text(value))
    , m_value(value)
    , m_editStart(value)
{
}

bool NumberFieldState::setText(const QString &text)
{
    m_text = text;
    if (refusal()) {
        const bool changed = m_value != m_editStart;
        m_value = m_editStart;
        return changed;
    }
    const std::optional<double> typed = m_rule.number(text);
    if (!typed || *typed == m_value)
        return false;
    m_value = *typed;
    return true;
}

bool NumberFieldState::setValue(double value)
{
    // The refused text stays in view until the user mends it; typing it
    // onto the number put back would make another number of it.
    if (value == m_value && refusal())
        return false;
    if (value != m_value)
        m_editStart = value;
    m_value = value;
    if (m_rule.number(m_text) == value)
        return false;
    const QString shown = m_rule.text(value);
    if (shown == m_text)
        return false;
    m_text = shown;
    return true;
}

bool NumberFieldState::finishEditing()
{
    m_editStart = m_value;
    if (refusal())
        return false;
    // Only the text changes: a stored 1.23456 shown as "1.23" stays 1.23456.
    const QString shown = m_rule.text(m_value);
    if (shown == m_text)
        return false;
    m_text = shown;
    return true;
}
