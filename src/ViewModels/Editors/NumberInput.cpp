#include "ViewModels/Editors/NumberInput.h"

#include "Foundation/Numbers.h"

#include <QRegularExpression>

#include <cmath>

namespace NumberInput {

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

std::optional<QString> refusal(QStringView text, bool allowsNegative)
{
    QString plain = text.toString();
    plain.remove(u',');
    plain = plain.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    if (const std::optional<double> value = Numbers::parseTyped(plain)) {
        if (*value < 0 && !allowsNegative)
            return QStringLiteral("不能为负数");
        return std::nullopt;
    }
    static const QRegularExpression written(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (written.match(plain).hasMatch())
        return QStringLiteral("数字超出范围");
    return QStringLiteral("不是数字");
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

OptionalNumberFieldState::OptionalNumberFieldState(std::optional<double> value)
    : m_text(NumberInput::inputText(value))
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
    const std::optional<double> value = Numbers::parseTyped(text);
    if (!value || (*value < 0 && !allowsNegative))
        return std::nullopt;
    return value;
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
    // Only the text changes: a stored 1.23456 shown as "1.23" stays 1.23456.
    const QString shown = m_rule.text(m_value);
    if (shown == m_text)
        return false;
    m_text = shown;
    return true;
}
