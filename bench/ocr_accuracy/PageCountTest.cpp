#include "PageCount.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::Literals::StringLiterals;
using OcrAccuracy::Row;

namespace {

Position imported(const QString &name, double value, double change)
{
    Position p;
    p.name = name;
    p.value = value;
    p.change = change;
    return p;
}

struct Counts {
    int exact = 0, wrongSign = 0, wrongValue = 0, lost = 0, told = 0, alarms = 0, extra = 0, labels = 0;

    bool operator==(const Counts &other) const = default;
};

void PrintTo(const Counts &c, std::ostream *out)
{
    *out << "exact " << c.exact << " signs " << c.wrongSign << " values " << c.wrongValue << " lost " << c.lost
         << " told " << c.told << " alarms " << c.alarms << " extra " << c.extra << " labels " << c.labels;
}

Counts counted(const OcrAccuracy::PageCount &c)
{
    return {c.exact, c.wrongSign, c.wrongValue, c.lost, c.told, c.alarms, c.extra, c.labels};
}

struct Case {
    const char *what;
    QList<Row> rows;
    QList<Position> imported;
    QStringList unread;
    Counts expected;
};

const Row kMaotai{u"贵州茅台"_s, 176100, -1.25};
const Row kNingde{u"宁德时代"_s, 324508.61, 2.4};
const Row kCut{u"新能源车ETF"_s, 9095, 27.5, true};

} // namespace

TEST(PageCount, CountsEachReadingOnce)
{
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
        {"a lost row unsaid", {kMaotai}, {}, {}, {.lost = 1}},
        {"a row named that is not lost", {kMaotai}, {imported(u"贵州茅台"_s, 176100, -1.25)}, {u"贵州茅台"_s},
         {.exact = 1, .alarms = 1}},
        {"a cut row named is read right", {kMaotai, kCut}, {imported(u"贵州茅台"_s, 176100, -1.25)},
         {u"新能源车ETF"_s}, {.exact = 2}},
        {"a cut row dropped unsaid", {kCut}, {}, {}, {.lost = 1}},
        {"a cut row imported with what was guessed", {kCut}, {imported(u"新能源车ETF"_s, 2500, 27.5)}, {},
         {.wrongValue = 1}},
    };
    for (const Case &c : cases) {
        const OcrAccuracy::PageCount count = OcrAccuracy::countPage(c.rows, c.imported, c.unread, {});
        EXPECT_EQ(counted(count), c.expected) << c.what << "\n" << count.misses.join(u'\n').toStdString();
        EXPECT_EQ(count.holdings, c.rows.size()) << c.what;
    }
}

TEST(PageCount, ThePageLabelsAreLabelsToo)
{
    const OcrAccuracy::PageCount count = OcrAccuracy::countPage(
        {kMaotai}, {imported(u"贵州茅台"_s, 176100, -1.25), imported(u"持倉市值"_s, 1499887.42, 0)}, {}, {u"持倉市值"_s});
    EXPECT_EQ(counted(count), (Counts{.exact = 1, .extra = 1, .labels = 1}));
}
