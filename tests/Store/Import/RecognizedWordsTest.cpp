#include "Store/Import/RecognizedWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList texts(const QList<PositionScreenshotOCR::Fragment> &fragments)
{
    QStringList texts;
    for (const PositionScreenshotOCR::Fragment &fragment : fragments)
        texts.append(fragment.text);
    return texts;
}

const QSize kPhone(1170, 2532);

TEST(RecognizedWords, wordsJoinIntoOneFragmentPerCell)
{
    // Line height 35 px: a gap up to 35 px stays in the cell.
    const QList<RecognizedWord> words{
        {u"1712.340"_s, QRect(459, 976, 181, 35), 0, false},
        {u"100"_s, QRect(823, 976, 69, 35), 0, true},      // 183 px on: a new cell
        {u"1576.595"_s, QRect(932, 976, 182, 35), 0, true}, // 40 px on: a new cell
        {u"人民币"_s, QRect(56, 1100, 131, 37), 1, false},
        {u"账户"_s, QRect(188, 1100, 55, 37), 1, false},     // touching: no space read
        {u"A"_s, QRect(269, 1100, 25, 34), 1, true},        // 26 px on, spaced
        {u"股"_s, QRect(297, 1100, 21, 34), 1, false},
    };
    EXPECT_EQ(texts(RecognizedWords::fragments(words, kPhone)),
              (QStringList{u"1712.340"_s, u"100"_s, u"1576.595"_s, u"人民币账户 A股"_s}));
}

TEST(RecognizedWords, aCellSpansItsWordsAndIsNormalised)
{
    // A Han character's box may reach over its neighbours; the cell covers them all.
    const QList<RecognizedWord> words{
        {u"沪"_s, QRect(56, 1132, 265, 46), 0, false},
        {u"深"_s, QRect(125, 1126, 42, 59), 0, false},
        {u"300ETF"_s, QRect(166, 1132, 155, 46), 0, false},
    };
    const QList<PositionScreenshotOCR::Fragment> fragments = RecognizedWords::fragments(words, kPhone);
    ASSERT_EQ(fragments.size(), 1);
    EXPECT_EQ(fragments.at(0).text, u"沪深300ETF"_s);
    const PositionScreenshotOCR::Fragment expected =
        PositionScreenshotOCR::Fragment::fromPixels(QString(), QRectF(56, 1126, 265, 59), QSizeF(kPhone));
    EXPECT_EQ(fragments.at(0).box, expected.box);
}

TEST(RecognizedWords, aFigureRightAfterANameStandsApartFromIt)
{
    // Read with no space between them: a figure in the apps' form is spaced
    // from the Han name before it; digits of the name's own are not.
    const struct {
        QString name, next, cell;
    } cases[]{
        {u"万华化学"_s, u"4,499,948.62"_s, u"万华化学 4,499,948.62"_s},
        {u"宝钢股份"_s, u"184,509.35"_s, u"宝钢股份 184,509.35"_s},
        {u"贝泰妮"_s, u"-7.54%"_s, u"贝泰妮 -7.54%"_s},
        {u"恒生"_s, u"1,000"_s, u"恒生 1,000"_s},
        {u"沪深"_s, u"300ETF"_s, u"沪深300ETF"_s},
        {u"中证"_s, u"1000"_s, u"中证1000"_s},
        {u"TCL"_s, u"12.50"_s, u"TCL12.50"_s},
    };
    for (const auto &c : cases) {
        const QList<RecognizedWord> words{
            {c.name, QRect(56, 965, 180, 46), 0, false},
            {c.next, QRect(238, 970, 200, 40), 0, false},
        };
        EXPECT_EQ(texts(RecognizedWords::fragments(words, kPhone)), QStringList{c.cell}) << qPrintable(c.next);
    }
}

TEST(RecognizedWords, linesNeverMergeAndTinyOrBlankTextIsLeftOut)
{
    const QList<RecognizedWord> words{
        {u"贵州茅台"_s, QRect(56, 965, 187, 46), 0, false},
        {u"171,234.00"_s, QRect(100, 980, 175, 32), 1, false}, // overlaps, but another line
        {u"•"_s, QRect(384, 2493, 402, 15), 2, false},         // under 0.008 of the height
        {u"  "_s, QRect(56, 1200, 100, 40), 3, false},
        {u"x"_s, QRect(), 4, false},
    };
    EXPECT_EQ(texts(RecognizedWords::fragments(words, kPhone)), (QStringList{u"贵州茅台"_s, u"171,234.00"_s}));
}

} // namespace
