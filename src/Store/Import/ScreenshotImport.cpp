#include "Store/Import/ScreenshotImport.h"

#include "Store/Import/SecurityCodeResolution.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotImport {

namespace {

const QRegularExpression &bareTicker()
{
    static const QRegularExpression pattern(u"^[A-Za-z]{1,6}(?:[.\\-][A-Za-z]{1,2})?$"_s);
    return pattern;
}

QString symbolKey(const std::optional<QString> &symbol)
{
    return normalizedSymbol(symbol).value_or(QString()).toLower();
}

} // namespace

QString normalizedSecurityName(const QString &name)
{
    static const QRegularExpression ignored(u"[\\s·•・_—–\\-（）()]"_s, QRegularExpression::UseUnicodePropertiesOption);
    return name.toLower().remove(ignored);
}

std::optional<QString> normalizedSymbol(const std::optional<QString> &symbol)
{
    if (!symbol)
        return std::nullopt;
    const QString trimmed = symbol->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression numbered(u"^(sh|sz|hk|bj)(?=[0-9])"_s, QRegularExpression::CaseInsensitiveOption);
    if (const auto match = numbered.match(trimmed); match.hasMatch())
        return match.captured(1).toLower() + trimmed.mid(2);
    if (trimmed.size() > 2 && trimmed.startsWith(u"us"_s, Qt::CaseInsensitive))
        return u"us"_s + trimmed.mid(2).toUpper();
    if (bareTicker().match(trimmed).hasMatch())
        return u"us"_s + trimmed.toUpper();
    if (const std::optional<QString> prefix = Positions::exchangePrefix(trimmed))
        return *prefix + trimmed;
    return trimmed;
}

bool isUSPosition(const Position &position)
{
    const QString trimmed = position.symbol.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return false;
    return trimmed.startsWith(u"us"_s, Qt::CaseInsensitive) || bareTicker().match(trimmed).hasMatch();
}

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
        const bool eitherLacksCode = key.isEmpty() || symbolKey(position.symbol).isEmpty();
        if (eitherLacksCode && normalizedSecurityName(position.name) == name)
            return position;
    }
    return std::nullopt;
}

QStringList namesWithoutCode(const QList<Position> &rows)
{
    QStringList names;
    for (const Position &row : rows) {
        if (!normalizedSymbol(row.symbol))
            names.append(row.name);
    }
    return names;
}

QList<SharedCode> sharedUSCodes(const QList<Position> &rows)
{
    QList<SharedCode> out;
    QHash<QString, qsizetype> seen; // lower-cased code → its entry in `out`
    QList<qsizetype> counts;
    for (const Position &original : rows) {
        Position row = original;
        row.symbol = normalizedSymbol(original.symbol);
        if (!row.symbol || !isUSPosition(row))
            continue;
        const QString key = row.symbol->toLower();
        const auto at = seen.constFind(key);
        if (at == seen.cend()) {
            seen.insert(key, out.size());
            out.append({*row.symbol, {row.name}});
            counts.append(1);
        } else {
            out[*at].names.append(row.name);
            ++counts[*at];
        }
    }
    QList<SharedCode> shared;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (counts[i] > 1)
            shared.append(out[i]);
    }
    return shared;
}

QList<Position> missingFromRows(const QList<Position> &rows, const QList<Position> &positions)
{
    QSet<QUuid> kept;
    for (const Position &position : applyPreservingUS(rows, positions).positions)
        kept.insert(position.id);
    QList<Position> out;
    for (const Position &position : positions) {
        if (!kept.contains(position.id))
            out.append(position);
    }
    return out;
}

Applied applyPreservingUS(const QList<Position> &rows, const QList<Position> &positions)
{
    Applied out;
    QSet<QUuid> usedIDs;
    QSet<QString> usSymbols;
    for (const Position &original : rows) {
        Position row = original;
        row.symbol = normalizedSymbol(original.symbol);
        const std::optional<Position> match = matchingPosition(row, positions);
        if (match) {
            row.quantity = match->quantity;
            row.costPrice = match->costPrice;
        }
        if (isUSPosition(row) && row.symbol) {
            const QString key = row.symbol->toLower();
            if (usSymbols.contains(key))
                continue;
            usSymbols.insert(key);
        }
        if (match && !usedIDs.contains(match->id))
            row.id = match->id;
        usedIDs.insert(row.id);
        out.positions.append(row);
    }

    for (const Position &position : positions) {
        if (!isUSPosition(position) || usedIDs.contains(position.id) || usSymbols.contains(symbolKey(position.symbol)))
            continue;
        out.positions.append(position);
        ++out.keptUSCount;
    }
    return out;
}

std::optional<ApplyOutcome> applyOutcome(const QList<Position> &rows, const QList<Position> &positions,
                                         const QHash<QUuid, QString> &untrustedNames, bool example)
{
    if (rows.isEmpty())
        return std::nullopt;
    if (const QStringList names = namesWithoutCode(rows); !names.isEmpty()) {
        QList<QUuid> named;
        for (const Position &row : rows) {
            if (!normalizedSymbol(row.symbol))
                named.append(row.id);
        }
        return ApplyOutcome{false, positions, rows, missingCodesMessage(names), RowsMessage::missingCodes, named};
    }
    // Only one holding per US code is written: the user says which row is which.
    if (const QList<SharedCode> shared = sharedUSCodes(rows); !shared.isEmpty()) {
        QList<QUuid> named;
        for (const Position &row : rows)
            named.append(row.id);
        return ApplyOutcome{false, positions, rows, sharedCodesMessage(shared), RowsMessage::sharedCodes, named};
    }
    QList<Position> named = rows;
    for (Position &row : named) {
        const auto untrusted = untrustedNames.constFind(row.id);
        if (untrusted == untrustedNames.cend() || *untrusted != row.name)
            continue;
        if (const std::optional<QString> held =
                SecurityCodeResolution::nameForTypedCode(row.symbol.value_or(QString()), {}, positions))
            row.name = *held;
    }
    const Applied applied = applyPreservingUS(named, positions);
    return ApplyOutcome{true, applied.positions, {},
                        example ? exampleAppliedMessage(applied.keptUSCount) : appliedMessage(applied.keptUSCount)};
}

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

QString nothingRecognizedMessage()
{
    return u"没有识别到完整仓位，请换一张同时包含名称、市值和涨跌幅的截图"_s;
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

QString namesText(const QStringList &names)
{
    constexpr qsizetype shown = 3;
    if (names.size() <= shown)
        return names.join(u"、"_s);
    return names.first(shown).join(u"、"_s) + u"等 "_s + QString::number(names.size()) + u" 条"_s;
}

std::optional<QString> rowsMessage(RowsMessage kind, const QList<QUuid> &ids, const QList<Position> &rows)
{
    QList<Position> named;
    for (const QUuid &id : ids) {
        for (const Position &row : rows) {
            if (row.id == id)
                named.append(row);
        }
    }
    if (kind == RowsMessage::sharedCodes) {
        const QList<SharedCode> shared = sharedUSCodes(named);
        return shared.isEmpty() ? std::nullopt : std::optional(sharedCodesMessage(shared));
    }
    const QStringList names = namesWithoutCode(named);
    if (names.isEmpty())
        return std::nullopt;
    return kind == RowsMessage::missingCodes ? missingCodesMessage(names)
                                             : SecurityCodeResolution::unresolvedMessage(names);
}

QString appliedMessage(qsizetype keptUSCount)
{
    if (keptUSCount == 0)
        return u"已清空旧仓位并写入截图仓位"_s;
    return u"已写入截图仓位，并保留 "_s + QString::number(keptUSCount) + u" 条美股仓位"_s;
}

QString unreadRowsNote(const QStringList &rows)
{
    return u"截图里还有 "_s + QString::number(rows.size()) + u" 行没能读全，没有列入："_s + rows.join(u"、"_s)
        + u"。可换一张更清晰的截图，或更新后手动添加"_s;
}

QString missingHoldingsNote(const QStringList &names)
{
    return u"截图里没有「"_s + names.join(u"、"_s) + u"」，更新时将删除"_s;
}

} // namespace ScreenshotImport
