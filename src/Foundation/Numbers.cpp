/*
 * Reads numbers from text and writes them back without regard to locale, on top of std::from_chars
 * and std::to_chars. Typed text passes through asciiNumberText, trimming and withoutGrouping
 * before parseDouble; the integer readers build on parseDouble too and so share its syntax and
 * magnitude limit. A refusal at one stage travels on as nullopt. The writers differ in what they
 * round: shortest and shortestPlain drop nothing, fixed rounds the exact binary value, and decimal
 * rounds the shortest decimal digits.
 */
#include "Foundation/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Numbers {

bool isSane(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}

std::optional<double> sane(double value)
{
    if (!isSane(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    bool sawDigit = false;
    // This filter keeps out "nan" and "inf", which from_chars would accept. It ignores the order
    // of the characters; the end check after from_chars catches a misplaced one.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return std::nullopt;
    }
    if (!sawDigit)
        return std::nullopt;
    // from_chars takes a leading minus but no plus, so the plus is removed here. The second sign
    // test stops "+-5" from being read as -5.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+')
            return std::nullopt;
    }
    double value = 0;
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be consumed: "1.2.3" stops after "1.2" and is refused. Overflow such as
    // "1e999" comes back as an error in ec.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return sane(value);
}

std::optional<double> parseDouble(QStringView text)
{
    // Anything outside ASCII cannot be part of a number; refuse before narrowing.
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.push_back(char(c.unicode()));
    }
    return parseDouble(std::string_view(ascii));
}

QString asciiNumberText(QStringView text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        // Some decimal digits, such as the mathematical bold ones, lie beyond U+FFFF and take two
        // code units, which must be classified as one character. A lone surrogate falls through to
        // the default case unchanged.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        // Superscripts and circled figures have a digit value too, but are no digits to type.
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            ascii.append(QChar(u'0' + QChar::digitValue(c)));
        } else {
            switch (c) {
            case U'\uFF0C': case U'\uFE50': ascii.append(u','); break;
            case U'\uFF0E': ascii.append(u'.'); break;
            case U'\uFF0B': ascii.append(u'+'); break;
            case U'\uFF0D': case U'\u2212': case U'\uFE63': ascii.append(u'-'); break;
            case U'\uFF05': case U'\uFE6A': ascii.append(u'%'); break;
            case U'\uFF45': ascii.append(u'e'); break;
            case U'\uFF25': ascii.append(u'E'); break;
            default: ascii.append(text.mid(i, width));
            }
        }
        i += width - 1;
    }
    return ascii;
}

std::optional<QString> withoutGrouping(QStringView text)
{
    if (!text.contains(u','))
        return text.toString();
    const qsizetype start = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'.' && text[end] != u'e' && text[end] != u'E')
        ++end;
    // Grouping belongs to the integer part only, so a comma after the point or exponent makes the
    // text no number.
    if (text.sliced(end).contains(u','))
        return std::nullopt;
    QString out = text.first(start).toString();
    qsizetype group = 0;
    bool first = true;
    // The loop includes i == end so that the last group is checked like those before a comma:
    // "12,34" ends with a group of two and is refused. For "1,234.5" out holds "1234" and the tail
    // ".5" is added afterwards. An empty first group is rejected before text[start] is read.
    for (qsizetype i = start; i <= end; ++i) {
        if (i == end || text[i] == u',') {
            // The first group one to three digits, the others exactly three.
            if (first ? (group < 1 || group > 3 || text[start] == u'0') : group != 3)
                return std::nullopt;
            first = false;
            group = 0;
            continue;
        }
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        out.append(text[i]);
        ++group;
    }
    return out + text.sliced(end);
}

std::optional<double> parseTyped(QStringView text)
{
    // Conversion comes first because withoutGrouping knows only ASCII commas, signs and digits.
    // The trimmed view points into a temporary string that lives until this statement ends, so the
    // calls must stay in one expression.
    const std::optional<QString> plain = withoutGrouping(QStringView(asciiNumberText(text)).trimmed());
    if (!plain)
        return std::nullopt;
    const auto value = parseDouble(*plain);
    // "-0" is plain zero, never shown back with its sign.
    if (value && *value == 0)
        return 0.0;
    return value;
}

std::optional<double> parseTypedPositive(QStringView text)
{
    const auto value = parseTyped(text);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

namespace {
std::optional<qint64> wholeNumber(std::optional<double> value)
{
    constexpr double limit = 9007199254740992.0; // 2^53
    // The test is on the value, not the spelling, so "5.0" and "1e3" count as whole numbers. For
    // its callers parseDouble's limit of 1e15 is the tighter bound, and the cast stays well within
    // qint64.
    if (!value || std::trunc(*value) != *value || std::fabs(*value) > limit)
        return std::nullopt;
    return qint64(*value);
}
} // namespace

std::optional<qint64> parseInteger(std::string_view text)
{
    return wholeNumber(parseDouble(text));
}

std::optional<qint64> parseInteger(QStringView text)
{
    return wholeNumber(parseDouble(text));
}

QString shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString shortestPlain(double value)
{
    // Without a precision, the fixed format is still the shortest round trip.
    char buffer[400];
    // Both extremes fit the buffer: the largest double has 309 integer digits, the smallest 324
    // decimals.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString fixed(double value, int decimals, bool plusSign)
{
    // Room for the largest double written out in full with 17 decimals.
    char buffer[400];
    // An exact zero has no sign: -0.0 writes as 0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value,
                                      std::chars_format::fixed, std::clamp(decimals, 0, 17));
    const QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Zero gets a plus as well: 0 with two decimals gives "+0.00".
    return plusSign && !text.startsWith(u'-') ? u'+' + text : text;
}

QString decimal(double value, int maxFractionDigits, int minFractionDigits)
{
    // The steps below need digits and an 'e' in the text, which infinities and NaN do not have.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞"));
    maxFractionDigits = std::max(0, maxFractionDigits);
    minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);

    // Shortest round-trip form in scientific notation: d.ddddde±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view sci(buffer, size_t(result.ptr - buffer));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    // from_chars rejects a '+', so it is skipped: "e+20" gives 20, while "e-05" is read with its
    // minus as -5.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    // Digits before the decimal point; pad so there is at least one.
    int pointPos = exponent + 1;
    // For 0.00004 the text is "4e-05", so pointPos is -4 and five zeros go in front: "000004" with
    // one digit before the point.
    if (pointPos <= 0) {
        digits.insert(0, size_t(1 - pointPos), '0');
        pointPos = 1;
    }
    // A large value has fewer digits than integer places: 1e20 starts as "1" with pointPos 21 and
    // gains twenty zeros.
    if (int(digits.size()) < pointPos)
        digits.append(size_t(pointPos) - digits.size(), '0');
    // pointPos is at least 1 by now, so keep is too, and the digit before the cut exists.
    const int keep = pointPos + maxFractionDigits;
    if (keep < int(digits.size())) {
        const char next = digits[size_t(keep)];
        bool restNonZero = false;
        for (size_t i = size_t(keep) + 1; i < digits.size(); ++i)
            restNonZero = restNonZero || digits[i] != '0';
        const bool lastOdd = (digits[size_t(keep) - 1] - '0') % 2 == 1;
        // A tie goes to the even digit. With two decimals, 2.675 is cut after "267"; the next
        // digit is a lone 5 and 7 is odd, so it becomes "268". 0.125 is cut after "012", and the
        // even 2 stays.
        const bool roundUp = next > '5' || (next == '5' && (restNonZero || lastOdd));
        digits.resize(size_t(keep));
        if (roundUp) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[size_t(i)] == '9') {
                    digits[size_t(i)] = '0';
                } else {
                    ++digits[size_t(i)];
                    break;
                }
            }
            // The carry ran through nines only: 9.996 to two decimals turns "999" into "000", and
            // the new leading 1 gives "1000" with two digits before the point, that is 10.00.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }
    std::string integerPart = digits.substr(0, size_t(pointPos));
    std::string fraction = digits.size() > size_t(pointPos) ? digits.substr(size_t(pointPos)) : std::string();
    // Zeros are trimmed only down to the minimum and then filled up to it, so 1.5 with a minimum
    // of two gives "1.50".
    while (int(fraction.size()) > minFractionDigits && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    while (int(fraction.size()) < minFractionDigits)
        fraction.push_back('0');
    const size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? std::string("0") : integerPart.substr(firstNonZero);

    std::string text;
    if (std::signbit(value) && value != 0)
        text.push_back('-');
    text += integerPart;
    if (!fraction.empty()) {
        text.push_back('.');
        text += fraction;
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace Numbers
