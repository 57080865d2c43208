#include "PageCount.h"

#include "Foundation/Numbers.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace OcrAccuracy {
namespace {

// The summary labels and totals the sets' pages print; a row read under one
// of them, or under a word the page's truth lists among its "labels" (its
// headings, tabs and menus too), is a label taken for a holding.
const QStringList kLabels{u"总资产"_s,   u"总市值"_s,   u"可用"_s,     u"可取"_s,     u"今日收益"_s,
                          u"当日盈亏"_s, u"持仓盈亏"_s, u"浮动盈亏"_s, u"总盈亏"_s,   u"合计"_s,
                          u"账户"_s,     u"资金余额"_s, u"股票市值"_s, u"参考盈亏"_s, u"持仓收益"_s};

// How the import compares names when it looks a code up: case and the
// spacing, dots, dashes and brackets a recogniser may add or drop aside.
QString matchKey(const QString &name)
{
    static const QRegularExpression ignored(uR"([\s·•・_—–\-（）()])"_s);
    return name.toLower().remove(ignored);
}

// Figures as read and as the truth holds them: equal but for the last bits
// of a double, so 13.14万 read as 13.14 × 10000 is 131400.
bool same(double read, double truth)
{
    return std::abs(read - truth) <= 1e-9 * std::max({1.0, std::abs(read), std::abs(truth)});
}

QString rowText(const QString &name, double value, double change)
{
    return name + u' ' + Numbers::shortest(value) + u' ' + Numbers::shortest(change);
}

// Either key holds the other: a name as the import kept it, pills and all,
// or a note quoting a line of a banner.
bool overlaps(const QString &a, const QString &b)
{
    const QString x = matchKey(a);
    const QString y = matchKey(b);
    return x.size() >= 2 && y.size() >= 2 && (x.contains(y) || y.contains(x));
}

// The note's words, one of which is the code the row shows.
bool quotesCode(const QString &entry, const QString &code)
{
    return !code.isEmpty() && entry.split(u' ', Qt::SkipEmptyParts).contains(code);
}

// "涨跌幅 +0.44% 的一行": the row by its change.
bool quotesChange(const QString &entry, double change)
{
    const QString printed = entry.section(u' ', 1, 1).remove(u'%');
    return entry.startsWith(u"涨跌幅 "_s) && PositionScreenshotOCR::marketNumber(printed) == change;
}

// Whether a note of a row the import could not read stands for this holding:
// by its name, the code it shows, its change or a figure it prints.
bool standsFor(const QString &entry, const Row &row)
{
    if (overlaps(entry, row.name) || quotesCode(entry, row.code) || quotesChange(entry, row.change))
        return true;
    const QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), [&](const QString &word) { return row.figures.contains(word); });
}

} // namespace

PageCount countPage(const QList<Row> &rows, const QList<Position> &imported, QStringList unread,
                    const QStringList &labels, const QStringList &others)
{
    PageCount result;
    const auto isLabel = [&](const QString &name) {
        const QString key = matchKey(name);
        const auto within = [&](const QString &label) { return !key.isEmpty() && key.contains(matchKey(label)); };
        return std::any_of(kLabels.begin(), kLabels.end(), within) || std::any_of(labels.begin(), labels.end(), within);
    };
    const auto isOther = [&](const QString &name) {
        const auto holding = [&](const Row &row) { return matchKey(row.name) == matchKey(name); };
        return std::none_of(rows.begin(), rows.end(), holding)
            && std::any_of(others.begin(), others.end(), [&](const QString &other) { return overlaps(name, other); });
    };
    // Named by the import as a row it could not read: by name (a tag or a
    // stray piece beside it, or a character short, still names it), by the
    // code the row shows, or by the change it printed.
    const auto toldOf = [&](const Row &row) {
        return std::find_if(unread.begin(), unread.end(), [&](const QString &entry) {
            return overlaps(entry, row.name) || quotesCode(entry, row.code) || quotesChange(entry, row.change);
        });
    };

    QList<Position> unmatched = imported;
    QList<Row> missed;
    for (const Row &row : rows) {
        ++result.holdings;
        result.cutRows += row.cut ? 1 : 0;
        result.foreignRows += row.shownValue ? 1 : 0;
        const auto found = std::find_if(unmatched.begin(), unmatched.end(), [&](const Position &p) {
            return matchKey(p.name) == matchKey(row.name) && same(p.value, row.value) && same(p.change, row.change);
        });
        if (found != unmatched.end()) {
            ++result.exact;
            result.cutNamed += row.cut ? 1 : 0;
            result.foreignExact += row.shownValue ? 1 : 0;
            unmatched.erase(found);
        } else if (const auto told = row.cut ? toldOf(row) : unread.end(); told != unread.end()) {
            ++result.exact;
            ++result.cutNamed;
            result.misses.append(u"cut "_s + rowText(row.name, row.value, row.change) + u"  (named: "_s + *told + u')');
            unread.erase(told);
        } else {
            missed.append(row);
        }
    }
    // What was read for a holding not read exactly: the row with its name,
    // else the row with its value, else the row with its change's digits.
    for (const Row &row : std::as_const(missed)) {
        const auto by = [&](const std::function<bool(const Position &)> &match) {
            return std::find_if(unmatched.begin(), unmatched.end(), match);
        };
        auto read = by([&](const Position &p) { return matchKey(p.name) == matchKey(row.name); });
        if (read == unmatched.end())
            read = by([&](const Position &p) { return same(p.value, row.value); });
        if (read == unmatched.end() && row.change != 0)
            read = by([&](const Position &p) { return same(std::abs(p.change), std::abs(row.change)); });
        QString note = u"missed "_s + rowText(row.name, row.value, row.change);
        if (read == unmatched.end()) {
            const auto told = toldOf(row);
            if (told != unread.end()) {
                ++result.told;
                note += u"  (lost, told: "_s + *told + u')';
                unread.erase(told);
            } else {
                ++result.lost;
                note += u"  (lost)"_s;
            }
        } else {
            const bool label = isLabel(read->name) && !isLabel(row.name);
            if (read->change * row.change < 0 || read->value * row.value < 0) {
                ++result.wrongSign;
                note += u"  (wrong sign)"_s;
            } else if (!label && (!same(read->value, row.value) || !same(read->change, row.change))) {
                ++result.wrongValue;
                note += u"  (wrong value)"_s;
                if (row.shownValue && same(read->value, *row.shownValue)) {
                    ++result.foreignShown;
                    note += u"  (the value as shown, in the other currency)"_s;
                }
            }
            note += u"  read "_s + rowText(read->name, read->value, read->change);
            if (label) {
                ++result.labels;
                note += u"  (a label)"_s;
            }
            unmatched.erase(read);
        }
        result.misses.append(note);
    }
    result.extra = int(unmatched.size());
    result.alarms = int(unread.size());
    for (const QString &entry : std::as_const(unread)) {
        const bool holding = std::any_of(rows.begin(), rows.end(), [&](const Row &row) { return standsFor(entry, row); });
        result.phantoms += holding ? 0 : 1;
        result.misses.append((holding ? u"   told of a row not lost: "_s : u"   told of a row that is no holding: "_s) + entry);
    }
    // A row that stands for no holding: a row of another list, a label, or
    // figures imported for nothing on the page.
    for (const Position &p : std::as_const(unmatched)) {
        const bool other = isOther(p.name);
        const bool label = !other && isLabel(p.name);
        result.others += other ? 1 : 0;
        result.labels += label ? 1 : 0;
        result.wrongValue += other || label ? 0 : 1;
        result.misses.append(u"   read "_s + rowText(p.name, p.value, p.change)
                             + (other ? u"  (another list's row)"_s : label ? u"  (a label)"_s : u"  (wrong value)"_s));
    }
    return result;
}

} // namespace OcrAccuracy
