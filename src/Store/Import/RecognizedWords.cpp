#include "Store/Import/RecognizedWords.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace RecognizedWords {

namespace {

using PositionScreenshotOCR::Fragment;

// Latin and digit boxes are tight; a Han character's box can swell to its
// neighbours', so the median of a line's word heights stands for the line.
int lineHeight(QList<RecognizedWord> words)
{
    std::sort(words.begin(), words.end(),
              [](const RecognizedWord &a, const RecognizedWord &b) { return a.box.height() < b.box.height(); });
    return words.at(words.size() / 2).box.height();
}

// A name set close to the figure after it is read as one run with no space
// ("万华化学4,499,948.62"); a figure in the apps' grouped or decimal form never
// belongs to a name, while digits that do ("沪深300ETF", "中证1000") have neither.
bool isFigureAfterHan(const QString &text, const QString &word)
{
    static const QRegularExpression figure(uR"(^[+\-−–—]?\d[\d,]*(?:,\d{3}|\.\d+)%?$)"_s);
    return !text.isEmpty() && text.back().script() == QChar::Script_Han && figure.match(word).hasMatch();
}

void appendFragment(QList<Fragment> &fragments, const QString &text, const QRect &box, const QSize &imageSize)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    Fragment fragment = Fragment::fromPixels(trimmed, QRectF(box), QSizeF(imageSize));
    if (fragment.box.height() < double(PositionScreenshotOCR::kMinimumTextHeight))
        return;
    fragments.append(std::move(fragment));
}

void appendLine(QList<Fragment> &fragments, QList<RecognizedWord> words, const QSize &imageSize)
{
    std::stable_sort(words.begin(), words.end(),
                     [](const RecognizedWord &a, const RecognizedWord &b) { return a.box.left() < b.box.left(); });
    const double maximumGap = kCellGap * lineHeight(words);
    QString text;
    QRect box;
    for (const RecognizedWord &word : std::as_const(words)) {
        if (!box.isNull() && word.box.left() - (box.right() + 1) > maximumGap) {
            appendFragment(fragments, text, box, imageSize);
            text.clear();
            box = QRect();
        }
        if (!text.isEmpty() && (word.spaceBefore || isFigureAfterHan(text, word.text)))
            text += u' ';
        text += word.text;
        box = box.isNull() ? word.box : box.united(word.box);
    }
    appendFragment(fragments, text, box, imageSize);
}

} // namespace

QList<Fragment> fragments(const QList<RecognizedWord> &words, const QSize &imageSize)
{
    QMap<int, QList<RecognizedWord>> lines;
    for (const RecognizedWord &word : words)
        if (!word.box.isEmpty())
            lines[word.line].append(word);
    QList<Fragment> result;
    for (const QList<RecognizedWord> &line : std::as_const(lines))
        appendLine(result, line, imageSize);
    return result;
}

} // namespace RecognizedWords
