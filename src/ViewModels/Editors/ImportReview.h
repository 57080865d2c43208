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

// The rows that need the user before an apply does what the screenshot
// shows, each list in review order: those the screenshot shows but
// recognition could not read whole (the unread rows, by their ids), those
// without a code, those sharing a code, and those whose code names another
// security than the name read (ScreenshotImport::nameDisagreements).
struct Attention {
    QList<QUuid> unread;
    QList<QUuid> missingCodes;
    QList<QUuid> sharedCodes;
    QList<QUuid> disagreeingNames;

    // How many rows, each once.
    qsizetype count() const;
};
Attention attention(const QList<Position> &rows, const ScreenshotImport::RowNames &names,
                    const QList<ScreenshotImport::UnreadReviewRow> &unread);
// The header's count: "3 条", and while any row needs the user "3 条 · 2 条待处理".
QString countText(qsizetype rows, qsizetype needing);
// The header's message as it stands beside the notes: one thing at a time,
// so "all codes found" gives way while something still needs the user.
std::optional<QString> headerMessage(const std::optional<QString> &message, const Attention &attention);
// The header's message turns orange while a code is missing.
bool messageIsWarning(const QList<Position> &rows);
// "还有 2 条需要手动输入证券代码".
QString missingCodesText(int count);
// Waiting for names: an apply was asked while a typed code's name was
// still being looked up; it goes on once the lookup has answered.
QString applyTitle(bool isResolvingImportedSymbols, bool isWaitingForNames);

// The held holdings that applying the rows removes, by name
// (ScreenshotImport::missingFromRows; missingHoldingsNote says which): never
// one the screenshot may show where it could not be read, nor any while the
// picture is only part of the list.
QStringList missingHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                                const ScreenshotImport::Unread &unread = {});
// The held holdings an unread row shows, by name: applying keeps them.
QStringList keptHoldingNames(const QList<Position> &rows, const QList<Position> &positions,
                             const ScreenshotImport::Unread &unread);
// The held holdings the picture does not show while it is only part of the
// list, by name: applying keeps them too.
QStringList beyondPictureNames(const QList<Position> &rows, const QList<Position> &positions,
                               const ScreenshotImport::Unread &unread);
// The question asked before such an apply, and what it says goes:
// "删除 2 条持仓？", "截图里没有「甲、乙」：更新后这 2 条持仓连同数量、成本和价格提醒一并删除，…";
// for the made-up example, "将用虚构示例替换「甲、乙」：…".
QString removalQuestion(qsizetype count);
QString removalMessage(const QStringList &names, bool example = false);

// The rows that share a code, by the names notes call them and the code;
// apply stays off while there are any. Empty while none.
QString sharedCodesNote(const QList<Position> &rows, const ScreenshotImport::RowNames &names = {});

// The cards' number fields: the market value as read (up to three decimals,
// zero or more) and the day change (any sign, up to three decimals), each
// under its title; the change's "%" stands after its field.
NumberFieldRule valueRule();
NumberFieldRule changeRule();
QString valueTitle();
// The page's own word for its change column where it has one ("盈亏%"
// gives "盈亏"), else "涨跌幅".
QString changeTitle(const QString &pageColumn = {});

// What a card's name field shows: the name notes call the row by
// (ScreenshotImport::shownName); and, when the row will be written under
// another name (the one its code gave), "记为「普门科技」"; empty otherwise.
QString cardName(const Position &row, const ScreenshotImport::RowNames &names);
QString recordedNameText(const Position &row, const ScreenshotImport::RowNames &names);

} // namespace ImportReview
