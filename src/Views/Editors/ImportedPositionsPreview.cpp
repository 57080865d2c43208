#include "Views/Editors/ImportedPositionsPreview.h"

#include "ViewModels/Editors/ImportReview.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/PetStore.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/SheetConfirmation.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/KitScrollArea.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;
using SheetKit::withOpacity;

namespace {

const QColor kOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f, 0.9f);

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

// ---- ImportedPositionCard ----

ImportedPositionCard::ImportedPositionCard(PetStore &store, const Position &row, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_row(row)
{
    setFixedSize(174, 78);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(5);
    m_name = SheetKit::plainField(u"股票名称"_s, 10, QFont::DemiBold, Qt::white);
    m_name->setText(row.name);
    column->addWidget(m_name);
    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(5);
    m_value = new NumberField(u"市值"_s, ImportReview::valueRule(), row.value);
    m_value->setFixedSize(82, 22);
    numbers->addWidget(m_value);
    m_change = new NumberField(u"涨跌%"_s, ImportReview::changeRule(), row.change);
    m_change->setFixedSize(68, 22);
    numbers->addWidget(m_change);
    numbers->addStretch();
    column->addLayout(numbers);
    m_symbol = SheetKit::plainField(u"证券代码（必填，如 sh513000）"_s, 8, QFont::Normal, white(0.5));
    m_symbol->setFont(KitFonts::monospaced(m_symbol->font()));
    m_symbol->setAccessibleName(u"证券代码"_s);
    m_symbol->setText(row.symbol.value_or(QString()));
    column->addWidget(m_symbol);
    column->addStretch();
    colourCode();

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.setImportedPositionName(m_row.id, text);
        showStoredRow();
    });
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.setImportedPositionSymbol(m_row.id, text);
        showStoredRow();
    });
    // A code typed in full names the row after it.
    connect(m_symbol, &QLineEdit::editingFinished, this, [this] { m_store.nameImportedPositionFromCode(m_row.id); });
    connect(m_value, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &r) { r.value = value; }); });
    connect(m_change, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &r) { r.change = value; }); });
    for (NumberField *field : {m_value, m_change})
        connect(field, &QLineEdit::textEdited, this, &ImportedPositionCard::numberTextEdited);
}

QString ImportedPositionCard::refusalText() const
{
    return PetField::refusalText({{m_value, m_value->refusal()}, {m_change, m_change->refusal()}});
}

void ImportedPositionCard::setRow(const Position &row)
{
    m_row = row;
    SheetKit::showText(m_name, row.name);
    SheetKit::showText(m_symbol, row.symbol.value_or(QString()));
    m_value->setValue(row.value);
    m_change->setValue(row.change);
    colourCode();
}

void ImportedPositionCard::colourCode()
{
    setTextColour(m_symbol, QPalette::Text, ImportReview::hasCode(m_row) ? white(0.5) : kOrange);
}

void ImportedPositionCard::showStoredRow()
{
    // What was kept shows even when it changed nothing (a space typed at either end of the code).
    for (const Position &row : m_store.holdings().importedPositions()) {
        if (row.id == m_row.id) {
            setRow(row);
            return;
        }
    }
}

void ImportedPositionCard::edit(const std::function<void(Position &)> &change)
{
    QList<Position> rows = m_store.holdings().importedPositions();
    for (Position &row : rows) {
        if (row.id == m_row.id) {
            change(row);
            const Position edited = row;
            m_store.holdings().setImportedPositions(std::move(rows));
            // What was kept shows even when it changed nothing (a space typed at either end of the code).
            setRow(edited);
            return;
        }
    }
}

void ImportedPositionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.045));
    painter.drawRoundedRect(rect(), 9, 9);
}

// ---- ImportedPositionsPreview ----

ImportedPositionsPreview::ImportedPositionsPreview(PetStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_accent(Qt::red)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(7);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SheetKit::glyphLabel(u"text.viewfinder"_s, u"识别预览"_s, 10, QFont::DemiBold, Qt::white));
    QFont rounded = SheetKit::font(8, QFont::Bold);
    m_count = new QLabel;
    m_count->setFont(rounded);
    header->addWidget(m_count);
    m_message = SheetKit::label(QString(), 8, QFont::Normal, white(0.34));
    m_message->setTextFormat(Qt::PlainText);
    // A message naming many rows wraps rather than being cut off.
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(0);
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_message, 1);
    // Keeps the count beside the title while no message shows.
    header->addStretch(0);
    m_discard = new SheetButton(QString(), {{18, 18}, 9, std::nullopt, white(0.28), SheetKit::font(9), std::nullopt,
                                            u"xmark.circle.fill"_s, 14, 1.0});
    m_discard->setToolTip(u"取消本次导入"_s);
    m_discard->setAccessibleName(u"取消本次导入"_s);
    header->addWidget(m_discard);
    column->addLayout(header);

    m_strip = new QScrollArea;
    // The cards (78) and, below them, the scroll bar that is always there.
    m_strip->setFixedHeight(78 + 8);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KitScrollArea::makeTransparent(m_strip);
    auto *cards = new QWidget;
    m_cardRow = new QHBoxLayout(cards);
    m_cardRow->setContentsMargins(0, 0, 0, 0);
    m_cardRow->setSpacing(8);
    m_cardRow->addStretch();
    m_strip->setWidget(cards);
    column->addWidget(m_strip);

    m_missingHoldings = new QWidget;
    auto *missing = new QHBoxLayout(m_missingHoldings);
    missing->setContentsMargins(0, 0, 0, 0);
    missing->setSpacing(8);
    m_missingHoldingsNote = SheetKit::label(QString(), 9, QFont::Medium, white(0.6));
    m_missingHoldingsNote->setWordWrap(true);
    missing->addWidget(m_missingHoldingsNote, 1);
    column->addWidget(m_missingHoldings);

    m_unreadRows = SheetKit::label(QString(), 9, QFont::Medium, kOrange);
    m_unreadRows->setTextFormat(Qt::PlainText);
    m_unreadRows->setWordWrap(true);
    column->addWidget(m_unreadRows);

    m_incomplete = SheetKit::label(ScreenshotImport::incompleteNote(), 9, QFont::Medium, kOrange);
    m_incomplete->setTextFormat(Qt::PlainText);
    m_incomplete->setWordWrap(true);
    m_incomplete->setAccessibleName(m_incomplete->text());
    column->addWidget(m_incomplete);

    m_sharedCodes = SheetKit::label(QString(), 9, QFont::Medium, kOrange);
    m_sharedCodes->setTextFormat(Qt::PlainText);
    m_sharedCodes->setWordWrap(true);
    column->addWidget(m_sharedCodes);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_missingCodes = SheetKit::glyphLabel(u"exclamationmark.triangle.fill"_s, QString(), 9, QFont::DemiBold, kOrange);
    footer->addWidget(m_missingCodes);
    footer->addStretch();
    // Which figure keeps the apply off, while one is refused.
    m_refusal = PetField::makeReason(this);
    m_refusal->setWordWrap(false);
    footer->addWidget(m_refusal);
    m_apply = new SheetButton(QString(), {});
    footer->addWidget(m_apply);
    column->addLayout(footer);

    connect(m_discard, &QAbstractButton::clicked, this, [this] { m_store.discardImportedPositions(); });
    connect(m_apply, &QAbstractButton::clicked, this, &ImportedPositionsPreview::apply);
    Holdings &holdings = store.holdings();
    for (auto changed : {&Holdings::importedPositionsChanged, &Holdings::positionsChanged,
                         &Holdings::screenshotImportMessageChanged, &Holdings::isResolvingImportedSymbolsChanged,
                         &Holdings::isNamingImportedRowsChanged, &Holdings::unreadScreenshotRowsChanged,
                         &Holdings::importedRowNamesChanged, &Holdings::screenshotIsIncompleteChanged,
                         &Holdings::importIsExampleChanged})
        connect(&holdings, changed, this, &ImportedPositionsPreview::refresh);
    refresh();
}

void ImportedPositionsPreview::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    refresh();
}

QList<ImportedPositionCard *> ImportedPositionsPreview::cards() const
{
    QList<ImportedPositionCard *> out;
    for (const Position &row : m_store.holdings().importedPositions()) {
        if (ImportedPositionCard *card = m_cards.value(row.id))
            out.append(card);
    }
    return out;
}

QString ImportedPositionsPreview::countText() const
{
    return m_count->text();
}

QString ImportedPositionsPreview::messageText() const
{
    return m_message->text();
}

QString ImportedPositionsPreview::missingCodesText() const
{
    return m_missingCodes->isHidden() ? QString() : m_missingCodes->findChild<QLabel *>(u"text"_s)->text();
}

QString ImportedPositionsPreview::refusalText() const
{
    return PetField::rowRefusals(cards());
}

QString ImportedPositionsPreview::missingHoldingsText() const
{
    return m_missingHoldings->isHidden() ? QString() : m_missingHoldingsNote->text();
}

QString ImportedPositionsPreview::unreadRowsText() const
{
    return m_unreadRows->isHidden() ? QString() : m_unreadRows->text();
}

QString ImportedPositionsPreview::incompleteText() const
{
    return m_incomplete->isHidden() ? QString() : m_incomplete->text();
}

QString ImportedPositionsPreview::sharedCodesText() const
{
    return m_sharedCodes->isHidden() ? QString() : m_sharedCodes->text();
}

void ImportedPositionsPreview::refresh()
{
    const Holdings &holdings = m_store.holdings();
    const QList<Position> &rows = holdings.importedPositions();
    holdNotesRoom(syncCards());

    m_count->setText(ImportReview::rowCountText(rows.size()));
    setTextColour(m_count, QPalette::WindowText, m_accent);
    m_messageIsWarning = ImportReview::messageIsWarning(rows);
    const QString message = holdings.screenshotImportMessage().value_or(QString());
    m_message->setText(message);
    m_message->setToolTip(message);
    m_message->setAccessibleName(message);
    m_message->setVisible(!message.isEmpty());
    setTextColour(m_message, QPalette::WindowText, m_messageIsWarning ? kOrange : white(0.34));

    const QList<PositionScreenshotOCR::UnreadRow> &unread = holdings.unreadScreenshotRows();
    const ScreenshotImport::Unread notRead{unread, holdings.screenshotIsIncomplete()};
    const QStringList missingNames = ImportReview::missingHoldingNames(rows, holdings.positions(), notRead);
    m_missingHoldings->setVisible(!missingNames.isEmpty());
    m_missingHoldingsNote->setText(
        missingNames.isEmpty() ? QString()
                               : ScreenshotImport::missingHoldingsNote(missingNames, holdings.importIsExample()));
    m_missingHoldingsNote->setAccessibleName(m_missingHoldingsNote->text());

    // Named beside the unread rows only where one of them shows it.
    const QStringList kept = ImportReview::keptHoldingNames(rows, holdings.positions(), unread);
    m_unreadRows->setText(unread.isEmpty() ? QString() : ScreenshotImport::unreadRowsNote(PositionScreenshotOCR::labels(unread), kept));
    m_unreadRows->setAccessibleName(m_unreadRows->text());
    m_unreadRows->setVisible(!unread.isEmpty());
    m_incomplete->setVisible(holdings.screenshotIsIncomplete());

    const QString shared = ImportReview::sharedCodesNote(rows, holdings.importedRowNames());
    m_sharedCodes->setText(shared);
    m_sharedCodes->setAccessibleName(shared);
    m_sharedCodes->setVisible(!shared.isEmpty());

    const int missingCodes = ImportReview::missingCodeCount(rows);
    m_missingCodes->setVisible(missingCodes > 0);
    m_missingCodes->findChild<QLabel *>(u"text"_s)->setText(ImportReview::missingCodesText(missingCodes));
    m_missingCodes->setAccessibleName(ImportReview::missingCodesText(missingCodes));

    refreshApply();
    update();
}

void ImportedPositionsPreview::refreshApply()
{
    const Holdings &holdings = m_store.holdings();
    if (!m_applyWhenNamed.isEmpty() && !holdings.isNamingImportedRows()) {
        // Only for the very rows it was asked for: a discard or a new import drops it.
        if (std::exchange(m_applyWhenNamed, {}) == rowIDs())
            QMetaObject::invokeMethod(this, &ImportedPositionsPreview::confirmAndApply, Qt::QueuedConnection);
    }
    const bool resolving = holdings.isResolvingImportedSymbols();
    const bool waiting = !m_applyWhenNamed.isEmpty();
    m_apply->setText(ImportReview::applyTitle(resolving, waiting));
    m_apply->setAccessibleName(m_apply->text());
    const QFont applyFont = SheetKit::font(9, QFont::DemiBold);
    m_apply->setLook({{SheetKit::buttonWidth(applyFont, m_apply->text(), 4), 22}, 6, std::nullopt, m_accent,
                      applyFont});
    PetField::showRefusals(m_apply, m_refusal, refusalText());
    // Rows sharing a code would be written as one holding twice: the note above says which.
    if (resolving || waiting || !ScreenshotImport::sharedCodes(holdings.importedPositions()).isEmpty())
        m_apply->setEnabled(false);
}

// While one review lasts its notes change as the user edits the cards (codes typed, names corrected):
// each keeps the room it has taken, so the cards, the apply button and the holdings below never move up
// under the pointer. Another review starts without it.
void ImportedPositionsPreview::holdNotesRoom(bool anotherReview)
{
    for (QWidget *note : {static_cast<QWidget *>(m_message), m_missingHoldings, static_cast<QWidget *>(m_unreadRows),
                          static_cast<QWidget *>(m_sharedCodes)}) {
        if (anotherReview) {
            note->setMinimumHeight(0);
            KitFields::keepRoom(note, false);
        } else if (note->isVisible()) {
            // As the last layout showed it, before its text changes now.
            note->setMinimumHeight(std::max(note->minimumHeight(), note->height()));
            KitFields::keepRoom(note);
        }
    }
}

bool ImportedPositionsPreview::syncCards()
{
    const QList<Position> &rows = m_store.holdings().importedPositions();
    // A review of other rows (a new import, or none after an apply or a discard) starts at its first card,
    // wherever the last one was scrolled to.
    const bool anotherReview =
        std::none_of(rows.cbegin(), rows.cend(), [this](const Position &row) { return m_cards.contains(row.id); });
    QHash<QUuid, ImportedPositionCard *> kept;
    for (const Position &row : rows) {
        ImportedPositionCard *card = m_cards.take(row.id);
        if (card) {
            card->setRow(row);
        } else {
            card = new ImportedPositionCard(m_store, row);
            connect(card, &ImportedPositionCard::numberTextEdited, this, &ImportedPositionsPreview::refreshApply);
        }
        kept.insert(row.id, card);
    }
    for (ImportedPositionCard *gone : std::as_const(m_cards)) {
        m_cardRow->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_cards = kept;
    // In list order, before the closing stretch.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ImportedPositionCard *card = m_cards.value(rows[i].id);
        if (m_cardRow->indexOf(card) != i) {
            m_cardRow->removeWidget(card);
            m_cardRow->insertWidget(int(i), card);
        }
    }
    if (anotherReview)
        m_strip->horizontalScrollBar()->setValue(0);
    return anotherReview;
}

QList<QUuid> ImportedPositionsPreview::rowIDs() const
{
    QList<QUuid> ids;
    for (const Position &row : m_store.holdings().importedPositions())
        ids.append(row.id);
    return ids;
}

void ImportedPositionsPreview::apply()
{
    if (m_confirmation || !m_applyWhenNamed.isEmpty() || !refusalText().isEmpty())
        return;
    // A typed code's name comes from the search: the apply waits for its answer.
    m_store.nameImportedRowsFromTypedCodes();
    if (m_store.holdings().isNamingImportedRows()) {
        m_applyWhenNamed = rowIDs();
        refreshApply();
        return;
    }
    confirmAndApply();
}

void ImportedPositionsPreview::confirmAndApply()
{
    if (m_confirmation || !refusalText().isEmpty())
        return;
    const Holdings &holdings = m_store.holdings();
    const QStringList removed = ImportReview::missingHoldingNames(
        holdings.importedPositions(), holdings.positions(),
        {holdings.unreadScreenshotRows(), holdings.screenshotIsIncomplete()});
    // Nothing to lose, or a code still missing (the store refuses and says which): no question.
    if (removed.isEmpty() || ImportReview::missingCodeCount(holdings.importedPositions()) > 0) {
        m_store.applyImportedPositionsPreservingUS();
        return;
    }
    QWidget *sheet = this;
    while (sheet->parentWidget() && !qobject_cast<EditorSheet *>(sheet))
        sheet = sheet->parentWidget();
    auto *question = new SheetConfirmation(ImportReview::removalQuestion(removed.size()),
                                           ImportReview::removalMessage(removed, holdings.importIsExample()),
                                           u"删除"_s, sheet);
    m_confirmation = question;
    connect(question, &SheetConfirmation::confirmed, this, [this] {
        m_confirmation = nullptr;
        m_store.applyImportedPositionsPreservingUS();
    });
    connect(question, &SheetConfirmation::cancelled, this, [this] {
        m_confirmation = nullptr;
        // Back where the question was asked.
        m_apply->setFocus(Qt::OtherFocusReason);
    });
    question->open();
}

void ImportedPositionsPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(m_accent, 0.18), 1));
    painter.setBrush(withOpacity(m_accent, 0.055));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}
