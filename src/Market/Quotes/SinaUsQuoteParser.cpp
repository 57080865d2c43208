#include "Market/Quotes/SinaUsQuoteParser.h"

#include "Foundation/Numbers.h"
#include "Market/Quotes/QuoteHttp.h"
#include "Models/MarketBounds.h"

#include <QVarLengthArray>

namespace SinaUsQuoteParser {

namespace {

using Fields = QVarLengthArray<QStringView, 40>;

std::optional<double> number(const Fields &fields, qsizetype index)
{
    return index < fields.size() ? Numbers::parseDouble(fields[index]) : std::nullopt;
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
    for (QStringView field : payload->tokenize(u',')) {
        // A repeated field would shift every later one into the wrong meaning.
        if (fields.size() == kFieldCount)
            return std::nullopt;
        fields.append(field);
    }
    if (fields.size() != kFieldCount)
        return std::nullopt;

    if (extendedPhase && !fields[24].trimmed().isEmpty()) {
        if (auto quote = reading(fields, 21, 22, 23))
            return quote;
    }
    return reading(fields, 1, 2, 4);
}

} // namespace SinaUsQuoteParser
