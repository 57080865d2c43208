/*
 * Finds the imported rows that still need the user and words the review's header, cards, notes and
 * removal prompt. attention() sorts row ids into four lists, which may overlap, and
 * headerMessage() relies on their combined count. Which holdings an apply drops or keeps is
 * decided in ScreenshotImport; here those positions are reduced to names for display. Nothing is
 * remembered between calls, so callers ask again once rows or names change.
 */
#include "ViewModels/Editors/ImportReview.h"

#include "Store/Import/SecurityCodeResolution.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ImportReview {

bool hasCode(const Position &row)
{
    // An absent code is read as an empty one, so none, "" and blanks all count as missing.
    return !row.symbol.value_or(QString()).trimmed().isEmpty();
}

int missingCodeCount(const QList<Position> &rows)
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const Position &row) { return !hasCode(row); }));
}

QString rowCountText(qsizetype rows)
{
    return QString::number(rows) + u" 条"_s;
}

qsizetype Attention::count() const
{
    // A set, since one row can stand in several lists: two lists of two ids with one id in common
    // make 3 rows, not 4.
    QSet<QUuid> rows;
    for (const QList<QUuid> *ids : {&unread, &missingCodes, &sharedCodes, &disagreeingNames}) {
        for (const QUuid &id : *ids)
            rows.insert(id);
    }
    return rows.size();
}

Attention attention(const QList<Position> &rows, const ScreenshotImport::RowNames &names,
                    const QList<ScreenshotImport::UnreadReviewRow> &unread)
{
    Attention out;
    for (const ScreenshotImport::UnreadReviewRow &row : unread)
        out.unread.append(row.id);
    // Codes are lowercased both here and at the lookup below, so a difference in case cannot hide
    // a shared code.
    QSet<QString> shared;
    for (const ScreenshotImport::SharedCode &code : ScreenshotImport::sharedCodes(rows))
        shared.insert(code.code.toLower());
    // Collected as a set first; the lists are filled in the loop over the rows, which keeps them
    // in review order.
    QSet<QUuid> disagreeing;
    for (const ScreenshotImport::NameDisagreement &one : ScreenshotImport::nameDisagreements(rows, names))
        disagreeing.insert(one.id);
    for (const Position &row : rows) {
        // A row without a normalized code cannot share one, so it goes into at most one of these
        // two lists.
        const std::optional<QString> code = ScreenshotImport::normalizedSymbol(row.symbol);
        if (!code)
            out.missingCodes.append(row.id);
        else if (shared.contains(code->toLower()))
            out.sharedCodes.append(row.id);
        // Tested apart from the code checks: a row that shares a code may also carry a disagreeing
        // name, and then stands in both lists.
        if (disagreeing.contains(row.id))
            out.disagreeingNames.append(row.id);
    }
    return out;
}

QString countText(qsizetype rows, qsizetype needing)
{
    if (needing == 0)
        return rowCountText(rows);
    return rowCountText(rows) + u" · "_s + QString::number(needing) + u" 条待处理"_s;
}

std::optional<QString> headerMessage(const std::optional<QString> &message, const Attention &attention)
{
    // Recognised by its exact text, so the message must arrive unaltered to be withheld. Other
    // messages, or none, pass through.
    if (message == SecurityCodeResolution::resolvedMessage() && attention.count() > 0)
        return std::nullopt;
    return message;
}

bool messageIsWarning(const QList<Position> &rows)
{
    // Shared codes and disagreeing names do not count here, though they do hold back the message
    // in headerMessage().
    return missingCodeCount(rows) > 0;
}

QString missingCodesText(int count)
{
    return u"还有 "_s + QString::number(count) + u" 条需要手动输入证券代码"_s;
}

QString applyTitle(bool isResolvingImportedSymbols, bool isWaitingForNames)
{
    // Matching codes comes first: with both flags set, its text is the one shown.
    if (isResolvingImportedSymbols)
        return u"正在匹配证券代码…"_s;
    return isWaitingForNames ? u"正在查询名称…"_s : u"更新仓位（保留美股）"_s;
}

namespace {

QStringList namesOf(const QList<Position> &positions)
{
    // One name per position, in order and with repeats kept, so the list's size is also the number
    // of holdings that removalMessage() states.
    QStringList names;
    for (const Position &position : positions)
        names.append(position.name);
    return names;
}

} // namespace

QStringList missingHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                                const ScreenshotImport::Unread &unread)
{
    return namesOf(ScreenshotImport::missingFromRows(rows, positions, unread));
}

QStringList keptHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                             const ScreenshotImport::Unread &unread)
{
    // leftOut() yields two groups of holdings; this takes those behind unread rows, and
    // beyondPictureNames() takes the other.
    return namesOf(ScreenshotImport::leftOut(rows, positions, unread).shownUnread);
}

QStringList beyondPictureNames(const QList<Position> &rows, const QList<Position> &positions,
                               const ScreenshotImport::Unread &unread)
{
    return namesOf(ScreenshotImport::leftOut(rows, positions, unread).beyondPicture);
}

QString removalQuestion(qsizetype count)
{
    return u"删除 "_s + QString::number(count) + u" 条持仓？"_s;
}

QString removalMessage(const QStringList &names, bool example)
{
    // Named by count, not "它们": one holding is no "them".
    const QString these = names.size() == 1 ? u"这条持仓"_s : u"这 "_s + QString::number(names.size()) + u" 条持仓"_s;
    // Shared by both openings, so the warning of what is lost reads the same. The names should not
    // be empty: the text would then speak of 0 holdings with nothing between the quotes.
    const QString goes = these + u"连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s;
    if (example)
        return u"将用虚构示例替换「"_s + names.join(u"、"_s) + u"」："_s + goes;
    return u"截图里没有「"_s + names.join(u"、"_s) + u"」：更新后"_s + goes;
}

QString sharedCodesNote(const QList<Position> &rows, const ScreenshotImport::RowNames &names)
{
    // The names are passed so the note can call rows by them; attention() leaves them out because
    // it needs just the codes.
    const QList<ScreenshotImport::SharedCode> shared = ScreenshotImport::sharedCodes(rows, names);
    return shared.isEmpty() ? QString() : ScreenshotImport::sharedCodesMessage(shared);
}

NumberFieldRule valueRule()
{
    return {3, NumberRange::amount()};
}

NumberFieldRule changeRule()
{
    // Unlike the amount range, this one takes a minus and one trailing "%", so a typed "-2.5%"
    // reads as -2.5.
    return {3, NumberRange::changePercent()};
}

QString valueTitle()
{
    return u"市值"_s;
}

QString changeTitle(const QString &pageColumn)
{
    // The percent signs go first, which leaves empty brackets for the next step: "盈亏(%)" becomes
    // "盈亏()" and then "盈亏". A heading of "%" alone leaves nothing and gets the default title.
    QString word = pageColumn.trimmed();
    word.remove(u'%').remove(u'％');
    word.remove(u"(%)"_s).remove(u"()"_s).remove(u"（）"_s);
    return word.trimmed().isEmpty() ? u"涨跌幅"_s : word.trimmed();
}

QString cardName(const Position &row, const ScreenshotImport::RowNames &names)
{
    return ScreenshotImport::shownName(row, names);
}

QString recordedNameText(const Position &row, const ScreenshotImport::RowNames &names)
{
    // The names are compared exactly, so even a difference in case or blanks brings up the note. A
    // blank recorded name gives no note.
    const QString shown = ScreenshotImport::shownName(row, names);
    if (row.name == shown || row.name.trimmed().isEmpty())
        return {};
    return u"记为「"_s + row.name + u"」"_s;
}

} // namespace ImportReview
