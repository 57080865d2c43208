/*
 * Converts between optional positive numbers and the text of an input field, and keeps the two in
 * step while the field is edited. Typed text enters through setText, which stores it verbatim and
 * reparses it; a value from outside enters through setValue, which rewrites the text when it no
 * longer stands for that value. Both return whether the other side changed.
 */
#include "MainView/Editors/NumberInput.h"

#include "Foundation/Numbers.h"

#include <cmath>

namespace NumberInput {

QString inputText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || *value <= 0)
        return {};
    // Qt's own printf formats in the C locale, whatever the user's.
    return trimmedTrailingZeros(QString::asprintf("%.4f", *value));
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

QString trimmedTrailingZeros(QString text)
{
    // Only fraction digits go: "100" stays a hundred.
    if (!text.contains(u'.'))
        return text;
    // The dot found above stops this loop, so "1.5000" becomes "1.5" and "2.0000" becomes "2.",
    // which then loses its dot.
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
{
}

bool OptionalNumberFieldState::setText(const QString &text)
{
    m_text = text;
    const std::optional<double> typed = NumberInput::number(text);
    if (typed == m_value)
        return false;
    m_value = typed;
    return true;
}

bool OptionalNumberFieldState::setValue(std::optional<double> value)
{
    m_value = value;
    const QString formatted = NumberInput::inputText(value);
    if (m_text == formatted || NumberInput::number(m_text) == value)
        return false;
    m_text = formatted;
    // Reparsed from the four-decimal text, so 1.23456 is held as 1.2346 and typing that same text
    // later reports no change.
    m_value = NumberInput::number(m_text);
    return true;
}
