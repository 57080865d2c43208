#pragma once

#include "Models/Position.h"

#include <QHash>
#include <QList>
#include <QUuid>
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

// What a note calls a review row, by row id: the name the screenshot showed,
// or the one the user typed since. The store renames a row after the code it
// finds for it, and two rows renamed alike would be told apart by nothing;
// rows without an entry go by their own name.
using RowNames = QHash<QUuid, QString>;
QString shownName(const Position &row, const RowNames &names);

// Names of the rows that still have no code, in row order.
QStringList namesWithoutCode(const QList<Position> &rows, const RowNames &names = {});

// Rows that name one code (normalised, any case), of any market: applying
// them would write one holding twice, or keep only the first US one. One
// entry per such code, in the order the code first appears, with the names
// of all its rows in row order.
struct SharedCode {
    QString code;
    QStringList names;

    bool operator==(const SharedCode &other) const = default;
};
QList<SharedCode> sharedCodes(const QList<Position> &rows, const RowNames &names = {});

// What the screenshot may show that recognition could not read: its rows
// that could not be read whole (PositionScreenshotOCR::Table::unreadRows,
// named as the page shows them), and, when its file ended before its picture
// did, whatever the lost part held.
struct Unread {
    Unread(QStringList rows = {}, bool fileCutShort = false)
        : rows(std::move(rows))
        , fileCutShort(fileCutShort)
    {
    }

    QStringList rows;
    bool fileCutShort = false;
};

// Whether the screenshot may show a holding there: an unread row's name
// matches its name as the code search's names do, or the file was cut short.
bool mayShow(const Unread &unread, const Position &holding);

// The held holdings that applying the rows removes (applyPreservingUS), in
// their order: those no row stands for, other than US ones and those the
// screenshot may show where it could not be read.
QList<Position> missingFromRows(const QList<Position> &rows, const QList<Position> &positions,
                                const Unread &unread = {});
// The held holdings no row stands for that the screenshot may show where it
// could not be read (other than US ones): applying keeps them as they are.
QList<Position> keptForUnreadRows(const QList<Position> &rows, const QList<Position> &positions,
                                  const Unread &unread);

struct Applied {
    QList<Position> positions;
    qsizetype keptUSCount = 0;
    qsizetype keptUnreadCount = 0;
};

// The portfolio after applying reviewed rows: the rows with normalised codes,
// then, in their order, the held US holdings that no row names and the held
// holdings the screenshot may show where it could not be read; every other
// holding goes.
// A row takes the quantity and cost of the holding it matches, and its id too
// (so its price alert and market data stay), unless an earlier row has that
// id: a row naming a held US code thus takes that holding's place with the
// screenshot's value and change. Of two rows with one US code the first wins.
// keptUSCount and keptUnreadCount count the held holdings appended after the rows.
Applied applyPreservingUS(const QList<Position> &rows, const QList<Position> &positions,
                          const Unread &unread = {});

// A status that names rows, kept with the ids of the rows it names so it
// can follow the review's edits.
enum class RowsMessage { missingCodes, unresolvedCodes, sharedCodes };

// What the review knows beside its rows.
struct ReviewContext {
    // What notes call the rows (shownName).
    RowNames names;
    // What the screenshot may show that recognition could not read.
    Unread unread;
    // The rows (by id) whose code the user typed and whose name is still the
    // one read then, possibly misread; each takes the name of the held
    // holding of its code, if one is held, so a misread name never renames it.
    QHash<QUuid, QString> untrustedNames;
    // The rows are the made-up example's: the status says they replaced the holdings.
    bool example = false;
};

struct ApplyOutcome {
    bool applied = false;
    QList<Position> positions;
    QList<Position> rows;
    QString message;
    // When refused: what the message names, and the rows it names.
    RowsMessage refusal = RowsMessage::missingCodes;
    QList<QUuid> namedRows;
};
// What applying the reviewed rows does to the holdings and the review rows:
// while a row has no code, or two rows share a code, nothing is applied
// (both stay, the status names the rows); otherwise the holdings become
// applyPreservingUS() and the review empties. None when there are no rows:
// nothing happens at all.
std::optional<ApplyOutcome> applyOutcome(const QList<Position> &rows, const QList<Position> &positions,
                                         const ReviewContext &review = {});

// What a recognition gives the review: the rows whose name and figures can
// be stored, in order, and the rows that could not be read whole, followed
// by the names of those that could not be stored (figures not finite and sane).
struct ReviewRows {
    QList<Position> rows;
    QStringList unreadRows;
};
ReviewRows reviewRows(QList<Position> recognised, QStringList unreadRows);

// The built-in example: three fictitious ETF rows, fresh ids.
QList<Position> exampleRows();

// Status texts.
QString recognizingMessage();
QString recognitionFailedMessage();
QString recognizerMissingMessage();
QString recognizerDamagedMessage();
// The recogniser crashed or hung on this picture.
QString recognizerAbortedMessage();
// A file that gave no picture, or none small enough to read.
QString unreadableMessage();
QString tooLargeMessage();
// A picture far thinner than any screen.
QString tooThinMessage();
// The file's data ends before the picture does.
QString incompleteMessage();
// unreadRows: what the page showed that could not be read whole, named
// when there is any, so the user knows what was seen.
QString nothingRecognizedMessage(const QStringList &unreadRows = {});
QString recognizedMessage(qsizetype rows);
QString exampleMessage();
QString missingCodesMessage(const QStringList &names);
// "「苹果、苹果公司」的代码都是 usAAPL，请改正后再更新".
QString sharedCodesMessage(const QList<SharedCode> &shared);
QString appliedMessage(qsizetype keptUSCount, qsizetype keptUnreadCount = 0);
// After the example was applied: "已用虚构示例替换旧仓位…".
QString exampleAppliedMessage(qsizetype keptUSCount);
// Names as a status lists them: joined by "、", and past three only the
// first three, then "等 N 条" (N counts them all).
QString namesText(const QStringList &names);

// The status as the rows are now, by their names now: those of `ids` still
// without a code, or still sharing a code; none when no such row is left.
std::optional<QString> rowsMessage(RowsMessage kind, const QList<QUuid> &ids, const QList<Position> &rows,
                                   const RowNames &names = {});
// The review's note on the rows recognition could not read whole
// (PositionScreenshotOCR::Table::unreadRows), which the import leaves out;
// kept: the names of the held holdings among them, which applying keeps.
QString unreadRowsNote(const QStringList &rows, const QStringList &kept = {});
// The review's note on missingFromRows(), by name, before anything is
// applied; for the made-up example, worded for it.
QString missingHoldingsNote(const QStringList &names, bool example = false);
// The review's note while the picture's file ended early.
QString incompleteNote();

} // namespace ScreenshotImport
