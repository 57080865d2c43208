/*
 * Checks how countPage sorts a page's rows into counts, using small made-up pages. A table holds
 * each page's true rows, what was imported, what was named as unread and the counts expected. One
 * loop runs countPage on every entry, copies the result into a comparable Counts and tests it for
 * equality, so a count that should have stayed zero fails the case as well. A separate test covers
 * label words supplied by the page itself.
 */
#include "PageCount.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::Literals::StringLiterals;
using OcrAccuracy::Row;

namespace {

// Sets just the three fields countPage compares or prints for an imported row.
Position imported(const QString &name, double value, double change)
{
    Position p;
    p.name = name;
    p.value = value;
    p.change = change;
    return p;
}

// The compared part of a PageCount. Fields a case leaves out stay 0, so `{}` expects no count at
// all. Designated initialisers must follow the declaration order here.
struct Counts {
    int exact = 0, wrongSign = 0, wrongValue = 0, lost = 0, told = 0, alarms = 0, extra = 0, labels = 0;
    int others = 0, phantoms = 0, cutNamed = 0, foreignExact = 0, foreignShown = 0;

    // Compares member by member, so a field added above joins the check without further code.
    bool operator==(const Counts &other) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counts; a failure then prints named counts.
void PrintTo(const Counts &c, std::ostream *out)
{
    *out << "exact " << c.exact << " signs " << c.wrongSign << " values " << c.wrongValue << " lost " << c.lost
         << " told " << c.told << " alarms " << c.alarms << " extra " << c.extra << " labels " << c.labels << " others "
         << c.others << " phantoms " << c.phantoms << " cut named " << c.cutNamed << " foreign exact " << c.foreignExact
         << " foreign as shown " << c.foreignShown;
}

Counts counted(const OcrAccuracy::PageCount &c)
{
    // Filled by position: the order must match the fields of Counts, as two swapped ints would
    // still compile.
    return {c.exact,  c.wrongSign, c.wrongValue, c.lost,         c.told,        c.alarms,      c.extra,
            c.labels, c.others,    c.phantoms,   c.cutNamed, c.foreignExact, c.foreignShown};
}

struct Case {
    const char *what;
    QList<Row> rows;
    QList<Position> imported;
    QStringList unread;
    Counts expected;
    // Defaulted so that only the cases with another list or a banner need to give it.
    QStringList others = {};
};

// The negative change lets a case flip the sign: 1.25 read against -1.25 gives a product below
// zero.
const Row kMaotai{u"贵州茅台"_s, 176100, -1.25};
// The figures keep their printed form, because a note's word has to equal one exactly: "1,234.00"
// matches, 1234 would not.
const Row kNingde{u"宁德时代"_s, 324508.61, 2.4, false, u"300750"_s, {u"324,508.61"_s, u"1,234.00"_s, u"+2.40%"_s}};
const Row kCut{u"新能源车ETF"_s, 9095, 27.5, true};
// Cut, but with a code, so a note can claim it by 600900 or by +17.26% without its name.
const Row kCutTop{u"长江电力"_s, 44600, 17.26, true, u"600900"_s, {u"2,000"_s, u"22.300"_s, u"+17.26%"_s}};
// Holds two values: 6457.5, which is 2500 × 2.583, counts as exact, while 6024.848 counts as a
// wrong value that is also foreignShown.
const Row kConnect{u"腾讯控股"_s, 6457.5, 3.69, false, u"00700"_s, {}, 6024.848};

} // namespace

TEST(PageCount, CountsEachReadingOnce)
{
    // Rows are matched by name, then value, then size of change, and each import is used once. In
    // the merged case the first row takes the import through its 1.25 change and counts as
    // wrongValue, which leaves nothing for the second, so it is lost. A misread name with right
    // figures raises no count.
    const QList<Case> cases{
        {"read as printed, case and dashes aside", {kMaotai, {u"小米集团-W"_s, 5000, 1}},
         {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"小米集团w"_s, 5000, 1)}, {}, {.exact = 2}},
        {"13.14万 read as 13.14 × 10000", {{u"中信证券"_s, 131400, 0.3}},
         {imported(u"中信证券"_s, 13.14 * 10000, 0.3)}, {}, {.exact = 1}},
        {"the cost taken for the value", {kMaotai}, {imported(u"贵州茅台"_s, 1761, -1.25)}, {}, {.wrongValue = 1}},
        {"another percentage taken for the change", {kMaotai}, {imported(u"贵州茅台"_s, 176100, -8.12)}, {},
         {.wrongValue = 1}},
        {"the name misread, the figures right", {kMaotai}, {imported(u"贵州茅合"_s, 176100, -1.25)}, {}, {}},
        {"a sign error counts among the signs alone", {kMaotai}, {imported(u"贵州茅台"_s, 176100, 1.25)}, {},
         {.wrongSign = 1}},
        {"a sign error with another value too", {kMaotai}, {imported(u"贵州茅台"_s, 1761, 47)}, {},
         {.wrongSign = 1}},
        {"two neighbours merged into one row", {kMaotai, kNingde},
         {imported(u"宁德时代 贵州茅台"_s, 324508.61, -1.25)}, {}, {.wrongValue = 1, .lost = 1}},
        {"a row imported for nothing on the page", {kMaotai},
         {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"招商银行"_s, 42000, 0.5)}, {},
         {.exact = 1, .wrongValue = 1, .extra = 1}},
        {"a total taken for a holding", {kMaotai},
         {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"总资产"_s, 500000, 0.8)}, {},
         {.exact = 1, .extra = 1, .labels = 1}},
        {"a lost row the import names", {kMaotai}, {}, {u"贵州茅台"_s}, {.told = 1}},
        {"a lost row named by its change", {kMaotai}, {}, {u"涨跌幅 -1.25% 的一行"_s}, {.told = 1}},
        {"a lost row named with its market tag", {kMaotai}, {}, {u"贵州茅台 沪"_s}, {.told = 1}},
        {"a lost row unsaid", {kMaotai}, {}, {}, {.lost = 1}},
        {"a row named that is not lost", {kMaotai}, {imported(u"贵州茅台"_s, 176100, -1.25)}, {u"贵州茅台"_s},
         {.exact = 1, .alarms = 1}},
        {"a cut row named is read right", {kMaotai, kCut}, {imported(u"贵州茅台"_s, 176100, -1.25)},
         {u"新能源车ETF"_s}, {.exact = 2, .cutNamed = 1}},
        {"a cut top row named by the code it shows", {kCutTop}, {}, {u"代码 600900 的一行"_s}, {.exact = 1, .cutNamed = 1}},
        {"a cut top row named by its change", {kCutTop}, {}, {u"涨跌幅 +17.26% 的一行"_s}, {.exact = 1, .cutNamed = 1}},
        {"a cut row dropped unsaid", {kCut}, {}, {}, {.lost = 1}},
        {"a cut row imported with what was guessed", {kCut}, {imported(u"新能源车ETF"_s, 2500, 27.5)}, {},
         {.wrongValue = 1}},
        {"a watchlist row taken for a holding", {kMaotai},
         {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"中国平安"_s, 12.5, 3.1)}, {},
         {.exact = 1, .extra = 1, .others = 1}, {u"中国平安"_s, u"上证指数"_s}},
        {"a holding whose name another list shows too is no other row", {kMaotai},
         {imported(u"贵州茅台"_s, 176100, -1.25)}, {}, {.exact = 1}, {u"贵州茅台"_s}},
        {"a banner's line named as an unread row", {kMaotai}, {imported(u"贵州茅台"_s, 176100, -1.25)},
         {u"今天大盘又跌了"_s}, {.exact = 1, .alarms = 1, .phantoms = 1}, {u"今天大盘又跌了，你那边怎么样"_s}},
        {"a holding named by a figure it prints is no phantom", {kNingde},
         {imported(u"宁德时代"_s, 324508.61, 2.4)}, {u"含 1,234.00 的一行"_s}, {.exact = 1, .alarms = 1}},
        {"a name with its pill kept, named, stands for the holding", {kMaotai},
         {imported(u"贵州茅台"_s, 176100, -1.25)}, {u"贵州茅台 沪"_s}, {.exact = 1, .alarms = 1}},
        {"a 港股通 row in its own currency", {kConnect}, {imported(u"腾讯控股"_s, 2500 * 2.583, 3.69)}, {},
         {.exact = 1, .foreignExact = 1}},
        {"a 港股通 row imported with its yuan", {kConnect}, {imported(u"腾讯控股"_s, 6024.848, 3.69)}, {},
         {.wrongValue = 1, .foreignShown = 1}},
    };
    for (const Case &c : cases) {
        const OcrAccuracy::PageCount count = OcrAccuracy::countPage(c.rows, c.imported, c.unread, {}, c.others);
        // EXPECT rather than ASSERT lets the remaining cases run; the misses show which row went
        // where.
        EXPECT_EQ(counted(count), c.expected) << c.what << "\n" << count.misses.join(u'\n').toStdString();
        // Checked apart because Counts has no holdings: every true row is counted, matched or not.
        EXPECT_EQ(count.holdings, c.rows.size()) << c.what;
    }
}

TEST(PageCount, ThePageLabelsAreLabelsToo)
{
    // This heading contains none of the built-in labels, so only the labels argument makes it one;
    // without it the leftover row would count as wrongValue.
    const OcrAccuracy::PageCount count = OcrAccuracy::countPage(
        {kMaotai}, {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"持倉市值"_s, 1499887.42, 0)}, {}, {u"持倉市值"_s});
    EXPECT_EQ(counted(count), (Counts{.exact = 1, .extra = 1, .labels = 1}));
}
