#include "ViewModels/Editors/ImportReview.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ImportReview {

bool hasCode(const Position &row)
{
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

bool messageIsWarning(const QList<Position> &rows)
{
    return missingCodeCount(rows) > 0;
}

QString missingCodesText(int count)
{
    return u"还有 "_s + QString::number(count) + u" 条需要手动输入证券代码"_s;
}

QString applyTitle(bool isResolvingImportedSymbols, bool isWaitingForNames)
{
    if (isResolvingImportedSymbols)
        return u"正在匹配证券代码…"_s;
    return isWaitingForNames ? u"正在查询名称…"_s : u"更新仓位（保留美股）"_s;
}

namespace {

QStringList namesOf(const QList<Position> &positions)
{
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
    return namesOf(ScreenshotImport::keptForUnreadRows(rows, positions, unread));
}

QString removalQuestion(qsizetype count)
{
    return u"删除 "_s + QString::number(count) + u" 条持仓？"_s;
}

QString removalMessage(const QStringList &names, bool example)
{
    const QString goes = u"连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s;
    if (example)
        return u"将用虚构示例替换「"_s + names.join(u"、"_s) + u"」：它们"_s + goes;
    return u"截图里没有「"_s + names.join(u"、"_s) + u"」：更新后它们"_s + goes;
}

QString sharedCodesNote(const QList<Position> &rows, const ScreenshotImport::RowNames &names)
{
    const QList<ScreenshotImport::SharedCode> shared = ScreenshotImport::sharedCodes(rows, names);
    return shared.isEmpty() ? QString() : ScreenshotImport::sharedCodesMessage(shared);
}

NumberFieldRule valueRule()
{
    return {3, NumberRange::amount()};
}

NumberFieldRule changeRule()
{
    return {3, NumberRange::changePercent()};
}

} // namespace ImportReview
