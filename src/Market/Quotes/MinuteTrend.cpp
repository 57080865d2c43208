/*
 * Reads the minute-trend service's JSON into parallel lists of prices and time labels, and writes
 * such a trend out as JSON. parse() has the whole answer decoded before it looks for its symbol,
 * so a wrongly shaped entry for another symbol still throws. Each row is then cut into a time and
 * a price and goes into both lists or neither, which keeps them the same length.
 */
#include "Market/Quotes/MinuteTrend.h"

#include "Foundation/Numbers.h"
#include "Foundation/StrictJson.h"
#include "Models/MarketBounds.h"

#include <QJsonArray>
#include <QVarLengthArray>

using namespace Qt::Literals::StringLiterals;

QJsonObject MinuteTrend::encode() const
{
    QJsonArray valueArray;
    for (double value : values)
        valueArray.append(Json::number(value));
    return {{"values"_L1, valueArray}, {"times"_L1, QJsonArray::fromStringList(times)}};
}

MinuteQueryResponse MinuteQueryResponse::decode(const QByteArray &json)
{
    const Json::ObjectReader root(Json::parseObject(json));
    MinuteQueryResponse response;
    const QJsonObject symbols = root.objectAt("data"_L1);
    for (auto it = symbols.begin(); it != symbols.end(); ++it) {
        const Json::ObjectReader container(it.value());
        const Json::ObjectReader series(container.objectAt("data"_L1));
        response.rowsBySymbol.insert(it.key(), series.stringList("data"_L1));
    }
    return response;
}

namespace MinuteTrendParser {

namespace {

std::optional<int> twoAsciiDigits(char32_t tens, char32_t ones)
{
    if (tens < U'0' || tens > U'9' || ones < U'0' || ones > U'9')
        return std::nullopt;
    return int(tens - U'0') * 10 + int(ones - U'0');
}

} // namespace

// Gathers the digits and drops everything else, so 09:30 and 0930 read alike, then picks the hour
// and minute by the digit count.
std::optional<QString> minuteLabel(QStringView field)
{
    // Numeric characters of any script count towards the length; only ASCII ones read.
    QVarLengthArray<char32_t, 16> digits;
    for (qsizetype i = 0; i < field.size(); ++i) {
        char32_t c = field[i].unicode();
        // A character beyond the 16-bit range takes two units. Neither half is a number by itself,
        // so unless they are joined such a digit would not count towards the length.
        if (QChar::isHighSurrogate(c) && i + 1 < field.size() && field[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(field[i], field[i + 1]);
            ++i;
        }
        if (QChar::isNumber(c))
            digits.append(c);
    }
    const qsizetype n = digits.size();
    if (n < 4)
        return std::nullopt;
    // HHMM, HHMMSS, yyyyMMddHHmm, yyyyMMddHHmmss; any other length: the last four.
    qsizetype start = n - 4;
    // For 20240308093000, n is 14 and start is 14 - 6 = 8, giving 09 and 30. For 202403080930, n
    // is 12 and start stays 12 - 4 = 8, with the same result.
    if (n == 6)
        start = 0;
    else if (n >= 14)
        start = n - 6;
    const auto hour = twoAsciiDigits(digits[start], digits[start + 1]);
    const auto minute = twoAsciiDigits(digits[start + 2], digits[start + 3]);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QString::asprintf("%02d:%02d", *hour, *minute);
}

MinuteTrend parse(const QByteArray &body, const QString &symbol)
{
    const MinuteQueryResponse response = MinuteQueryResponse::decode(body);
    MinuteTrend trend;
    const auto rows = response.rowsBySymbol.constFind(symbol);
    if (rows == response.rowsBySymbol.cend())
        return trend;
    trend.values.reserve(rows->size());
    trend.times.reserve(rows->size());
    for (const QString &row : *rows) {
        QStringView time;
        QStringView priceText;
        int piece = 0;
        // Skipping empty parts keeps a doubled space from shifting the price out of second place.
        // Both views point into row, so they must not be kept beyond this pass.
        for (QStringView part : QStringView(row).tokenize(u' ', Qt::SkipEmptyParts)) {
            if (piece == 0)
                time = part;
            else if (piece == 1)
                priceText = part;
            if (++piece == 2)
                break;
        }
        if (piece < 2)
            continue;
        const std::optional<double> price = MarketBounds::price(Numbers::parseDouble(priceText));
        // A zero or negative minute is a gap in the feed, not a price.
        if (!price)
            continue;
        trend.values.append(*price);
        trend.times.append(minuteLabel(time).value_or(QString()));
    }
    return trend;
}

} // namespace MinuteTrendParser
