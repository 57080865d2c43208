#include "Store/Import/ScreenshotTokens.h"

#include "Foundation/Numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// The one sign set of every figure and percentage: isSign() and the figure
// pattern's class both read it.
constexpr QStringView kSignCharacters = u"+-−—–‒‐‑－﹣＋";

QString signClass()
{
    QString set = u"["_s;
    for (const QChar c : kSignCharacters)
        set += c == u'-' ? u"\\-"_s : QString(c);
    return set + u"]"_s;
}

// The arrows apps sign a change with, rising and falling, before or after it.
constexpr QStringView kRiseArrows = u"▲△↑";
constexpr QStringView kFallArrows = u"▼▽↓";

// A figure with what belongs to it: a currency before or after it, a sign
// or an arrow, a code's market after it, a unit, a percent sign, an arrow,
// "股" or "份" after a count. Its digits are ASCII: a full-width one ("０")
// is an icon the recogniser read.
QString figurePatternText(bool arrows)
{
    return uR"((?:(?<pre>(?:HK|US)\$|HKD|USD|CNY|RMB|[$¥￥]|港元|美元|港币|港幣|人民币)\s?)?)"_s
        + (arrows ? uR"((?:(?<arrow>[▲△↑▼▽↓])\s?)?)"_s : QString())
        + u"(?:(?<sign>"_s + signClass() + uR"()\s?)?(?<pre2>(?:HK|US)\$|[$¥￥])?)"_s
        + uR"((?<number>[0-9][0-9,]*(?:\.[0-9]+)?))"_s
        + uR"((?<market>\.(?:SH|SZ|HK|US|BJ|SS))?(?<unit>\s?[万亿萬億](?=[元股份]|\P{Han}|$))?(?<percent>\s?[%％])?)"_s
        + (arrows ? uR"((?:(?<arrowAfter>[▲△↑▼▽↓])(?![\d$¥￥+\-])|\s(?<arrowApart>[▲△↑▼▽↓])(?!\s?[\d$¥￥+\-]))?)"_s : QString())
        + uR"((?<post>\s?(?:HKD|USD|CNY|RMB|港元|美元|港币|港幣|元))?(?<shares>股|份)?)"_s;
}

// The same with the arrows, for a text that holds one: most hold none, and read faster without.
const QRegularExpression &figurePattern(bool arrows)
{
    static const QRegularExpression plain(figurePatternText(false), kUnicode);
    static const QRegularExpression withArrows(figurePatternText(true), kUnicode);
    return arrows ? withArrows : plain;
}

// What the recogniser puts into a figure: a space after its point ("-0. 47%")
// or after a grouping comma, a full-width comma between groups.
QString joinedFigures(QStringView text)
{
    static const QRegularExpression pointSpace(uR"((?<=\d)([.,，])\s+(?=\d))"_s, kUnicode);
    static const QRegularExpression wideComma(uR"((?<=\d)，(?=\d{3}(?!\d)))"_s, kUnicode);
    QString joined = text.toString();
    joined.replace(pointSpace, u"\\1"_s);
    joined.replace(wideComma, u","_s);
    return joined;
}

double characterWidth(QChar c)
{
    if (c.isSpace())
        return 0.3;
    return c.script() == QChar::Script_Han || c.unicode() >= 0x3000 ? 1.0 : 0.55;
}

// Where each character of a text that spans left…right starts, then its end.
QList<double> characterEdges(QStringView text, double left, double right)
{
    double total = 0;
    for (const QChar c : text)
        total += characterWidth(c);
    QList<double> edges{left};
    edges.reserve(text.size() + 1);
    double at = 0;
    for (const QChar c : text) {
        at += characterWidth(c);
        edges.append(total > 0 ? left + (right - left) * at / total : left);
    }
    return edges;
}

bool isLetter(QChar c) { return c.isLetter(); }
bool isLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

QString currencyOf(QStringView printed)
{
    if (printed.isEmpty())
        return {};
    if (printed.contains(u"HK"_s) || printed.contains(u'港'))
        return u"HKD"_s;
    if (printed.contains(u"US"_s) || printed.contains(u'美') || printed == u"$")
        return u"USD"_s;
    return u"CNY"_s;
}

// One piece of a run: a figure's match, or the text between two.
struct Piece {
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<Token> figure; // none: text
};

} // namespace

bool isSign(QChar c) { return kSignCharacters.contains(c); }

bool isArrow(QChar c) { return kRiseArrows.contains(c) || kFallArrows.contains(c); }

bool isFalling(QChar c) { return kFallArrows.contains(c) || (isSign(c) && c != u'+' && c != u'＋'); }

std::optional<double> marketNumber(QStringView text)
{
    QString normalized = text.toString();
    for (QChar &c : normalized)
        if (isSign(c))
            c = c == u'+' || c == u'＋' ? u'+' : u'-';
    // A comma that groups no thousands is a misread, not a separator to skip.
    const std::optional<QString> plain = Numbers::withoutGrouping(QStringView(normalized).trimmed());
    return plain ? Numbers::parseDouble(*plain) : std::nullopt;
}

QList<Token> tokensOf(QStringView original, double left, double right)
{
    const QString text = joinedFigures(original);
    const QList<double> edges = characterEdges(text, left, right);
    QList<Piece> pieces;
    qsizetype textStart = 0;
    const bool arrows = std::any_of(text.begin(), text.end(), [](QChar c) { return isArrow(c); });
    for (QRegularExpressionMatchIterator it = figurePattern(arrows).globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        qsizetype end = match.capturedEnd();
        // A currency word or a space matched before a figure that is no figure stays text.
        const QString number = match.captured(u"number"_s);
        const bool sign = match.hasCaptured(u"sign"_s);
        const bool separators = number.contains(u',') || number.contains(u'.');
        const QString arrow = match.captured(u"arrow"_s) + match.captured(u"arrowAfter"_s) + match.captured(u"arrowApart"_s);
        const bool dressed = sign || !arrow.isEmpty() || match.hasCaptured(u"pre"_s) || match.hasCaptured(u"pre2"_s)
            || match.hasCaptured(u"unit"_s) || match.hasCaptured(u"percent"_s) || match.hasCaptured(u"post"_s)
            || match.hasCaptured(u"shares"_s);
        const QChar before = start > 0 ? text.at(start - 1) : QChar();
        const QChar after = end < text.size() ? text.at(end) : QChar();
        const bool digitsOnly = !separators && !dressed;
        const bool codeLength = number.size() == 5 || number.size() == 6;
        // Digits inside a name ("沪深300ETF", "中证1000", "A50", "22国开05") are the name's.
        if (digitsOnly && !match.hasCaptured(u"market"_s)
            && (((isLetter(before) || isLetter(after)) && !codeLength) || isLatin(after)))
            continue;
        Token token;
        token.sign = sign;
        token.decimals = number.contains(u'.') ? int(number.size() - number.indexOf(u'.') - 1) : 0;
        token.grouped = number.contains(u',');
        token.shares = match.hasCaptured(u"shares"_s);
        token.currency = currencyOf(QString(match.captured(u"pre"_s) + match.captured(u"pre2"_s) + match.captured(u"post"_s)));
        if (match.captured(u"post"_s).trimmed() == u"元" && match.captured(u"pre"_s).isEmpty())
            token.currency = u"CNY"_s;
        // A point not followed by digits, or a letter glued to a figure, is a figure the recogniser broke.
        // A second point after the first ("12.3.4") too.
        static const QRegularExpression broken(uR"(^(?:\.\s*[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*|[A-Za-z]+\d*))"_s);
        static const QRegularExpression secondPoint(uR"(^\.[\d.]+)"_s);
        QRegularExpressionMatch brokenTail = broken.match(QStringView(text).mid(end));
        if (!brokenTail.hasMatch() && number.contains(u'.'))
            brokenTail = secondPoint.match(QStringView(text).mid(end));
        const bool plainCode = digitsOnly && (codeLength || match.hasCaptured(u"market"_s));
        if (brokenTail.hasMatch() && !plainCode && (separators || text.mid(end).startsWith(u'.'))) {
            token.kind = TokenKind::Unreadable;
            end += brokenTail.capturedLength();
        } else if (match.hasCaptured(u"percent"_s)) {
            token.kind = TokenKind::Percent;
        } else if (plainCode || (match.hasCaptured(u"market"_s) && !separators)) {
            token.kind = TokenKind::Code;
        } else {
            token.kind = TokenKind::Figure;
        }
        // Two arrows say no sign at all; a printed sign wins over an arrow (an icon read as one).
        const bool falls = !arrow.isEmpty() && kFallArrows.contains(arrow.front());
        if (arrow.size() > 1)
            token.kind = TokenKind::Unreadable;
        if (token.kind != TokenKind::Unreadable) {
            const std::optional<double> value = marketNumber(QString(match.captured(u"sign"_s) + number));
            const QString unit = match.captured(u"unit"_s).trimmed();
            if (unit == u"万" || unit == u"萬")
                token.scale = 1e4;
            else if (unit == u"亿" || unit == u"億")
                token.scale = 1e8;
            // A comma grouping no thousands, or an absurd magnitude, is a misread.
            const std::optional<double> scaled = value ? Numbers::sane(*value * token.scale) : std::nullopt;
            if (scaled)
                token.number = *scaled;
            else
                token.kind = TokenKind::Unreadable;
            if (!arrow.isEmpty() && !sign) {
                token.arrow = true;
                token.sign = true;
                token.number = falls ? -std::abs(token.number) : std::abs(token.number);
            }
        }
        token.text = text.mid(start, end - start).trimmed();
        pieces.append({textStart, start, std::nullopt});
        pieces.append({start, end, token});
        textStart = end;
        // The iterator goes on after the match; a broken figure's tail is skipped below.
        while (it.hasNext() && it.peekNext().capturedStart() < end)
            it.next();
    }
    pieces.append({textStart, text.size(), std::nullopt});

    QList<Token> tokens;
    for (const Piece &piece : std::as_const(pieces)) {
        if (piece.figure) {
            Token token = *piece.figure;
            token.left = edges.at(piece.start);
            token.right = edges.at(piece.end);
            tokens.append(std::move(token));
            continue;
        }
        // Text: its words, at white space.
        qsizetype i = piece.start;
        while (i < piece.end) {
            while (i < piece.end && text.at(i).isSpace())
                ++i;
            qsizetype j = i;
            while (j < piece.end && !text.at(j).isSpace())
                ++j;
            if (j > i) {
                Token word;
                word.text = text.mid(i, j - i);
                word.left = edges.at(i);
                word.right = edges.at(j);
                tokens.append(std::move(word));
            }
            i = j;
        }
    }
    return tokens;
}

QList<Token> tokensOf(const VisualLine &line) { return tokensOf(line.leftToRight()); }

QList<Token> tokensOf(const QList<Fragment> &leftToRight)
{
    QList<Token> tokens;
    int run = 0;
    for (const Fragment &fragment : leftToRight) {
        QList<Token> more = tokensOf(fragment.text, fragment.box.left(), fragment.box.left() + std::max(0.0, fragment.box.width()));
        for (Token &token : more) {
            token.run = run;
            token.alone = more.size() == 1;
        }
        tokens += more;
        ++run;
    }
    // An arrow read apart from its figure ("3.09%" "↓") signs the figure it stands beside.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &arrow = tokens.at(i);
        if (arrow.kind != TokenKind::Word || arrow.text.size() != 1 || !isArrow(arrow.text.front()))
            continue;
        const double reach = 2 * (arrow.right - arrow.left);
        const auto signs = [&](qsizetype j) {
            if (j < 0 || j >= tokens.size())
                return false;
            const Token &figure = tokens.at(j);
            const double apart = j < i ? arrow.left - figure.right : figure.left - arrow.right;
            return (figure.kind == TokenKind::Percent || figure.kind == TokenKind::Figure) && !figure.sign && apart < reach;
        };
        const qsizetype j = signs(i - 1) ? i - 1 : signs(i + 1) ? i + 1 : -1;
        if (j < 0)
            continue;
        Token &figure = tokens[j];
        figure.sign = figure.arrow = true;
        figure.number = isFalling(arrow.text.front()) ? -std::abs(figure.number) : std::abs(figure.number);
        figure.text = j < i ? figure.text + arrow.text : arrow.text + figure.text;
        figure.left = std::min(figure.left, arrow.left);
        figure.right = std::max(figure.right, arrow.right);
        figure.alone = false;
        tokens.removeAt(i);
        --i;
    }
    return tokens;
}

} // namespace PositionScreenshotOCR
