#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// Locale-free number reading and writing. Every number that enters the program
// from text (typed, stored, downloaded or recognised) goes through here.
namespace Numbers {

// Anything larger is treated as garbage: no price, amount or count we handle
// comes near it, while timestamps in milliseconds stay well below.
inline constexpr double kMaxMagnitude = 1e15;

// Finite and within kMaxMagnitude.
bool isSane(double value);
std::optional<double> sane(double value);

// Strict decimal reading: no surrounding white space, an optional leading '+'
// or '-', digits with an optional fraction and exponent. NaN, infinities, hex,
// overflow and insane magnitudes are refused.
std::optional<double> parseDouble(std::string_view text);
std::optional<double> parseDouble(QStringView text);

// What a full-width input method (or another script) types for a number, in
// ASCII: decimal digits of any script become 0-9, and the full-width comma,
// point, plus, minus (and U+2212), percent sign and e become their ASCII
// forms; everything else stays as it is. "１，０００" gives "1,000".
QString asciiNumberText(QStringView text);

// A number text's commas taken out where they group thousands: after an
// optional sign, one to three digits (not starting with 0), then groups of
// exactly three, all before the point ("-12,345.6" gives "-12345.6"). None
// when a comma stands anywhere else ("1,99.5", "1,2345", "0,5", "1.5,0",
// ",100"); a text without commas comes back as it is.
std::optional<QString> withoutGrouping(QStringView text);

// A number the user typed into an editor field: the text in ASCII
// (asciiNumberText), white space and line breaks around it trimmed, its
// thousands separators taken out (withoutGrouping: a misplaced comma makes it
// no number), then read by parseDouble ("-0" gives 0).
// The one rule for every typed number; a field may then refuse values outside
// its range.
std::optional<double> parseTyped(QStringView text);
// parseTyped, counting only a value above zero: every typed amount, price and quantity.
std::optional<double> parseTypedPositive(QStringView text);

// As parseDouble, but the text must be a whole number that fits in 53 bits.
std::optional<qint64> parseInteger(std::string_view text);
std::optional<qint64> parseInteger(QStringView text);

// Shortest text that reads back as the same double ("0.1", "1e+20").
QString shortest(double value);
// The same in plain decimal notation, never an exponent: 1e20 gives a 1 and
// twenty zeros, 0.00004 gives "0.00004". Non-finite values give "nan", "inf".
QString shortestPlain(double value);

// Decimal text with at most maxFractionDigits fraction digits (at least
// minFractionDigits), no grouping, '.' as decimal point. The value is first
// taken in its shortest round-trip decimal form and then rounded half to even
// on those digits, so 2.675 gives "2.68" and 0.125 gives "0.12".
QString decimal(double value, int maxFractionDigits, int minFractionDigits = 0);

// C's printf "%.<decimals>f" ("%+.<decimals>f" with plusSign), locale-free: the
// exact binary value rounded to the nearest text, an exact tie to the even
// digit, so 0.125 gives "0.12", 0.375 "0.38" and 2.5 with no decimals "2".
// Qt's own formatting (asprintf, arg, number) rounds such ties up. The one
// rule for every number shown with a fixed count of decimals (0 to 17).
QString fixed(double value, int decimals, bool plusSign = false);

} // namespace Numbers
