#include "Market/Quotes/SinaUsQuoteParser.h"

#include "Foundation/Numbers.h"
#include "Market/Quotes/QuoteHttp.h"
#include "Models/MarketBounds.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>

namespace SinaUsQuoteParser {

namespace {

using Fields = QVarLengthArray<QStringView, 40>;

std::optional<double> number(const Fields &fields, qsizetype index)
{
    return index < fields.size() ? Numbers::parseDouble(fields[index]) : std::nullopt;
}

// The feed leaves a number out as an empty field or "--"; any other text where
// a number belongs means the fields have moved.
bool holdsNumberOrNothing(const Fields &fields, qsizetype index)
{
    if (index >= fields.size())
        return true;
    const QStringView field = fields[index].trimmed();
    return field.isEmpty() || field == u"--" || Numbers::parseDouble(fields[index]).has_value();
}

bool holdsNumbersOrNothing(const Fields &fields, std::initializer_list<qsizetype> indices)
{
    return std::all_of(indices.begin(), indices.end(), [&](qsizetype i) { return holdsNumberOrNothing(fields, i); });
}

// Field 3: the quote's time in Beijing, "2026-08-29 08:14:52".
bool holdsQuoteTimeOrNothing(const Fields &fields)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return fields.size() <= 3 || fields[3].isEmpty() || pattern.match(fields[3]).hasMatch();
}

// Field 24: the extended session's time in New York, "Aug 28 07:59PM EDT".
bool holdsUsSessionTime(QStringView field)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{3} \\d{1,2} \\d{1,2}:\\d{2}[AP]M [A-Z]{2,4}$"));
    return pattern.match(field).hasMatch();
}

// Price, percent and change at the given field indices, when price and percent read.
std::optional<QuoteValue> reading(const Fields &fields, qsizetype priceAt, qsizetype percentAt, qsizetype changeAt)
{
    const std::optional<double> price = MarketBounds::price(number(fields, priceAt));
    const std::optional<double> percent = MarketBounds::changePercent(number(fields, percentAt));
    if (!price || !percent)
        return std::nullopt;
    std::optional<double> change = number(fields, changeAt);
    if (!change)
        change = impliedChange(*price, *percent);
    return QuoteValue::checked(price, change, percent);
}

} // namespace

std::optional<double> impliedChange(double price, double percent)
{
    if (percent == -100)
        return std::nullopt;
    return Numbers::sane(price * percent / (100 + percent));
}

std::optional<QuoteValue> parse(const QByteArray &body, bool extendedPhase)
{
    // Only ASCII numbers are read; Latin-1 decodes any byte and leaves them intact.
    return parseText(QString::fromLatin1(body), extendedPhase);
}

std::optional<QuoteValue> parseText(QStringView text, bool extendedPhase)
{
    const std::optional<QStringView> payload = QuoteHttp::quotedPayload(text);
    if (!payload)
        return std::nullopt;
    Fields fields;
    for (QStringView field : payload->tokenize(u','))
        fields.append(field);
    if (fields.size() <= 4 || !holdsQuoteTimeOrNothing(fields) || !holdsNumbersOrNothing(fields, {1, 2, 4}))
        return std::nullopt;

    const QStringView marker = fields.size() > 24 ? fields[24].trimmed() : QStringView();
    if (!marker.isEmpty()) {
        // A filled marker that is no time, or text among the extended numbers,
        // means this part of the record has moved: nothing in it is trusted.
        if (!holdsUsSessionTime(marker) || !holdsNumbersOrNothing(fields, {21, 22, 23}))
            return std::nullopt;
        if (extendedPhase) {
            if (auto quote = reading(fields, 21, 22, 23))
                return quote;
        }
    }
    return reading(fields, 1, 2, 4);
}

} // namespace SinaUsQuoteParser
