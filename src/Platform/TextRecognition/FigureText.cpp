#include "Platform/TextRecognition/FigureText.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace FigureText {

// What a figure cell may hold, and the letters a figure is misread as.
bool isFigureLike(const QString &word)
{
    static const QRegularExpression figure(uR"(^[0-9,.%+\-−–—:OoIlSBZ]*[0-9][0-9,.%+\-−–—:OoIlSBZ]*$)"_s);
    // A slash for a thin 7 or 1, in a figure with separators only
    // ("5,/46,335.71", "+0./3%"): "1000/1000" is two figures.
    static const QRegularExpression separators(uR"([,.%])"_s);
    if (word.contains(u'/') && word.contains(separators))
        return isWellFormed(QString(word).replace(u'/', u'7'));
    return figure.match(word).hasMatch();
}

// A figure as the apps print it: a sign, digits grouped by commas or not,
// decimals, a percent sign.
bool isWellFormed(const QString &text)
{
    static const QRegularExpression figure(uR"(^[+\-]?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?%?$)"_s);
    return figure.match(text).hasMatch();
}

// Commas and points the recogniser swapped, mended where the figure's form
// leaves no doubt: a percentage has no grouping ("+4,44%"), and only the last
// of several points is the decimal one ("4.321.57").
QString mendedSeparators(QString figure)
{
    if (figure.endsWith(u'%'))
        return figure.replace(u',', u'.');
    const qsizetype last = figure.lastIndexOf(u'.');
    for (qsizetype i = 0; i < last; ++i)
        if (figure.at(i) == u'.')
            figure[i] = u',';
    return figure;
}

// The apps print a minus as a hyphen, a minus sign or a dash; the models read
// a long one as a tilde, as the Han "一", or as two dashes at once.
static const QString minusMarks = uR"([~一—–−\-]+)"_s;

// Shadows and anti-aliasing beside a figure come out as quotes.
QString mendedMarks(const QString &word)
{
    static const QRegularExpression quotes(uR"(^["'`“”‘’„]+|["'`“”‘’„]+$)"_s);
    static const QRegularExpression dashes(u'^' + minusMarks + uR"((?=[0-9]))"_s);
    // A point set high or round comes out as a degree sign or a middle dot.
    static const QRegularExpression raisedPoints(uR"((?<=[0-9])[°·•∙](?=[0-9]))"_s);
    QString figure = word;
    figure.remove(quotes);
    figure.replace(raisedPoints, u"."_s);
    const QRegularExpressionMatch match = dashes.match(figure);
    if (match.hasMatch())
        figure = u'-' + figure.mid(match.capturedLength());
    return figure != word && isFigureLike(figure) ? figure : word;
}

bool isMinusAlone(const QString &word)
{
    static const QRegularExpression alone(u'^' + minusMarks + u'$');
    return alone.match(word).hasMatch();
}

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar ch : text)
        if (ch.isDigit())
            digits += ch;
    return digits;
}

} // namespace

// Which of two readings of a figure to keep. The second one knows only
// figure characters: it is trusted for the form (a "%" the first took for a
// 9, characters the first dropped) but not over the first one's digits.
QString better(const QString &first, const QString &second)
{
    if (!isWellFormed(first))
        return second;
    const QString firstDigits = digitsOf(first);
    if (isWellFormed(second) && firstDigits.size() == digitsOf(second).size()) {
        // The same digits in another form: the second's form, the first's
        // digits, and a sign the second left out.
        QString merged = second;
        qsizetype next = 0;
        for (QChar &ch : merged)
            if (ch.isDigit())
                ch = firstDigits.at(next++);
        const bool unsigned_ = merged.front().isDigit();
        return unsigned_ && !first.front().isDigit() ? first.front() + merged : merged;
    }
    if (second.size() != first.size())
        return second.size() > first.size() ? second : first;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first.at(i) == second.at(i) || (first.at(i).isDigit() && second.at(i).isDigit()))
            continue;
        // A point is read as a digit ("72.05" as "12205"), never the other way round.
        return first.at(i) == u'.' && second.at(i).isDigit() ? first : second;
    }
    return first;
}

namespace {

// What readings of one figure must share: whether it is negative, and its digits.
QString signAndDigits(const QString &figure)
{
    return (figure.startsWith(u'-') ? u"-"_s : QString()) + digitsOf(figure);
}

} // namespace

bool disagree(const QString &first, const QString &second)
{
    return isWellFormed(first) && isWellFormed(second) && signAndDigits(first) != signAndDigits(second);
}

QString borneOut(const QString &first, const QString &second, const QString &third)
{
    if (!isWellFormed(third))
        return {};
    const QString digits = digitsOf(third);
    return digits == digitsOf(first) ? first : digits == digitsOf(second) ? second : QString();
}

QString withMinus(const QString &figure, bool negative)
{
    const bool signed_ = figure.startsWith(u'-') || figure.startsWith(u'+');
    if (negative == figure.startsWith(u'-'))
        return figure;
    return (negative ? u"-"_s : QString()) + figure.mid(signed_ ? 1 : 0);
}

QStringList splitAfterEllipsis(const QString &word)
{
    static const QRegularExpression pair(uR"(^(.*[^.…\s](?:\.{2,}|…+))([+\-]?[0-9][0-9,.%]*)$)"_s);
    const QRegularExpressionMatch match = pair.match(word);
    if (!match.hasMatch() || !isWellFormed(mendedSeparators(match.captured(2))))
        return {};
    return {match.captured(1), match.captured(2)};
}

} // namespace FigureText
