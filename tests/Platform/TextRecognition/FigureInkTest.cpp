#include "Platform/TextRecognition/FigureInk.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using FigureInk::Mark;

namespace {

TEST(FigureInk, tellsDigitsPointsCommasAndBarsApart)
{
    // Blocks in place of glyphs, 40 px high on a baseline at y = 50.
    QImage image(220, 70, QImage::Format_Grayscale8);
    image.fill(235);
    QPainter painter(&image);
    const QColor ink(40, 40, 40);
    painter.fillRect(8, 28, 14, 5, ink);    // a minus
    painter.fillRect(30, 10, 14, 40, ink);  // digits
    painter.fillRect(52, 44, 6, 12, ink);   // a comma, below the baseline
    painter.fillRect(66, 10, 14, 40, ink);
    painter.fillRect(84, 10, 14, 40, ink);
    painter.fillRect(104, 44, 6, 6, ink);   // a point
    painter.fillRect(116, 10, 14, 40, ink);
    painter.fillRect(140, 48, 1, 1, ink);   // a speck of noise
    painter.end();
    EXPECT_EQ(FigureInk::marks(image, image.rect()),
              (QList<Mark>{Mark::Bar, Mark::Tall, Mark::Comma, Mark::Tall, Mark::Tall, Mark::Point, Mark::Tall}));
    QImage blank(40, 20, QImage::Format_Grayscale8);
    blank.fill(235);
    EXPECT_TRUE(FigureInk::marks(blank, blank.rect()).isEmpty());
}

TEST(FigureInk, tellsASevenByItsForm)
{
    QImage image(120, 60, QImage::Format_Grayscale8);
    image.fill(235);
    QPainter painter(&image);
    const QColor ink(40, 40, 40);
    painter.fillRect(10, 10, 22, 5, ink);  // a seven: a bar across the top...
    painter.fillRect(14, 10, 5, 40, ink);  // ...and one stroke left of the middle at the foot
    painter.fillRect(50, 15, 8, 4, ink);   // a one: a flag...
    painter.fillRect(57, 10, 5, 40, ink);  // ...on a stem
    painter.fillRect(80, 10, 22, 5, ink);  // a bar at the top and at the foot
    painter.fillRect(80, 10, 5, 40, ink);
    painter.fillRect(80, 45, 22, 5, ink);
    painter.end();
    EXPECT_EQ(FigureInk::marks(image, image.rect()), (QList<Mark>{Mark::Seven, Mark::Tall, Mark::Tall}));
}

TEST(FigureInk, mendsWhatTheInkShowsOtherwise)
{
    constexpr Mark T = Mark::Tall, S = Mark::Seven, P = Mark::Point, C = Mark::Comma, B = Mark::Bar;
    const struct {
        QString read;
        QList<Mark> marks;
        QString mended;
    } cases[] = {
        {u"7235"_s, {T, P, T, T}, u"7.35"_s},                  // the point read as a digit
        {u"15557556"_s, {T, T, T, T, P, T, T, T}, u"1555.556"_s},
        {u"735"_s, {T, P, T, T}, u"7.35"_s},                   // the point left out
        {u"1,234,556"_s, {T, C, T, T, T, P, T, T}, u"1,234.56"_s}, // grouped again
        {u"-1,009.90"_s, {T, C, T, T, T, P, T, T}, u"1,009.90"_s}, // a flag read as a minus
        {u"-2.20"_s, {B, T, P, T, T}, u"-2.20"_s},             // a minus the ink shows
        {u"7.35"_s, {T, P, T, T}, u"7.35"_s},
        {u"72"_s, {T, P, T, T}, u"72"_s},                      // too few digits to place it
        {u"1235"_s, {T, T, T, T}, u"1235"_s},                  // no point in the ink
        {u"4.44%"_s, {T, P, T, T, T}, u"4.44%"_s},
        {u"7235"_s, {T, P, T, Mark::Other}, u"7235"_s},        // ink that is no figure
        {u"1.35"_s, {S, P, T, T}, u"7.35"_s},                  // a one in a seven's form
        {u"111,077.71"_s, {S, S, S, C, S, T, S, P, S, T}, u"777,077.71"_s},
        {u"1.35"_s, {S, P, T}, u"1.35"_s},                     // digits and marks do not pair up
        {u"+7.14%"_s, {Mark::Other, S, P, S, T, T}, u"+7.74%"_s}, // a percentage, its plus no full-height mark
        {u"-1.35%"_s, {B, S, P, T, T, T}, u"-7.35%"_s},
        {u"+1.14%"_s, {S, P, Mark::Other, T, T}, u"+1.14%"_s},      // ink that is no digit among them
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureInk::mended(c.read, c.marks), c.mended) << c.read.toStdString();
}

TEST(FigureInk, prefersTheReadingWhoseSevensTheInkBearsOut)
{
    constexpr Mark T = Mark::Tall, S = Mark::Seven, P = Mark::Point;
    const struct {
        QString first, second;
        QList<Mark> marks;
        QString likelier;
    } cases[] = {
        {u"1.39"_s, u"7.35"_s, {S, P, T, T}, u"7.35"_s},
        {u"7.35"_s, u"1.39"_s, {S, P, T, T}, u"7.35"_s},
        {u"4.35"_s, u"1.35"_s, {T, P, T, T}, u"4.35"_s},  // no seven to tell them by
        {u"1.39"_s, u"7.3"_s, {S, P, T, T}, u"1.39"_s},   // the second does not pair up
        {u"-1.84%"_s, u"-7.84%"_s, {Mark::Bar, S, P, T, T, T}, u"-7.84%"_s}, // "%" stands full height too
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureInk::likelier(c.first, c.second, c.marks), c.likelier) << c.first.toStdString();
}

TEST(FigureInk, tellsWhetherAReadingHasTheMarksTheInkShows)
{
    constexpr Mark T = Mark::Tall, S = Mark::Seven, P = Mark::Point, C = Mark::Comma, B = Mark::Bar;
    const struct {
        QString read;
        QList<Mark> marks;
        bool fits;
    } cases[] = {
        {u"9,999,999.99"_s, {T, C, T, T, T, C, T, T, T, P, T, T}, true},
        {u"5999.99"_s, {T, C, T, T, T, C, T, T, T, P, T, T}, false}, // digits left out
        {u"77.121"_s, {S, S, P, T, S, T}, true},
        {u"77.12"_s, {S, S, P, T, S, T}, false},
        {u"-0.85%"_s, {B, T, P, T, T, T}, true},                     // "%" stands full height
        {u"7.35"_s, {S, P, T, Mark::Other}, false},                  // ink that is no figure
        {u"7.35"_s, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureInk::fits(c.read, c.marks), c.fits) << c.read.toStdString();
}

TEST(FigureInk, tellsAMinusBeforeTheDigitsByTheBarBeforeThem)
{
    constexpr Mark T = Mark::Tall, S = Mark::Seven, P = Mark::Point, B = Mark::Bar, O = Mark::Other;
    const struct {
        QString read;
        QList<Mark> marks;
        std::optional<bool> minus;
    } cases[] = {
        {u"7.51%"_s, {B, S, P, T, T, T}, true},          // a minus the readings lost
        {u"10.53%"_s, {B, T, T, P, T, T, T}, true},
        {u"-2.35%"_s, {T, T, P, T, T, T}, false},        // a "+" stands full height
        {u"42.35%"_s, {T, T, P, T, T, T}, false},
        {u"-7.84%"_s, {O, T, B, S, P, T, T, T}, true},   // the end of a name before it
        {u"2.35%"_s, {B, T, T, P, T, T, T}, false},      // a bar before a digit the reading lacks
        {u"12.35%"_s, {T, P, T, T, T}, std::nullopt},    // fewer marks than digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureInk::showsMinus(c.read, c.marks), c.minus) << c.read.toStdString();
}


// Block digits 24 px wide and 40 high, their feet on y = 50.
void drawDigit(QPainter &painter, QChar digit, int x)
{
    const QColor ink(40, 40, 40);
    const auto bar = [&](int y) { painter.fillRect(x, y, 24, 5, ink); };
    const auto left = [&](int top, int height) { painter.fillRect(x, top, 5, height, ink); };
    const auto right = [&](int top, int height) { painter.fillRect(x + 19, top, 5, height, ink); };
    switch (digit.unicode()) {
    case u'5': bar(10), left(10, 22), bar(28), right(28, 22), bar(45); break;
    case u'3': bar(10), right(10, 40), bar(28), bar(45); break;
    case u'8': bar(10), left(10, 40), right(10, 40), bar(28), bar(45); break;
    case u'9': bar(10), left(10, 22), right(10, 40), bar(28), bar(45); break;
    case u'.': painter.fillRect(x + 8, 44, 6, 6, ink); break;
    }
}

TEST(FigureInk, mendsANineOrASixByTheCountersTheInkShows)
{
    const struct {
        const char *what;
        QString drawn;
        QString read;
        QString mended;
    } cases[] = {
        {"a 9 without a counter but with a five's stroke is a 5; a 6 with two is an 8", u"55.38"_s, u"95.36"_s, u"55.38"_s},
        {"a 9 with its counter stays", u"59"_s, u"59"_s, u"59"_s},
        {"a 9 without a counter or a five's stroke is left as read: a 3 is not guessed", u"39"_s, u"99"_s, u"99"_s},
        {"readings that do not pair up with the ink are left", u"55.38"_s, u"9.36"_s, u"9.36"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(40 * int(c.drawn.size()) + 20, 60, QImage::Format_Grayscale8);
        image.fill(235);
        QPainter painter(&image);
        for (qsizetype i = 0; i < c.drawn.size(); ++i)
            drawDigit(painter, c.drawn.at(i), 10 + 36 * int(i));
        painter.end();
        EXPECT_EQ(FigureInk::mendedByCounters(c.read, image, image.rect()), c.mended);
    }
}

} // namespace
