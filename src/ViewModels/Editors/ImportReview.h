#pragma once

#include "ViewModels/Editors/NumberInput.h"
#include "Models/Position.h"
#include "Store/Import/ScreenshotImport.h"

#include <QList>
#include <QString>
#include <QStringList>

// The review of imported rows in the positions editor: what its header,
// cards and footer say, and what applying them would leave out.
namespace ImportReview {

// A row has a code when its code, trimmed, is not empty.
bool hasCode(const Position &row);
int missingCodeCount(const QList<Position> &rows);

// "3 条": every row, with a code or not.
QString rowCountText(qsizetype rows);
// The header's message turns orange while a code is missing.
bool messageIsWarning(const QList<Position> &rows);
// "还有 2 条需要手动输入证券代码".
QString missingCodesText(int count);
// Waiting for names: an apply was asked while a typed code's name was
// still being looked up; it goes on once the lookup has answered.
QString applyTitle(bool isResolvingImportedSymbols, bool isWaitingForNames);

// The held holdings that applying the rows removes, by name
// (ScreenshotImport::missingFromRows; missingHoldingsNote says which): never
// one the screenshot may show where it could not be read.
QStringList missingHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                                const ScreenshotImport::Unread &unread = {});
// The held holdings it may show there, by name: applying keeps them
// (ScreenshotImport::keptForUnreadRows).
QStringList keptHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                             const ScreenshotImport::Unread &unread);
// The question asked before such an apply, and what it says goes:
// "删除 2 条持仓？", "截图里没有「甲、乙」：更新后它们连同数量、成本和价格提醒一并删除，…";
// for the made-up example, "将用虚构示例替换「甲、乙」：…".
QString removalQuestion(qsizetype count);
QString removalMessage(const QStringList &names, bool example = false);

// The rows that share a code, by the names notes call them and the code;
// apply stays off while there are any. Empty while none.
QString sharedCodesNote(const QList<Position> &rows, const ScreenshotImport::RowNames &names = {});

// The cards' number fields: the market value as read (up to three decimals,
// zero or more) and the day change (any sign, up to three decimals).
NumberFieldRule valueRule();
NumberFieldRule changeRule();

} // namespace ImportReview
