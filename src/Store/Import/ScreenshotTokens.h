#pragma once

#include "Store/Import/ScreenshotText.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A line's text cut into what a holdings table is made of: words, figures
// with their sign, unit and currency, percentages and codes, each with where
// it stands across the image.
namespace PositionScreenshotOCR {

enum class TokenKind {
    Word,       // a name, a label, a ticker, a market's badge
    Figure,     // money, a price or a count
    Percent,    // a number printed with "%"
    Code,       // five or six bare digits ("600519", "00700.HK"): a security's code, or a count
    Unreadable, // a figure the recogniser broke ("136. B0")
};

struct Token {
    TokenKind kind = TokenKind::Word;
    QString text;    // as printed; a figure without the spaces the recogniser put into it
    double left = 0; // across the image, 0…1, estimated within its fragment
    double right = 0;
    int run = 0;     // which fragment of its line it was read in
    bool alone = false; // the whole of its fragment: left and right are its box's
    // Figures, percentages and codes:
    double number = 0;    // with its sign, scaled by its unit
    bool sign = false;    // printed with a plus or a minus, or an arrow
    bool arrow = false;   // signed by an arrow (▲ ▼ ↑ ↓ …)
    int decimals = 0;     // digits after the point
    bool grouped = false; // with commas grouping thousands
    double scale = 1;     // its unit: 10000 for 万, 100000000 for 亿
    bool shares = false;  // followed by 股 or 份: a count of shares
    QString currency;     // "HKD", "USD", "CNY" when printed with one

    bool isNumber() const { return kind == TokenKind::Figure || kind == TokenKind::Percent || kind == TokenKind::Code; }
    // A figure printed as money or a price is: with a point or grouping commas.
    bool looksLikeMoney() const { return kind == TokenKind::Figure && (decimals > 0 || grouped); }
};

// The tokens of one run of text that spans left…right of the image.
QList<Token> tokensOf(QStringView text, double left = 0, double right = 1);

// The tokens of a line, left to right.
QList<Token> tokensOf(const VisualLine &line);
// The same of a line's fragments as VisualLine::leftToRight gives them.
QList<Token> tokensOf(const QList<Fragment> &leftToRight);

// A number as the apps print it: commas that group thousands dropped (any
// other comma makes it no number), the minus and dash variants (full-width
// and small forms too) read as "-", an optional sign. None unless the whole
// text is one sane number.
std::optional<double> marketNumber(QStringView text);

// The signs a figure is printed with: plus, hyphen-minus, the minus sign,
// the dashes and their full-width and small forms.
bool isSign(QChar c);

// The arrows a change is signed with: ▲ △ ↑ rise, ▼ ▽ ↓ fall.
bool isArrow(QChar c);

// A sign or an arrow that says a fall.
bool isFalling(QChar c);

} // namespace PositionScreenshotOCR
