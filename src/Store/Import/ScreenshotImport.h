#pragma once

#include "Models/Position.h"
#include "Store/Import/ScreenshotHoldings.h"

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

// Whether two codes name one security however they are written: both
// normalised, without their market, any case ("600900" ≡ "sh600900",
// "00700" ≡ "hk00700", "AAPL" ≡ "usAAPL"). Blank codes name nothing.
bool sameCode(const QString &a, const QString &b);
// A code normalised, without its market: "sh600519" → "600519", "usAAPL" →
// "AAPL"; a code of no known form as trimmed.
QString bareCode(const QString &code);

// A row the screenshot shows that recognition could not read whole, under
// review: what was read of it, and what the user has made of it since. It
// joins the rows to apply only when the user includes it.
struct UnreadReviewRow {
    QUuid id = QUuid::createUuid();
    // As the table left it out: notes call it by read.label().
    PositionScreenshotOCR::UnreadRow read;
    // As read, then as the user typed them.
    QString name;
    QString symbol;
    std::optional<double> value;
    std::optional<double> change;

    static UnreadReviewRow of(PositionScreenshotOCR::UnreadRow read);
    // A name, a value and a change, each storable: it can join the rows.
    bool isComplete() const;
    // As a review row with this id (none while incomplete).
    std::optional<Position> position() const;
    // What the screenshot shows of it, the user's name and code filling in what it does not.
    PositionScreenshotOCR::UnreadRow shown() const;

    bool operator==(const UnreadReviewRow &other) const = default;
};
QList<UnreadReviewRow> underReview(const QList<PositionScreenshotOCR::UnreadRow> &rows);
// What each shows (UnreadReviewRow::shown), in order.
QList<PositionScreenshotOCR::UnreadRow> shownRows(const QList<UnreadReviewRow> &rows);
QStringList labels(const QList<UnreadReviewRow> &rows);

// What the screenshot may show that recognition could not read: its rows
// that could not be read whole (PositionScreenshotOCR::Table::unreadRows),
// whether its file ended before its picture did, and whether the list goes
// on beyond the picture (a cut first or last row, ink above a tab bar, a
// count above more rows than it shows).
struct Unread {
    Unread(QList<PositionScreenshotOCR::UnreadRow> rows = {}, bool fileCutShort = false,
           PositionScreenshotOCR::ListContinues listContinues = {})
        : rows(std::move(rows))
        , fileCutShort(fileCutShort)
        , listContinues(listContinues)
    {
    }

    // The page may hold rows the picture does not show at all.
    bool pictureIsPartOfList() const { return fileCutShort || listContinues.any(); }

    QList<PositionScreenshotOCR::UnreadRow> rows;
    bool fileCutShort = false;
    PositionScreenshotOCR::ListContinues listContinues;
};

// Whether an unread row shows the holding: its code (sameCode), or its name
// matching as the code search's names do.
bool shows(const PositionScreenshotOCR::UnreadRow &row, const Position &holding);

// The held holdings no reviewed row stands for (other than US ones), by
// what applying does with them, each in their order.
struct LeftOut {
    // Removed: the page shows the list whole and it is not there.
    QList<Position> removed;
    // Kept as they are: an unread row shows them.
    QList<Position> shownUnread;
    // Kept as they are: the picture is only part of the list.
    QList<Position> beyondPicture;
};
LeftOut leftOut(const QList<Position> &rows, const QList<Position> &positions, const Unread &unread = {});
// leftOut().removed: what applying removes (the review names them first).
QList<Position> missingFromRows(const QList<Position> &rows, const QList<Position> &positions,
                                const Unread &unread = {});
// leftOut().shownUnread and beyondPicture: what applying keeps as it is.
QList<Position> keptForUnreadRows(const QList<Position> &rows, const QList<Position> &positions,
                                  const Unread &unread);

struct Applied {
    QList<Position> positions;
    qsizetype keptUSCount = 0;
    qsizetype keptUnreadCount = 0;
    qsizetype keptBeyondCount = 0;
};

// The portfolio after applying reviewed rows: the rows with normalised codes,
// then, in their order, the held US holdings that no row names and the held
// holdings the screenshot may show where it could not be read; every other
// holding goes.
// A row takes the quantity and cost of the holding it matches, and its id too
// (so its price alert and market data stay), unless an earlier row has that
// id: a row naming a held US code thus takes that holding's place with the
// screenshot's value and change. Of two rows with one US code the first wins.
// keptUSCount, keptUnreadCount and keptBeyondCount count the held holdings
// appended after the rows: US ones, those an unread row shows, those the
// picture does not show while it is only part of the list.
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
    QList<PositionScreenshotOCR::UnreadRow> unreadRows;
};
ReviewRows reviewRows(QList<Position> recognised, QList<PositionScreenshotOCR::UnreadRow> unreadRows);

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
// when there is any, so the user knows what was seen (and completes it in
// the review).
QString nothingRecognizedMessage(const QStringList &unreadRows = {});
// Whether a status says the import failed or found nothing (a problem the
// user has to act on), not where it stands.
bool isProblemMessage(const QString &message);
QString recognizedMessage(qsizetype rows);
QString exampleMessage();
QString missingCodesMessage(const QStringList &names);
// "「苹果、苹果公司」的代码都是 usAAPL，请改正后再更新".
QString sharedCodesMessage(const QList<SharedCode> &shared);
QString appliedMessage(qsizetype keptUSCount, qsizetype keptUnreadCount = 0, qsizetype keptBeyondCount = 0);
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
// (PositionScreenshotOCR::Table::unreadRows), left out unless the user
// completes and includes them, with advice for the causes among them;
// kept: the names of the held holdings they show, which applying keeps.
QString unreadRowsNote(const QList<UnreadReviewRow> &rows, const QStringList &kept = {});
// What one such row needs, by why it was left out, in the page's own words
// for its columns: "被截图边缘截断：…", "涨跌幅的正负号没能确认：…".
QString unreadAdvice(const UnreadReviewRow &row);
// The review's note while the list goes on beyond the picture: where, and
// the held holdings it does not show (kept as they are); empty while the
// page shows the list whole.
QString listContinuesNote(const PositionScreenshotOCR::ListContinues &continues, const QStringList &kept);

// A row whose code names a security under another name than the screenshot
// showed (a misread name, or a misread code): applying writes the code's name.
struct NameDisagreement {
    QUuid id;
    QString shown; // as the screenshot showed it
    QString code;
    QString name;  // the code's, as the search gave it

    bool operator==(const NameDisagreement &other) const = default;
};
// The rows with a code whose name now is not the one notes call them by,
// and does not match it as the code search's names do.
QList<NameDisagreement> nameDisagreements(const QList<Position> &rows, const RowNames &names);
// "「曾门科技」的代码 688389 对应「普门科技」…"; empty while none.
QString nameDisagreementsNote(const QList<NameDisagreement> &disagreements);
// The review's note on missingFromRows(), by name, before anything is
// applied; for the made-up example, worded for it.
QString missingHoldingsNote(const QStringList &names, bool example = false);
// The review's note while the picture's file ended early.
QString incompleteNote();

} // namespace ScreenshotImport
