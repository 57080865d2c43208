// The screenshot import: recognising, the example, applying, discarding, and
// finding the codes of recognised rows.
#include "Store/PetStore.h"

#include "Store/AnonymousUsageAnalytics.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/Import/ScreenshotPreview.h"
#include "Store/Import/SecurityCodeResolution.h"
#include "Store/StoreLog.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;
using AnonymousUsageAnalytics::EventName;
namespace Import = ScreenshotImport;
namespace Resolution = SecurityCodeResolution;

namespace {

bool hasCode(const Position &row)
{
    return !row.symbol.value_or(QString()).trimmed().isEmpty();
}

qsizetype indexOf(const QList<Position> &rows, const QUuid &id)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

CancellationToken PetStore::beginImportGeneration()
{
    m_importGeneration.cancel();
    m_importGeneration = CancellationSource();
    m_holdings->setIsRecognizingScreenshot(false);
    m_holdings->setIsResolvingImportedSymbols(false);
    m_namingImportedRows.clear();
    m_holdings->setIsNamingImportedRows(false);
    return m_importGeneration.token();
}

CancellationToken PetStore::resetImport(bool example)
{
    m_screenshotRead.cancel();
    m_holdings->setIsReadingScreenshot(false);
    const CancellationToken generation = beginImportGeneration();
    m_untrustedImportNames.clear();
    m_pageCodes.clear();
    ++m_importReview;
    m_holdings->setImportIsExample(example);
    m_holdings->setUnreadScreenshotRows({});
    m_holdings->setScreenshotListContinues({});
    m_holdings->setScreenshotIsIncomplete(false);
    m_holdings->setImportedRowNames({});
    return generation;
}

QCoro::Task<bool> PetStore::importPositionScreenshot(QString path)
{
    // A newer file takes over from one still being read; the review under way stays until the file is read.
    m_screenshotRead.cancel();
    m_screenshotRead = CancellationSource();
    const CancellationToken reading = m_screenshotRead.token();
    ScreenshotPicture picture;
    if (m_screenshotRecognizer) {
        m_holdings->setIsReadingScreenshot(true);
        picture = co_await m_screenshotRecognizer->readScreenshot(std::move(path), reading);
        // A newer file, the example, an apply, a discard or leaving the editor took over (or the store is gone).
        if (reading.isCancelled())
            co_return false;
        m_holdings->setIsReadingScreenshot(false);
        if (picture.image.isNull()) {
            // One review, one picture: the earlier picture's rows go with it, so nothing
            // of it is applied while the card says this file gave none.
            resetImport(false);
            m_holdings->setImportedPositions({});
            m_holdings->setScreenshot(QImage());
            m_holdings->setScreenshotImportMessage(picture.tooLarge     ? Import::tooLargeMessage()
                                                   : picture.tooThin    ? Import::tooThinMessage()
                                                   : picture.incomplete ? Import::incompleteMessage()
                                                                        : Import::unreadableMessage());
            co_return false;
        }
    }

    Settings &settings = m_storage->settings();
    AnonymousUsageAnalytics::report(EventName::ocrImportStarted, {}, std::nullopt, settings);
    const CancellationToken generation = resetImport(false);
    m_holdings->setScreenshot(ScreenshotPreview::of(picture.image));
    m_holdings->setImportedPositions({});
    m_holdings->setScreenshotIsIncomplete(picture.incomplete);
    m_holdings->setIsRecognizingScreenshot(true);
    m_holdings->setScreenshotImportMessage(Import::recognizingMessage());

    // The table reading weighs a row valued in yuan beside its HK$ price at the program's own rates, and
    // leaves what a cut file never reached to no row.
    PositionScreenshotOCR::PageContext context;
    context.rates = m_market->currencyRates();
    if (picture.decodedRows && picture.image.height() > 0)
        context.decodedDown = 1 - double(*picture.decodedRows) / picture.image.height();
    // Not in a conditional expression: GCC 12 miscompiles a co_await inside one.
    ScreenshotRecognition recognition = ScreenshotRecognition::failed(u"no text recognition available"_s);
    if (m_screenshotRecognizer)
        recognition = co_await m_screenshotRecognizer->recognizePositions(std::move(picture.image), generation, std::move(context));
    // A newer import, the example, an apply, a discard or leaving the editor took over (or the store is gone).
    if (generation.isCancelled())
        co_return false;

    if (recognition.cancelled && !recognition.error)
        recognition.error = u"recognition was cut off"_s;
    if (recognition.error) {
        qCDebug(lcStore) << "screenshot recognition failed:" << *recognition.error;
        AnonymousUsageAnalytics::report(EventName::ocrImportFailed, {}, std::nullopt, settings);
        m_holdings->setScreenshotImportMessage(recognition.recognizerMissing   ? Import::recognizerMissingMessage()
                                               : recognition.recognizerDamaged ? Import::recognizerDamagedMessage()
                                               : recognition.recognizerAborted ? Import::recognizerAbortedMessage()
                                                                               : Import::recognitionFailedMessage());
    } else {
        const qsizetype found = recognition.positions.size();
        Import::ReviewRows review = Import::reviewRows(std::move(recognition.positions), recognition.unreadRows);
        if (review.rows.size() < found)
            qCDebug(lcStore) << "dropped" << found - review.rows.size()
                             << "recognised rows without a name or with unusable figures";
        const qsizetype count = review.rows.size();
        Import::RowNames names;
        for (const Position &row : std::as_const(review.rows)) {
            names.insert(row.id, row.name);
            // The code the page shows decides which security the row is.
            if (!row.symbol.value_or(QString()).trimmed().isEmpty())
                m_pageCodes.insert(row.id, *row.symbol);
        }
        // What the rows' notes depend on first, the rows last.
        m_holdings->setScreenshotListContinues(recognition.listContinues);
        m_holdings->setUnreadScreenshotRows(Import::underReview(review.unreadRows));
        m_holdings->setImportedRowNames(std::move(names));
        m_holdings->setImportedPositions(std::move(review.rows));
        AnonymousUsageAnalytics::report(count == 0 ? EventName::ocrImportEmpty : EventName::ocrImportSucceeded,
                                        {{u"count"_s, int(count)}}, std::nullopt, settings);
        if (count > 0)
            m_holdings->setScreenshotImportMessage(Import::recognizedMessage(count));
        else if (m_holdings->screenshotIsIncomplete())
            m_holdings->setScreenshotImportMessage(Import::incompleteMessage());
        else
            m_holdings->setScreenshotImportMessage(
                Import::nothingRecognizedMessage(PositionScreenshotOCR::labels(review.unreadRows)));
    }
    m_holdings->setIsRecognizingScreenshot(false);
    co_return true;
}

void PetStore::loadPositionImportExample()
{
    resetImport(true);
    m_holdings->setScreenshot(QImage());
    m_holdings->setImportedPositions(Import::exampleRows());
    m_holdings->setScreenshotImportMessage(Import::exampleMessage());
}

void PetStore::applyImportedPositionsPreservingUS(std::optional<quint64> review)
{
    // Only the review the user looked at, and never while another picture is on its way.
    if ((review && *review != m_importReview) || m_holdings->isReadingScreenshot())
        return;
    const QList<Position> rows = m_holdings->importedPositions();
    const auto outcome = Import::applyOutcome(rows, m_holdings->positions(),
                                              {m_holdings->importedRowNames(), m_holdings->screenshotUnread(),
                                               m_untrustedImportNames, m_holdings->importIsExample()});
    if (!outcome)
        return;
    if (!outcome->applied) {
        setImportRowsMessage(outcome->refusal, outcome->namedRows, outcome->message);
        return;
    }
    // A resolution still running must not write into rows that are applied.
    resetImport(false);
    m_holdings->setPositions(outcome->positions);
    m_holdings->setImportedPositions(outcome->rows);
    m_holdings->setScreenshotImportMessage(outcome->message);
    save();
    AnonymousUsageAnalytics::report(EventName::ocrImportApplied, {{u"count"_s, int(rows.size())}}, std::nullopt,
                                    m_storage->settings());
    m_market->startMarketRefresh(true);
}

void PetStore::discardImportedPositions()
{
    resetImport(false);
    if (m_screenshotRecognizer)
        m_screenshotRecognizer->release();
    m_holdings->setImportedPositions({});
    m_holdings->setScreenshot(QImage());
    m_holdings->setScreenshotImportMessage(std::nullopt);
}

void PetStore::leaveScreenshotImport()
{
    m_screenshotRead.cancel();
    m_holdings->setIsReadingScreenshot(false);
    // Nothing read yet is worth keeping: no review arrives for an editor that is gone.
    if (m_holdings->isRecognizingScreenshot())
        discardImportedPositions();
    else if (m_screenshotRecognizer)
        m_screenshotRecognizer->release();
}

QCoro::Task<> PetStore::resolveImportedPositionSymbols()
{
    if (m_holdings->importedPositions().isEmpty())
        co_return;
    // One resolution at a time: a second one takes over from the first.
    const CancellationToken generation = beginImportGeneration();
    m_holdings->setIsResolvingImportedSymbols(true);

    const auto pageCode = [this](const Position &row) -> std::optional<QString> {
        const auto code = m_pageCodes.constFind(row.id);
        if (code == m_pageCodes.cend() || row.symbol != *code)
            return std::nullopt;
        return *code;
    };
    QList<QUuid> pending;
    for (const Position &row : m_holdings->importedPositions()) {
        if (!hasCode(row) || pageCode(row))
            pending.append(row.id);
    }
    QStringList unresolved;
    QList<QUuid> unresolvedIDs;
    for (const QUuid &id : std::as_const(pending)) {
        const qsizetype at = indexOf(m_holdings->importedPositions(), id);
        if (at < 0)
            continue;
        const Position before = m_holdings->importedPositions()[at];
        const std::optional<QString> code = pageCode(before);
        // Given a code by the user before its turn.
        if (!code && hasCode(before))
            continue;
        const QString name = before.name;
        QList<StockSearchResult> candidates;
        QSet<QString> seen;
        const QStringList queries = code ? QStringList{Resolution::typedCodeQuery(*code)} : Resolution::searchQueries(name);
        for (const QString &query : queries) {
            const auto hits = co_await m_market->findStocks(query, generation);
            if (generation.isCancelled())
                co_return;
            for (const StockSearchResult &hit : hits.value_or(QList<StockSearchResult>())) {
                if (!seen.contains(hit.symbol())) {
                    seen.insert(hit.symbol());
                    candidates.append(hit);
                }
            }
        }
        const std::optional<StockSearchResult> match =
            code ? Resolution::hitForCode(*code, candidates) : Resolution::bestMatch(name, candidates);
        QList<Position> rows = m_holdings->importedPositions();
        const qsizetype now = indexOf(rows, id);
        if (code) {
            // Unknown to the search: the code as the page shows it stays, and so does the name.
            if (now < 0 || !match || rows[now].symbol != before.symbol)
                continue;
            m_pageCodes.remove(id);
        } else if (!match || now < 0) {
            unresolved.append(now < 0 ? name : Import::shownName(rows[now], m_holdings->importedRowNames()));
            unresolvedIDs.append(id);
            continue;
        } else if (hasCode(rows[now])) {
            // A code the user typed while the search ran is theirs to keep.
            continue;
        }
        rows[now].name = match->name;
        rows[now].symbol = match->symbol();
        m_holdings->setImportedPositions(std::move(rows));
    }
    if (unresolved.isEmpty())
        m_holdings->setScreenshotImportMessage(Resolution::resolvedMessage());
    else
        setImportRowsMessage(Import::RowsMessage::unresolvedCodes, unresolvedIDs,
                             Resolution::unresolvedMessage(unresolved));
    m_holdings->setIsResolvingImportedSymbols(false);
}

void PetStore::setImportedPositionSymbol(const QUuid &id, const QString &typed)
{
    QList<Position> rows = m_holdings->importedPositions();
    const qsizetype at = indexOf(rows, id);
    if (at < 0)
        return;
    const QString code = typed.trimmed();
    if (rows[at].symbol != code) {
        m_untrustedImportNames.insert(id, rows[at].name);
        m_pageCodes.remove(id);
    }
    rows[at].symbol = code;
    m_holdings->setImportedPositions(std::move(rows));
}

void PetStore::setImportedPositionName(const QUuid &id, const QString &typed)
{
    QList<Position> rows = m_holdings->importedPositions();
    const qsizetype at = indexOf(rows, id);
    if (at < 0)
        return;
    rows[at].name = typed;
    Import::RowNames names = m_holdings->importedRowNames();
    names.insert(id, typed);
    // The name notes and cards call it by first: a card following the rows shows what is being typed.
    m_holdings->setImportedRowNames(std::move(names));
    m_holdings->setImportedPositions(std::move(rows));
}

void PetStore::editUnreadScreenshotRow(const Import::UnreadReviewRow &edited)
{
    QList<Import::UnreadReviewRow> rows = m_holdings->unreadScreenshotRows();
    for (Import::UnreadReviewRow &row : rows) {
        if (row.id == edited.id) {
            // What the screenshot showed stays as it was read.
            row.name = edited.name;
            row.symbol = edited.symbol.trimmed();
            row.value = edited.value;
            row.change = edited.change;
            m_holdings->setUnreadScreenshotRows(std::move(rows));
            return;
        }
    }
}

bool PetStore::includeUnreadScreenshotRow(const QUuid &id)
{
    QList<Import::UnreadReviewRow> unread = m_holdings->unreadScreenshotRows();
    const auto at = std::find_if(unread.begin(), unread.end(), [&](const Import::UnreadReviewRow &row) { return row.id == id; });
    if (at == unread.end())
        return false;
    const std::optional<Position> row = at->position();
    if (!row)
        return false;
    const bool codeAsShown = !at->read.code.isEmpty() && row->symbol == at->read.code;
    Import::RowNames names = m_holdings->importedRowNames();
    // Called as the card showed it: as read, or as the user typed it since.
    names.insert(id, row->name);
    unread.erase(at);
    if (codeAsShown)
        m_pageCodes.insert(id, *row->symbol);
    m_holdings->setUnreadScreenshotRows(std::move(unread));
    m_holdings->setImportedRowNames(std::move(names));
    m_holdings->setImportedPositions(m_holdings->importedPositions() + QList<Position>{*row});
    // Its code, or the security of the code it shows, is looked up as any row's.
    if (!hasCode(*row) || codeAsShown)
        resolveImportedPositionSymbols();
    return true;
}

QCoro::Task<> PetStore::nameImportedPositionFromCode(QUuid id)
{
    const auto row = [this, &id]() -> std::optional<Position> {
        const qsizetype at = indexOf(m_holdings->importedPositions(), id);
        return at < 0 ? std::nullopt : std::optional(m_holdings->importedPositions()[at]);
    };
    const std::optional<Position> before = row();
    if (!before || !m_untrustedImportNames.contains(id) || m_untrustedImportNames.value(id) != before->name)
        co_return;
    const QString code = before->symbol.value_or(QString());
    const QString query = Resolution::typedCodeQuery(code);
    if (query.isEmpty())
        co_return;
    if (m_namingImportedRows.contains(id, code))
        co_return;
    const CancellationToken generation = m_importGeneration.token();
    m_namingImportedRows.insert(id, code);
    m_holdings->setIsNamingImportedRows(true);
    const auto hits = co_await m_market->findStocks(query, generation);
    // The import moved on (its lookups were dropped with it), or the store is gone.
    if (generation.isCancelled())
        co_return;
    const std::optional<Position> now = row();
    if (now && now->symbol == before->symbol && now->name == before->name) {
        const std::optional<QString> name =
            Resolution::nameForTypedCode(code, hits.value_or(QList<StockSearchResult>()), m_holdings->positions());
        // A search that answered settles the name, even when nothing knows the code (the name
        // read stays); a failed one leaves it to be asked again.
        if (name || hits)
            m_untrustedImportNames.remove(id);
        if (name) {
            QList<Position> rows = m_holdings->importedPositions();
            rows[indexOf(rows, id)].name = *name;
            m_holdings->setImportedPositions(std::move(rows));
        }
    }
    // Lowered only once the name is in the row: an apply waiting for it goes on then.
    m_namingImportedRows.remove(id, code);
    m_holdings->setIsNamingImportedRows(!m_namingImportedRows.isEmpty());
}

void PetStore::nameImportedRowsFromTypedCodes()
{
    // A lookup may rewrite the rows before it returns.
    const QList<Position> rows = m_holdings->importedPositions();
    for (const Position &row : rows) {
        if (m_untrustedImportNames.contains(row.id))
            nameImportedPositionFromCode(row.id);
    }
}

void PetStore::setImportRowsMessage(Import::RowsMessage kind, QList<QUuid> ids, const QString &text)
{
    m_importRowsMessage = ImportRowsMessage{kind, std::move(ids), text};
    m_holdings->setScreenshotImportMessage(text);
}

void PetStore::followImportRowsMessage()
{
    // Only while no other status has taken its place; a review emptied is
    // ended by whoever emptied it, who says what became of it.
    if (!m_importRowsMessage || m_holdings->screenshotImportMessage() != m_importRowsMessage->text
        || m_holdings->importedPositions().isEmpty()) {
        m_importRowsMessage.reset();
        return;
    }
    const std::optional<QString> now = Import::rowsMessage(m_importRowsMessage->kind, m_importRowsMessage->ids,
                                                           m_holdings->importedPositions(),
                                                           m_holdings->importedRowNames());
    if (now)
        m_importRowsMessage->text = *now;
    else
        m_importRowsMessage.reset();
    m_holdings->setScreenshotImportMessage(now);
}

std::optional<Position> PetStore::matchingPosition(const Position &row, const QList<Position> &positions)
{
    return Import::matchingPosition(row, positions);
}

bool PetStore::isUSPosition(const Position &position)
{
    return Import::isUSPosition(position);
}

QString PetStore::normalizedSecurityName(const QString &name)
{
    return Import::normalizedSecurityName(name);
}

QStringList PetStore::importedPositionSearchQueries(const QString &name)
{
    return Resolution::searchQueries(name);
}

int PetStore::importedPositionMatchScore(const QString &a, const QString &b)
{
    return Resolution::matchScore(a, b);
}

std::optional<StockSearchResult> PetStore::bestImportedPositionMatch(const QString &name,
                                                                    const QList<StockSearchResult> &candidates)
{
    return Resolution::bestMatch(name, candidates);
}
