/*
 * Turns the rows read from a portfolio screenshot into an updated list of holdings, and words the
 * status and note texts that go with it. Codes and names are first brought to one spelling, and
 * matchingPosition uses them to tie a row to a held holding. applyOutcome is the gate: it refuses
 * rows that lack a code or share one, then hands the rest to applyPreservingUS, which builds the
 * new list. leftOut runs that same merge to foretell which holdings will go or stay, so the notes
 * agree with the result only while both sort holdings by the same tests in the same order. The
 * functions keep no state of their own beyond constant patterns and texts; the holdings, rows and
 * review context are passed in.
 */
#include "Store/Import/ScreenshotImport.h"

#include "Foundation/Numbers.h"
#include "Store/Import/SecurityCodeResolution.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotImport {

namespace {

// Expects trimmed text, since the anchors leave no room for spaces. Letters only: "brk.b" and "A"
// match, "600519" and a seven-letter word do not.
const QRegularExpression &bareTicker()
{
    static const QRegularExpression pattern(u"^[A-Za-z]{1,6}(?:[.\\-][A-Za-z]{1,2})?$"_s);
    return pattern;
}

// Gives an empty key for a missing or blank code. Two such keys compare equal, so callers test for
// empty before they take equal keys as a match.
QString symbolKey(const std::optional<QString> &symbol)
{
    return normalizedSymbol(symbol).value_or(QString()).toLower();
}

} // namespace

QString normalizedSecurityName(const QString &name)
{
    // With Unicode properties on, \s also covers white space outside ASCII, such as the full-width
    // space found in Chinese text.
    static const QRegularExpression ignored(u"[\\s·•・_—–\\-（）()]"_s, QRegularExpression::UseUnicodePropertiesOption);
    return name.toLower().remove(ignored);
}

// The tests run from the most to the least specific form, and the first that fits decides. The
// result is stable: normalising "usBRK.B" or "sh600519" again changes nothing, which matters
// because matchingPosition and bareCode normalise codes that may already be normalised.
std::optional<QString> normalizedSymbol(const std::optional<QString> &symbol)
{
    if (!symbol)
        return std::nullopt;
    const QString trimmed = symbol->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The look-ahead asks for a digit but does not consume it. Letters alone, such as "shop",
    // therefore fall through to the ticker test and become "usSHOP".
    static const QRegularExpression numbered(u"^(sh|sz|hk|bj)(?=[0-9])"_s, QRegularExpression::CaseInsensitiveOption);
    // Each of these prefixes is two letters long, so mid(2) is the rest of the code.
    if (const auto match = numbered.match(trimmed); match.hasMatch())
        return match.captured(1).toLower() + trimmed.mid(2);
    // Must come before the bare ticker test: "usAAPL" is itself six letters and would otherwise
    // become "usUSAAPL". The size check leaves a lone "us" to that later test.
    if (trimmed.size() > 2 && trimmed.startsWith(u"us"_s, Qt::CaseInsensitive))
        return u"us"_s + trimmed.mid(2).toUpper();
    if (bareTicker().match(trimmed).hasMatch())
        return u"us"_s + trimmed.toUpper();
    if (const std::optional<QString> prefix = Positions::exchangePrefix(trimmed))
        return *prefix + trimmed;
    return trimmed;
}

// Works on the code as it stands, so a holding stored without normalisation is judged the same way
// as a normalised row.
bool isUSPosition(const Position &position)
{
    const QString trimmed = position.symbol.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return false;
    return trimmed.startsWith(u"us"_s, Qt::CaseInsensitive) || bareTicker().match(trimmed).hasMatch();
}

// Makes two passes, so a code match anywhere in the list beats a name match that stands earlier.
// The result is a copy; changing it does not touch the holding.
std::optional<Position> matchingPosition(const Position &row, const QList<Position> &positions)
{
    const QString key = symbolKey(row.symbol);
    if (!key.isEmpty()) {
        for (const Position &position : positions) {
            if (symbolKey(position.symbol) == key)
                return position;
        }
    }
    // A name says less than a code: it decides only where a code is missing.
    const QString name = normalizedSecurityName(row.name);
    if (name.isEmpty())
        return std::nullopt;
    for (const Position &position : positions) {
        // Two different codes rule a name match out: a row "sh600001" never takes the place of a
        // holding "sz000002", even when both carry the same name.
        const bool eitherLacksCode = key.isEmpty() || symbolKey(position.symbol).isEmpty();
        if (eitherLacksCode && normalizedSecurityName(position.name) == name)
            return position;
    }
    return std::nullopt;
}

QString shownName(const Position &row, const RowNames &names)
{
    return names.value(row.id, row.name);
}

QStringList namesWithoutCode(const QList<Position> &rows, const RowNames &names)
{
    QStringList out;
    for (const Position &row : rows) {
        if (!normalizedSymbol(row.symbol))
            out.append(shownName(row, names));
    }
    return out;
}

QList<SharedCode> sharedCodes(const QList<Position> &rows, const RowNames &names)
{
    QList<SharedCode> out;
    // Holds positions in the list rather than pointers, because appending to the list may move its
    // entries.
    QHash<QString, qsizetype> seen; // lower-cased code → its entry in `out`
    for (const Position &row : rows) {
        const std::optional<QString> code = normalizedSymbol(row.symbol);
        if (!code)
            continue;
        const QString key = code->toLower();
        const auto at = seen.constFind(key);
        if (at == seen.cend()) {
            seen.insert(key, out.size());
            // The code keeps the normalised spelling of its first row. "600519" and "SH600519"
            // both become "sh600519" and end up in one entry with two names.
            out.append({*code, {shownName(row, names)}});
        } else {
            out[*at].names.append(shownName(row, names));
        }
    }
    // Single entries go only at the end; removing them during the loop would shift the positions
    // stored in the hash.
    out.removeIf([](const SharedCode &code) { return code.names.size() < 2; });
    return out;
}

QString bareCode(const QString &code)
{
    // Matching lower case is enough, because normalizedSymbol has already lower-cased these
    // prefixes. The look-aheads keep a prefix that has nothing suitable after it.
    static const QRegularExpression market(u"^(?:(?:sh|sz|hk|bj)(?=\\d)|us(?=.))"_s);
    return normalizedSymbol(code).value_or(QString()).remove(market);
}

// Looser than the comparison in matchingPosition, which keeps the market. Checking one side for
// empty is enough, since a blank second code cannot equal a non-empty first.
bool sameCode(const QString &a, const QString &b)
{
    const QString first = bareCode(a);
    return !first.isEmpty() && first.compare(bareCode(b), Qt::CaseInsensitive) == 0;
}

// The fields are copied out before the row is moved into place; moving first would leave nothing
// dependable to copy.
UnreadReviewRow UnreadReviewRow::of(PositionScreenshotOCR::UnreadRow read)
{
    UnreadReviewRow row;
    row.name = read.name;
    row.symbol = read.code;
    row.value = read.value;
    row.change = read.change;
    row.read = std::move(read);
    return row;
}

// The code is not asked for here. A row completed without one can join the others, and
// applyOutcome then refuses until it has a code.
bool UnreadReviewRow::isComplete() const
{
    return !name.trimmed().isEmpty() && value && Numbers::isSane(*value) && change && Numbers::isSane(*change);
}

// Quantity and cost price stay at their defaults; applyPreservingUS fills them in when the row
// matches a held holding.
std::optional<Position> UnreadReviewRow::position() const
{
    if (!isComplete())
        return std::nullopt;
    Position row;
    row.id = id;
    row.name = name;
    row.value = *value;
    row.change = *change;
    if (!symbol.trimmed().isEmpty())
        row.symbol = symbol.trimmed();
    return row;
}

// What was read wins over what the user typed: a typed name or code is used only where recognition
// found none. A corrected name therefore does not replace the one in the picture.
PositionScreenshotOCR::UnreadRow UnreadReviewRow::shown() const
{
    PositionScreenshotOCR::UnreadRow out = read;
    if (out.name.isEmpty())
        out.name = name.trimmed();
    if (out.code.isEmpty())
        out.code = symbol.trimmed();
    return out;
}

QList<UnreadReviewRow> underReview(const QList<PositionScreenshotOCR::UnreadRow> &rows)
{
    QList<UnreadReviewRow> out;
    for (const PositionScreenshotOCR::UnreadRow &row : rows)
        out.append(UnreadReviewRow::of(row));
    return out;
}

// Labels come from the row as read, so they stay the same while the user edits its fields.
QStringList labels(const QList<UnreadReviewRow> &rows)
{
    QStringList out;
    for (const UnreadReviewRow &row : rows)
        out.append(row.read.label());
    return out;
}

QList<PositionScreenshotOCR::UnreadRow> shownRows(const QList<UnreadReviewRow> &rows)
{
    QList<PositionScreenshotOCR::UnreadRow> out;
    for (const UnreadReviewRow &row : rows)
        out.append(row.shown());
    return out;
}

namespace {

bool shownUnread(const Unread &unread, const Position &holding)
{
    return std::any_of(unread.rows.cbegin(), unread.rows.cend(),
                       [&](const PositionScreenshotOCR::UnreadRow &row) { return shows(row, holding); });
}

} // namespace

// A code that differs does not settle the matter; the name is still compared. The score must lie
// strictly above the threshold, and an empty name or code on the row never counts as a match.
bool shows(const PositionScreenshotOCR::UnreadRow &row, const Position &holding)
{
    if (!row.code.isEmpty() && sameCode(row.code, holding.symbol.value_or(QString())))
        return true;
    return !row.name.isEmpty()
        && SecurityCodeResolution::matchScore(holding.name, row.name) > SecurityCodeResolution::kAcceptanceAbove;
}

// A holding counts as left out when its id is absent from the merged list, so both a row that took
// over its id and the rule for US holdings spare it.
LeftOut leftOut(const QList<Position> &rows, const QList<Position> &positions, const Unread &unread)
{
    QSet<QUuid> kept;
    // Merged without the unread information on purpose of the result: with it, the holdings to be
    // sorted below would already be in the list.
    for (const Position &position : applyPreservingUS(rows, positions).positions)
        kept.insert(position.id);
    LeftOut out;
    for (const Position &position : positions) {
        if (kept.contains(position.id))
            continue;
        // An unread row is tested before the partial picture, as in applyPreservingUS. A holding
        // that meets both conditions is listed once, under the unread rows.
        if (shownUnread(unread, position))
            out.shownUnread.append(position);
        else if (unread.pictureIsPartOfList())
            out.beyondPicture.append(position);
        else
            out.removed.append(position);
    }
    return out;
}

QList<Position> missingFromRows(const QList<Position> &rows, const QList<Position> &positions, const Unread &unread)
{
    return leftOut(rows, positions, unread).removed;
}

QList<Position> keptForUnreadRows(const QList<Position> &rows, const QList<Position> &positions,
                                  const Unread &unread)
{
    const LeftOut left = leftOut(rows, positions, unread);
    QList<Position> out;
    // Walks the held list again instead of joining the two lists, which restores the order of the
    // holdings across both groups.
    for (const Position &position : positions) {
        if (left.shownUnread.contains(position) || left.beyondPicture.contains(position))
            out.append(position);
    }
    return out;
}

// The rows go first and claim ids and US codes; only then can the second loop tell which holdings
// are still unclaimed. Non-US rows sharing a code are not merged here, as applyOutcome turns them
// away beforehand.
Applied applyPreservingUS(const QList<Position> &rows, const QList<Position> &positions, const Unread &unread)
{
    Applied out;
    QSet<QUuid> usedIDs;
    QSet<QString> usSymbols;
    for (const Position &original : rows) {
        Position row = original;
        row.symbol = normalizedSymbol(original.symbol);
        const std::optional<Position> match = matchingPosition(row, positions);
        // A match supplies quantity and cost but no code: a row matched by name alone stays
        // without one.
        if (match) {
            row.quantity = match->quantity;
            row.costPrice = match->costPrice;
        }
        // Repeated US rows are skipped before any id is claimed, so a dropped row cannot use up
        // the id of a holding.
        if (isUSPosition(row) && row.symbol) {
            const QString key = row.symbol->toLower();
            if (usSymbols.contains(key))
                continue;
            usSymbols.insert(key);
        }
        // Ids stay unique among rows matching one holding: the first takes the holding's id, and a
        // later one keeps its own but still gets the quantity and cost.
        if (match && !usedIDs.contains(match->id))
            row.id = match->id;
        usedIDs.insert(row.id);
        out.positions.append(row);
    }

    for (const Position &position : positions) {
        if (usedIDs.contains(position.id))
            continue;
        // US holdings are tested first, so one that an unread row also shows counts under
        // keptUSCount only; each kept holding raises one counter.
        if (isUSPosition(position)) {
            // Reached when two held holdings have the same US code: the row took the id of the
            // first, and the second is dropped so that the code appears once.
            if (usSymbols.contains(symbolKey(position.symbol)))
                continue;
            ++out.keptUSCount;
        } else if (shownUnread(unread, position)) {
            // The page shows it, only not readably: it is no holding the user dropped.
            ++out.keptUnreadCount;
        } else if (unread.pictureIsPartOfList()) {
            // The page may show it where the picture does not reach.
            ++out.keptBeyondCount;
        } else {
            continue;
        }
        out.positions.append(position);
    }
    return out;
}

// Checks for missing codes before shared ones, because sharedCodes passes over rows without a
// code. A refusal hands back holdings and rows unchanged.
std::optional<ApplyOutcome> applyOutcome(const QList<Position> &rows, const QList<Position> &positions,
                                         const ReviewContext &review)
{
    if (rows.isEmpty())
        return std::nullopt;
    if (const QStringList names = namesWithoutCode(rows, review.names); !names.isEmpty()) {
        QList<QUuid> named;
        for (const Position &row : rows) {
            if (!normalizedSymbol(row.symbol))
                named.append(row.id);
        }
        return ApplyOutcome{false, positions, rows, missingCodesMessage(names), RowsMessage::missingCodes, named};
    }
    // One holding per code: the user says which row is which.
    if (const QList<SharedCode> shared = sharedCodes(rows, review.names); !shared.isEmpty()) {
        // Lists all rows, not just those that share now, so rowsMessage can also find a share that
        // a later edit creates between other rows.
        QList<QUuid> named;
        for (const Position &row : rows)
            named.append(row.id);
        return ApplyOutcome{false, positions, rows, sharedCodesMessage(shared), RowsMessage::sharedCodes, named};
    }
    QList<Position> named = rows;
    for (Position &row : named) {
        const auto untrusted = review.untrustedNames.constFind(row.id);
        // The stored name must still equal the row's name. Once the row has been renamed, the
        // entry no longer applies and the new name stands.
        if (untrusted == review.untrustedNames.cend() || *untrusted != row.name)
            continue;
        if (const std::optional<QString> held =
                SecurityCodeResolution::nameForTypedCode(row.symbol.value_or(QString()), {}, positions))
            row.name = *held;
    }
    const Applied applied = applyPreservingUS(named, positions, review.unread);
    // The empty list clears the review. The refusal fields keep their defaults and carry no
    // meaning when applied is true.
    return ApplyOutcome{true, applied.positions, {},
                        review.example ? exampleAppliedMessage(applied.keptUSCount)
                                       : appliedMessage(applied.keptUSCount, applied.keptUnreadCount,
                                                        applied.keptBeyondCount)};
}

// The filter also feeds the unread list: a row with a name but an unusable figure moves there by
// name alone, after those already in it. A row with a blank name is dropped altogether.
ReviewRows reviewRows(QList<Position> recognised, QList<PositionScreenshotOCR::UnreadRow> unreadRows)
{
    recognised.removeIf([&](const Position &row) {
        const QString name = row.name.trimmed();
        const bool usable = Numbers::isSane(row.value) && Numbers::isSane(row.change) && !name.isEmpty();
        if (!usable && !name.isEmpty())
            unreadRows.append(PositionScreenshotOCR::UnreadRow::named(name));
        return !usable;
    });
    return {std::move(recognised), std::move(unreadRows)};
}

// The codes are distinct and already have their market prefix, so these rows pass the code checks
// in applyOutcome as they are.
QList<Position> exampleRows()
{
    static constexpr Positions::Listed examples[] = {
        {u"纳指科技ETF景顺", u"sz159509", 76297.2, 2.278},
        {u"纳指ETF广发", u"sz159941", 140132.1, 1.341},
        {u"中概互联网ETF", u"sh513050", 9846.2, -1.547},
    };
    return Positions::fromList(examples);
}

QString recognizingMessage()
{
    return u"正在本机识别持仓截图…"_s;
}

QString recognitionFailedMessage()
{
    return u"图片识别失败，请换一张更清晰的原图"_s;
}

QString recognizerMissingMessage()
{
    return u"文字识别组件未安装，无法识别截图"_s;
}

QString recognizerDamagedMessage()
{
    return u"文字识别组件已损坏，请重新安装"_s;
}

QString recognizerAbortedMessage()
{
    return u"文字识别意外中止，请重试"_s;
}

QString unreadableMessage()
{
    return u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s;
}

QString tooLargeMessage()
{
    return u"图片太大，请截取持仓区域后再试"_s;
}

QString tooThinMessage()
{
    return u"这张图片过于细长，不是屏幕截图，请换一张持仓页面的截图"_s;
}

QString incompleteMessage()
{
    return u"图片不完整（文件没有传完），请换一张完整的原图"_s;
}

// Both texts open with the same words, and isProblemMessage recognises them by that opening. A
// change to it has to be made there too.
QString nothingRecognizedMessage(const QStringList &unreadRows)
{
    if (unreadRows.isEmpty())
        return u"没有识别到完整仓位，请换一张同时包含名称、市值和涨跌幅的截图"_s;
    return u"没有识别到完整仓位：「"_s + namesText(unreadRows) + u"」没能读全，可在下方卡片里补全"_s;
}

// Fixed texts are compared whole, through the functions that produce them, so rewording one needs
// no change here. A new failure text must be added to the list or it will not count as a problem.
// incompleteNote opens like incompleteMessage but differs later on, so it does not count.
bool isProblemMessage(const QString &message)
{
    static const QStringList problems{recognitionFailedMessage(), recognizerMissingMessage(),
                                      recognizerDamagedMessage(), recognizerAbortedMessage(),
                                      unreadableMessage(),        tooLargeMessage(),
                                      tooThinMessage(),           incompleteMessage()};
    return problems.contains(message) || message.startsWith(u"没有识别到完整仓位"_s);
}

QString recognizedMessage(qsizetype rows)
{
    return u"已识别 "_s + QString::number(rows) + u" 条仓位，请核对后更新；原有美股会保留"_s;
}

QString exampleMessage()
{
    return u"这是虚构示例数据；可以体验更新流程，不会要求登录"_s;
}

QString missingCodesMessage(const QStringList &names)
{
    return u"请先为「"_s + namesText(names) + u"」手动输入证券代码"_s;
}

// Expects at least one entry; with none, only the closing request would remain. Both callers check
// for that first.
QString sharedCodesMessage(const QList<SharedCode> &shared)
{
    QStringList parts;
    for (const SharedCode &code : shared)
        parts.append(u"「"_s + namesText(code.names) + u"」的代码都是 "_s + code.code);
    return parts.join(u"；"_s) + u"，请改正后再更新"_s;
}

QString exampleAppliedMessage(qsizetype keptUSCount)
{
    if (keptUSCount == 0)
        return u"已用虚构示例替换旧仓位"_s;
    return u"已用虚构示例替换旧仓位，并保留 "_s + QString::number(keptUSCount) + u" 条美股仓位"_s;
}

// Three names are listed in full; five give the first three followed by "等 5 条".
QString namesText(const QStringList &names)
{
    constexpr qsizetype shown = 3;
    if (names.size() <= shown)
        return names.join(u"、"_s);
    return names.first(shown).join(u"、"_s) + u"等 "_s + QString::number(names.size()) + u" 条"_s;
}

// Works the message out afresh from the current rows. Ids whose row is gone are skipped, and names
// follow the order of the ids. Once the last listed problem is solved the result is none, which
// lets the status be cleared.
std::optional<QString> rowsMessage(RowsMessage kind, const QList<QUuid> &ids, const QList<Position> &rows,
                                   const RowNames &names)
{
    QList<Position> named;
    for (const QUuid &id : ids) {
        for (const Position &row : rows) {
            if (row.id == id)
                named.append(row);
        }
    }
    if (kind == RowsMessage::sharedCodes) {
        const QList<SharedCode> shared = sharedCodes(named, names);
        return shared.isEmpty() ? std::nullopt : std::optional(sharedCodesMessage(shared));
    }
    const QStringList without = namesWithoutCode(named, names);
    if (without.isEmpty())
        return std::nullopt;
    return kind == RowsMessage::missingCodes ? missingCodesMessage(without)
                                             : SecurityCodeResolution::unresolvedMessage(without);
}

// Counts of zero are left out. With 2, 0 and 3 the text names "2 条美股仓位和 3 条截图之外的仓位".
QString appliedMessage(qsizetype keptUSCount, qsizetype keptUnreadCount, qsizetype keptBeyondCount)
{
    QStringList kept;
    if (keptUSCount > 0)
        kept.append(QString::number(keptUSCount) + u" 条美股仓位"_s);
    if (keptUnreadCount > 0)
        kept.append(QString::number(keptUnreadCount) + u" 条截图里没能读全的仓位"_s);
    if (keptBeyondCount > 0)
        kept.append(QString::number(keptBeyondCount) + u" 条截图之外的仓位"_s);
    if (kept.isEmpty())
        return u"已清空旧仓位并写入截图仓位"_s;
    // Taken off before the text is built, so an empty list afterwards means there was a single
    // part and no "和" is needed.
    const QString last = kept.takeLast();
    return u"已写入截图仓位，并保留 "_s + (kept.isEmpty() ? last : kept.join(u"、"_s) + u"和 "_s + last);
}

namespace {

// Uses the column heading read from the page, and falls back to the usual word when none was read.
QString changeWord(const PositionScreenshotOCR::UnreadRow &row)
{
    return row.changeColumn.isEmpty() ? u"涨跌幅"_s : row.changeColumn;
}

} // namespace

// Each kind of advice appears once, however many rows need it. Rows that are merely unsure add
// none.
QString unreadRowsNote(const QList<UnreadReviewRow> &rows, const QStringList &kept)
{
    QStringList advice;
    const auto any = [&](PositionScreenshotOCR::UnreadCause cause) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const UnreadReviewRow &row) { return row.read.cause == cause; });
    };
    using Cause = PositionScreenshotOCR::UnreadCause;
    if (any(Cause::cutByEdge))
        advice.append(u"被截图边缘截断的行，可换一张完整显示它的截图"_s);
    if (any(Cause::unsureSign)) {
        // The search cannot come up empty, since the condition above has just found such a row;
        // dereferencing the result depends on that. The heading of the first one speaks for all of
        // them.
        const auto signRow = std::find_if(rows.cbegin(), rows.cend(),
                                          [](const UnreadReviewRow &row) { return row.read.cause == Cause::unsureSign; });
        advice.append(changeWord(signRow->read) + u"正负号没能确认的行，请对照截图核对正负号"_s);
    }
    const QString keeps = kept.isEmpty() ? QString() : u"已持有的「"_s + kept.join(u"、"_s) + u"」更新时原样保留。"_s;
    const QString hint = advice.isEmpty() ? QString() : advice.join(u"；"_s) + u"。"_s;
    return u"截图里还有 "_s + QString::number(rows.size()) + u" 行没能读全，没有列入："_s
        + labels(rows).join(u"、"_s) + u"。"_s + keeps + hint + u"在下方橙色卡片里补全后点「列入」即可一起更新"_s;
}

// Looks at the figures as read, not as typed since, so the advice does not change while the user
// fills them in.
QString unreadAdvice(const UnreadReviewRow &row)
{
    const QString change = changeWord(row.read);
    QStringList missing;
    if (!row.read.value)
        missing.append(u"市值"_s);
    if (!row.read.change)
        missing.append(change);
    const QString fill = missing.isEmpty() ? QString() : u"补上"_s + missing.join(u"和"_s);
    switch (row.read.cause) {
    case PositionScreenshotOCR::UnreadCause::cutByEdge:
        return u"被截图边缘截断：换一张完整显示这一行的截图，或"_s + (fill.isEmpty() ? u"核对后列入"_s : QString(u"在这里"_s + fill));
    case PositionScreenshotOCR::UnreadCause::unsureSign:
        return change + u"的正负号没能确认：请对照截图核对正负号"_s;
    case PositionScreenshotOCR::UnreadCause::unsure:
        break;
    }
    // Both figures were read but not confirmed, so the user is asked to check them. With only the
    // value missing, the text below becomes "没有读到市值：请对照截图补上市值".
    if (fill.isEmpty())
        return u"数字没能确认：请对照截图核对"_s + change + u"和市值"_s;
    return u"没有读到"_s + missing.join(u"和"_s) + u"：请对照截图"_s + fill;
}

QString listContinuesNote(const PositionScreenshotOCR::ListContinues &continues, const QStringList &kept)
{
    if (!continues.any())
        return {};
    QString where;
    if (continues.above && continues.below)
        where = u"持仓列表在截图上方和下方都还有行"_s;
    else if (continues.above)
        where = u"持仓列表在截图上方还有行"_s;
    else if (continues.below)
        where = u"持仓列表在截图下方还有行"_s;
    else
        where = u"页面上的持仓比截图里的行多"_s;
    if (kept.isEmpty())
        return where + u"：没截到的行没有列入，也不会因此删除已持有的仓位"_s;
    return where + u"：截图里没有的「"_s + kept.join(u"、"_s) + u"」更新时原样保留，不会删除"_s;
}

// A row without an entry in names has nothing to be compared with and is skipped, as is one whose
// shown name is blank.
QList<NameDisagreement> nameDisagreements(const QList<Position> &rows, const RowNames &names)
{
    QList<NameDisagreement> out;
    for (const Position &row : rows) {
        const std::optional<QString> code = normalizedSymbol(row.symbol);
        const auto shown = names.constFind(row.id);
        if (!code || shown == names.cend() || shown->trimmed().isEmpty() || *shown == row.name)
            continue;
        // The exact opposite of the name test in shows(): a score equal to the threshold counts as
        // a disagreement here and as no match there.
        if (SecurityCodeResolution::matchScore(*shown, row.name) <= SecurityCodeResolution::kAcceptanceAbove)
            out.append({row.id, *shown, bareCode(*code), row.name});
    }
    return out;
}

QString nameDisagreementsNote(const QList<NameDisagreement> &disagreements)
{
    if (disagreements.isEmpty())
        return {};
    QStringList parts;
    for (const NameDisagreement &one : disagreements)
        parts.append(u"「"_s + one.shown + u"」的代码 "_s + one.code + u" 对应「"_s + one.name + u"」"_s);
    return parts.join(u"；"_s) + u"。更新时按代码记名，请核对代码是否读对"_s;
}

// Joins the full list of names instead of shortening it with namesText, so each holding about to
// be replaced or removed is named.
QString missingHoldingsNote(const QStringList &names, bool example)
{
    if (example)
        return u"更新时将用虚构示例替换「"_s + names.join(u"、"_s) + u"」"_s;
    return u"截图里没有「"_s + names.join(u"、"_s) + u"」，更新时将删除"_s;
}

// The promise to keep the other holdings rests on fileCutShort, which makes pictureIsPartOfList
// true and so stops applyPreservingUS from removing those that no row names.
QString incompleteNote()
{
    return u"图片不完整（文件没有传完），只读到了上面一部分：缺的行没有列入，其余已持有的仓位更新时原样保留"_s;
}

} // namespace ScreenshotImport
