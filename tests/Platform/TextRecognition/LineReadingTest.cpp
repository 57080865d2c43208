#include "Platform/TextRecognition/LineReading.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using LineReading::Character;
using LineReading::Span;

namespace {

const QStringList kDictionary{u"a"_s, u"b"_s, u"泸"_s, u"%"_s};

// Output rows that each put most of their weight on one class (blank 0, entries 1-4, space 5).
std::vector<float> steps(const std::vector<int> &best)
{
    const int classes = int(kDictionary.size()) + 2;
    std::vector<float> rows(best.size() * classes, 0.02f);
    for (size_t t = 0; t < best.size(); ++t)
        rows[t * classes + best[t]] = 0.9f;
    return rows;
}

QString decoded(const std::vector<int> &best)
{
    const std::vector<float> rows = steps(best);
    return LineReading::text(LineReading::decode(rows.data(), int(best.size()), int(kDictionary.size()) + 2, kDictionary));
}

TEST(LineReading, greedyDecodingMergesRepeatsAndDropsBlanks)
{
    struct Case {
        std::vector<int> best;
        QString text;
    };
    const Case cases[] = {
        {{0, 0, 0}, u""_s},
        {{1, 1, 0, 2, 2, 2}, u"ab"_s},
        {{1, 0, 1}, u"aa"_s},   // a blank between two alike keeps both
        {{1, 1, 1}, u"a"_s},    // a run without one is one
        {{3, 5, 4, 0}, u"泸 %"_s}, // the class after the dictionary is a space
    };
    for (const Case &c : cases)
        EXPECT_EQ(decoded(c.best), c.text);
}

TEST(LineReading, eachCharacterStandsAtTheMiddleOfItsRun)
{
    const std::vector<float> rows = steps({0, 1, 1, 1, 0, 2});
    const QList<Character> read = LineReading::decode(rows.data(), 6, 6, kDictionary, 100);
    ASSERT_EQ(read.size(), 2);
    EXPECT_DOUBLE_EQ(read[0].x, 100 + (1 + 4) * 8 / 2.0);
    EXPECT_DOUBLE_EQ(read[1].x, 100 + (5 + 6) * 8 / 2.0);
    EXPECT_FLOAT_EQ(read[0].probability, 0.9f);
}

TEST(LineReading, wideLinesAreReadInOverlappingPieces)
{
    EXPECT_EQ(LineReading::pieces(700, 1280, 96), (QList<Span>{{0, 700}}));
    EXPECT_EQ(LineReading::pieces(1280, 1280, 96), (QList<Span>{{0, 1280}}));
    // Strides of 1184; the last piece what is left.
    EXPECT_EQ(LineReading::pieces(3000, 1280, 96), (QList<Span>{{0, 1280}, {1184, 2464}, {2368, 3000}}));
    for (const int width : {1281, 2000, 2465, 5000}) {
        SCOPED_TRACE(width);
        const QList<Span> spans = LineReading::pieces(width, 1280, 96);
        EXPECT_EQ(spans.first().begin, 0);
        EXPECT_EQ(spans.last().end, width); // nothing cut off
        for (qsizetype i = 0; i < spans.size(); ++i) {
            EXPECT_LE(spans[i].end - spans[i].begin, 1280);
            EXPECT_EQ(spans[i].begin % LineReading::kStep, 0);
            if (i > 0) {
                EXPECT_GE(spans[i - 1].end - spans[i].begin, 96);
            }
        }
    }
}

TEST(LineReading, linesAreSharedOutInRunsOfAboutEqualCost)
{
    struct Case {
        QList<int> costs;
        int count;
        QList<Span> expected;
    };
    const Case cases[] = {
        {{}, 4, {}},
        {{5}, 4, {{0, 1}}},
        {{1, 1, 1, 1, 1, 1, 1, 1}, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
        // Wide lines at the end take runs of their own.
        {{1, 1, 1, 1, 2, 2, 4, 4}, 4, {{0, 4}, {4, 6}, {6, 7}, {7, 8}}},
        // One line as costly as the rest together: fewer runs than asked, none empty.
        {{1, 1, 1, 9}, 4, {{0, 3}, {3, 4}}},
        {{3, 3}, 1, {{0, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.costs.size());
        EXPECT_EQ(LineReading::shares(c.costs, c.count), c.expected);
    }
}

TEST(LineReading, overlappingPiecesJoinWithEachCharacterOnce)
{
    // Pieces [0, 100) and [60, 160): cut at 80. "c" at 70 and "d" at 90 are read by both.
    const QList<Span> spans{{0, 100}, {60, 160}};
    const QList<QList<Character>> read{
        {{u"a"_s, 10, 0.9f}, {u"b"_s, 40, 0.9f}, {u"c"_s, 70, 0.9f}, {u"d"_s, 90, 0.5f}, {u"?"_s, 98, 0.3f}},
        {{u"?"_s, 62, 0.3f}, {u"c"_s, 71, 0.9f}, {u"d"_s, 89, 0.9f}, {u"e"_s, 120, 0.9f}},
    };
    const QList<Character> line = LineReading::joined(spans, read);
    EXPECT_EQ(LineReading::text(line), u"abcde"_s);
    EXPECT_FLOAT_EQ(line[3].probability, 0.9f); // "d" from the piece it stands in the middle of
}

} // namespace
