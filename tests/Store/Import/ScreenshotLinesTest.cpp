/*
 * Checks how loose fragments of recognised text are gathered into visual lines. Hand-made
 * fragments go through makeLines, and the result is compared by text, order, edges and height.
 * Places are fractions of the image with y growing upwards, so 0.9 stands above 0.1.
 */
#include "ScreenshotPages.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;
using namespace ScreenshotPages;

namespace {

QStringList lineTexts(const QList<VisualLine> &lines)
{
    QStringList texts;
    for (const VisualLine &line : lines)
        texts.append(line.text());
    return texts;
}

TEST(ScreenshotLines, fragmentsShareALineWithinHalfTheSmallerTextHeight)
{
    struct Case {
        const char *what;
        QList<Fragment> fragments;
        QStringList lines;
    };
    // Centres are compared with half the smaller height: 0.003 apart against 0.012 / 2 = 0.006
    // makes one line in the first case, 0.012 against 0.006 makes two in the second. In the case
    // of three, a at 0.5 and b at 0.496 have the mean 0.498; c at 0.4935 is 0.0045 from it, within
    // 0.005, though 0.0065 from a.
    const QList<Case> cases{
        {"a row's cells of different sizes, read right to left", {at(u"1,234.00"_s, 0.5, 0.503, 0.2, 0.012), at(u"贵州茅台"_s, 0.05, 0.5, 0.2, 0.02)},
         {u"贵州茅台 1,234.00"_s}},
        {"a name over its code: two lines", {at(u"贵州茅台"_s, 0.05, 0.5, 0.2, 0.02), at(u"600519"_s, 0.05, 0.488, 0.1, 0.012)},
         {u"贵州茅台"_s, u"600519"_s}},
        // 120 px apart on a page 15282 px high, text 40 px high: far closer than any fraction of the height.
        {"neighbouring rows of a long screenshot",
         {at(u"宁德时代"_s, 0.05, 0.5, 0.2, 40.0 / 15282), at(u"贵州茅台"_s, 0.05, 0.5 - 120.0 / 15282, 0.2, 40.0 / 15282)},
         {u"宁德时代"_s, u"贵州茅台"_s}},
        {"exactly half a text height apart: two lines", {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.5, 0.5 - 0.00625, 0.2, 0.0125)},
         {u"a"_s, u"b"_s}},
        {"just within: one line", {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.5, 0.5 - 0.0049)}, {u"a b"_s}},
        {"a third fragment is compared with the mean of the first two", {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.3, 0.496), at(u"c"_s, 0.5, 0.4935)},
         {u"a b c"_s}},
        {"top of the image first", {at(u"low"_s, 0.1, 0.1), at(u"high"_s, 0.1, 0.9)}, {u"high"_s, u"low"_s}},
        {"a box without height is a line of its own", {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.5, 0.5, 0.2, 0)}, {u"a"_s, u"b"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineTexts(makeLines(c.fragments)), c.lines);
    }
}

TEST(ScreenshotLines, aBoxThatIsNotFiniteIsNoText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // b has a NaN edge and c an infinite height; both must vanish without keeping a and d from
    // sharing their line.
    const QList<Fragment> fragments{at(u"a"_s, 0.1, 0.5), {u"b"_s, QRectF(nan, 0.5, 0.1, 0.01)}, {u"c"_s, QRectF(0.1, 0.5, 0.1, inf)},
                                    at(u"d"_s, 0.5, 0.5)};
    EXPECT_EQ(lineTexts(makeLines(fragments)), QStringList{u"a d"_s});
}

TEST(ScreenshotLines, aLineKnowsItsEdgesAndTextHeight)
{
    const QList<VisualLine> lines = makeLines({at(u"a"_s, 0.1, 0.5, 0.2, 0.02), at(u"b"_s, 0.5, 0.502, 0.2, 0.01), at(u"c"_s, 0.7, 0.5, 0.2, 0.012)});
    // Ends the test on a wrong count, because first() needs a list that is not empty.
    ASSERT_EQ(lines.size(), 1);
    // Both edges come from a, the tallest box: 0.5 plus and minus 0.01.
    EXPECT_DOUBLE_EQ(lines.first().top(), 0.51);
    EXPECT_DOUBLE_EQ(lines.first().bottom(), 0.49);
    // The middle one of 0.02, 0.01 and 0.012, not their mean of 0.014.
    EXPECT_DOUBLE_EQ(lines.first().textHeight(), 0.012);
}

} // namespace
