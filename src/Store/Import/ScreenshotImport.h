#pragma once

#include "Models/Position.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of a screenshot import that need no store: how an imported row's
// code is written, which holding it stands for, which holdings count as US,
// and what applying the rows makes of the portfolio. Also the import's
// status texts.
namespace ScreenshotImport {

// Lower-cased, without white space, middle dots (· • ・), underscores, dashes
// (— – -) and brackets (（）()): "纳指 ETF（广发）" → "纳指etf广发".
QString normalizedSecurityName(const QString &name);

// A code as the portfolio stores it: trimmed; "sh"/"sz"/"hk"/"bj" before a
// digit lower-cased ("SH600519" → "sh600519"); a "us" prefix lower-cased with
// its ticker upper-cased ("USaapl" → "usAAPL"); a bare ticker of one to six
// letters, maybe with "." or "-" and one or two more, made US ("brk.b" →
// "usBRK.B"); bare digits given their exchange (Positions::exchangePrefix: "600519" →
// "sh600519", "00700" → "hk00700"). Anything else stays as trimmed; a blank
// code is none.
std::optional<QString> normalizedSymbol(const std::optional<QString> &symbol);

// A trimmed code starting with "us" (any case), or a bare ticker as above.
bool isUSPosition(const Position &position);

// The holding a row stands for: the first whose code equals the row's (both
// normalised, any case); failing that, and only when the row or that holding
// has no code, the first whose normalised name equals the row's (never an
// empty one). None when nothing matches.
std::optional<Position> matchingPosition(const Position &row, const QList<Position> &positions);

// Names of the rows that still have no code, in row order.
QStringList namesWithoutCode(const QList<Position> &rows);

// Rows that name one US code (normalised, any case): applying would keep
// only the first of them. One entry per such code, in the order the code
// first appears, with the names of all its rows in row order.
struct SharedCode {
    QString code;
    QStringList names;

    bool operator==(const SharedCode &other) const = default;
};
QList<SharedCode> sharedUSCodes(const QList<Position> &rows);

// The held holdings that applying the rows removes (applyPreservingUS), in
// their order: those no row stands for, other than US ones.
QList<Position> missingFromRows(const QList<Position> &rows, const QList<Position> &positions);

struct Applied {
    QList<Position> positions;
    qsizetype keptUSCount = 0;
};

// The portfolio after applying reviewed rows: the rows with normalised codes,
// then the held US holdings that no row names, in their order; every other
// holding goes. A row takes the quantity and cost of the holding it matches,
// and its id too (so its price alert and market data stay), unless an earlier
// row has that id: a row naming a held US code thus takes that holding's place
// with the screenshot's value and change. Of two rows with one US code the
// first wins. keptUSCount counts the held US holdings appended after the rows.
Applied applyPreservingUS(const QList<Position> &rows, const QList<Position> &positions);

// What applying the reviewed rows does to the holdings and the review rows:
// while a row has no code, or two rows share a US code, nothing is applied
// (both stay, the status names the rows); otherwise the holdings become
// applyPreservingUS() and the review empties. None when there are no rows:
// nothing happens at all. example: the rows are the made-up example's, and
// the status says they replaced the holdings.
// untrustedNames: the rows (by id) whose code the user typed and whose name
// is still the one read then, possibly misread; each takes the name of the
// held holding of its code, if one is held, so a misread name never renames it.
// A status that names rows, kept with the ids of the rows it names so it
// can follow the review's edits.
enum class RowsMessage { missingCodes, unresolvedCodes, sharedCodes };

struct ApplyOutcome {
    bool applied = false;
    QList<Position> positions;
    QList<Position> rows;
    QString message;
    // When refused: what the message names, and the rows it names.
    RowsMessage refusal = RowsMessage::missingCodes;
    QList<QUuid> namedRows;
};
std::optional<ApplyOutcome> applyOutcome(const QList<Position> &rows, const QList<Position> &positions,
                                         const QHash<QUuid, QString> &untrustedNames = {}, bool example = false);

// The built-in example: three fictitious ETF rows, fresh ids.
QList<Position> exampleRows();

// Status texts.
QString recognizingMessage();
QString recognitionFailedMessage();
QString recognizerMissingMessage();
QString recognizerDamagedMessage();
QString nothingRecognizedMessage();
QString recognizedMessage(qsizetype rows);
QString exampleMessage();
QString missingCodesMessage(const QStringList &names);
// "「苹果、苹果公司」的代码都是 usAAPL，请改正后再更新".
QString sharedCodesMessage(const QList<SharedCode> &shared);
QString appliedMessage(qsizetype keptUSCount);
// After the example was applied: "已用虚构示例替换旧仓位…".
QString exampleAppliedMessage(qsizetype keptUSCount);
// Names as a status lists them: joined by "、", and past three only the
// first three, then "等 N 条" (N counts them all).
QString namesText(const QStringList &names);

// The status as the rows are now, by their names now: those of `ids` still
// without a code, or still sharing a US code; none when no such row is left.
std::optional<QString> rowsMessage(RowsMessage kind, const QList<QUuid> &ids, const QList<Position> &rows);
// The review's note on the rows recognition could not read whole
// (PositionScreenshotOCR::Table::unreadRows), which the import leaves out.
QString unreadRowsNote(const QStringList &rows);
// The review's note on missingFromRows(), by name, before anything is applied.
QString missingHoldingsNote(const QStringList &names);

} // namespace ScreenshotImport
