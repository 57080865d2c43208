/*
 * Builds the panel where holdings read from a screenshot are checked, corrected and applied.
 * ImportedPositionsPreview reads its rows from Holdings, and the change signals it connects to run
 * refresh, which brings cards, notes and the apply button into step. Edits travel the other way,
 * from a card's field to the store by row id. Cards sit in a scrolling strip, unread rows first,
 * and are built only for the lines reached so far, so code that needs a certain row's card asks
 * card(), which builds it if necessary. Applying may first wait for names and then ask about
 * holdings to be removed.
 */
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
#include <QGridLayout>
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

constexpr int kColumns = 3;
constexpr int kCardSpacing = 8;
// The height one line of cards takes up, gap included. Scroll position, built lines and row
// heights are all worked out from it, so it has to agree with the row heights placeCards sets.
constexpr int kLinePitch = ReviewCard::size.height() + kCardSpacing;
// The strip shows two lines of cards, and a glimpse of the next when there are more.
constexpr int kStripMostHeight = 2 * ReviewCard::size.height() + 2 * kCardSpacing + ReviewCard::size.height() / 3;
// Shared by the value's title and the value's field, and both rows use a spacing of 6, which is
// what keeps the change title standing over the change field.
constexpr int kValueWidth = 100;
constexpr int kChangeWidth = 62;
constexpr int kFigureHeight = 22;

// The role depends on the widget: labels draw their text with WindowText, line edits with Text.
// Passing the wrong one changes the palette but not the visible colour.
void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Plain text keeps a stock name with angle brackets from being taken as markup. The Ignored width
// with a zero minimum lets a long note wrap inside the panel instead of pushing the panel wider.
QLabel *noteLabel(const QColor &colour)
{
    QLabel *label = SheetKit::label(QString(), 9, QFont::Medium, colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// An empty text hides the whole row, jump button included. For a note without a button the label
// is passed as its own row, as refresh does with m_listContinues.
void showNote(QLabel *label, QWidget *row, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
    row->setVisible(!text.isEmpty());
}

// "查看": brings the next of the rows a note names into view.
SheetButton *jumpButton(const QString &what)
{
    const QFont font = SheetKit::font(9, QFont::DemiBold);
    auto *jump = new SheetButton(u"查看"_s, {{SheetKit::buttonWidth(font, u"查看"_s, 7, 9), 20}, 6, white(0.06),
                                             SheetKit::noteOrange(), font, std::nullopt, u"arrow.down"_s, 9, 1.2});
    jump->setAccessibleName(u"查看"_s + what);
    jump->setToolTip(u"转到下一条"_s + what);
    return jump;
}

// A note with its "查看" after it.
QWidget *noteWithJump(QLabel *note, SheetButton *&jump, const QString &what)
{
    // The row has no parent until the caller puts it in a layout. The button comes back through
    // the reference so that the constructor can connect its click later, once the list it steps
    // through can be looked up.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(note, 1);
    jump = jumpButton(what);
    line->addWidget(jump, 0, Qt::AlignTop);
    return row;
}

// Whether each ancestor scroll area shows the widget: the cards' own, then the sheet's body.
void bringIntoView(QWidget *widget)
{
    // After the first scroll area the target changes from the widget to that area. For a card, the
    // strip first scrolls to the card, then the area around it scrolls to the strip; asking the
    // outer area for the card alone would leave the strip itself where it was.
    QWidget *inner = widget;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            area->ensureWidgetVisible(inner, 0, 12);
            inner = area;
        }
    }
}

} // namespace

// ---- ReviewCard ----

ReviewCard::ReviewCard(bool unread, QWidget *parent)
    : QWidget(parent)
    , m_unread(unread)
{
    // The size has to stay fixed. The strip works out which lines are in view from
    // ReviewCard::size and never measures a card, so one that grew would overlap the next line and
    // throw off linesInView.
    setFixedSize(size);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(3);
    m_name = SheetKit::plainField(u"股票名称"_s, 10, QFont::DemiBold, Qt::white);
    column->addWidget(m_name);
    m_note = SheetKit::label(QString(), 8, QFont::Medium, white(0.5));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note keeps this height even when empty, so the figures and the code below it stand at
    // the same place on every card. Longer text is cut here, and the derived cards put the full
    // text in the tooltip.
    m_note->setFixedHeight(22);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_note);

    auto *titles = new QHBoxLayout;
    titles->setSpacing(6);
    m_valueTitle = SheetKit::label(ImportReview::valueTitle(), 8, QFont::Medium, white(0.42));
    m_valueTitle->setFixedWidth(kValueWidth);
    titles->addWidget(m_valueTitle);
    m_changeTitle = SheetKit::label(ImportReview::changeTitle(), 8, QFont::Medium, white(0.42));
    titles->addWidget(m_changeTitle, 1);
    column->addLayout(titles);
    m_figures = new QHBoxLayout;
    m_figures->setSpacing(6);
    column->addLayout(m_figures);
    column->addSpacing(1);

    m_codeRow = new QHBoxLayout;
    m_codeRow->setSpacing(6);
    m_symbol = SheetKit::plainField(u"证券代码（必填，如 sh513000）"_s, 8, QFont::Normal, white(0.5));
    m_symbol->setFont(KitFonts::monospaced(m_symbol->font()));
    m_symbol->setAccessibleName(u"证券代码"_s);
    m_codeRow->addWidget(m_symbol, 1);
    column->addLayout(m_codeRow);
    column->addStretch();
}

void ReviewCard::setFigures(QLineEdit *value, QLineEdit *change)
{
    // Derived constructors pass in their own fields, since one card uses NumberField and the other
    // a plain line edit. Calling this a second time would add a second pair to the same row.
    value->setFixedSize(kValueWidth, kFigureHeight);
    change->setFixedSize(kChangeWidth, kFigureHeight);
    m_figures->addWidget(value);
    m_figures->addWidget(change);
    QLabel *percent = SheetKit::label(u"%"_s, 9, QFont::Medium, white(0.5));
    percent->setAccessibleName(u"百分比"_s);
    m_figures->addWidget(percent);
    m_figures->addStretch();
}

void ReviewCard::addBesideCode(QWidget *button)
{
    // The code field carries the row's stretch, so a widget added here takes its own width and the
    // field gives up the space.
    m_codeRow->addWidget(button);
}

void ReviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_unread) {
        // What was not read whole stands apart, in the notes' orange.
        painter.setPen(QPen(withOpacity(SheetKit::noteOrange(), 0.55), 1));
        painter.setBrush(withOpacity(SheetKit::noteOrange(), 0.06));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.045));
    }
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget: a width of 200 is drawn from 0.5 to 199.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

// ---- ImportedPositionCard ----

ImportedPositionCard::ImportedPositionCard(PetStore &store, const Position &row, QWidget *parent)
    : ReviewCard(false, parent)
    , m_store(store)
    , m_row(row)
    , m_value(new NumberField(u"市值"_s, ImportReview::valueRule(), row.value))
    , m_change(new NumberField(u"涨跌%"_s, ImportReview::changeRule(), row.change))
{
    setFigures(m_value, m_change);
    // Filled before the connections below are made. They would not react anyway where they listen
    // to textEdited, which Qt emits for typing and not for setText; that is what stops setRow from
    // writing back to the store.
    setRow(row);

    // The store is told first and then read back, so the card shows what was actually kept and not
    // merely what was typed. The note and the colours are worked out again in the same pass.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.setImportedPositionName(m_row.id, text);
        showStoredRow();
    });
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.setImportedPositionSymbol(m_row.id, text);
        showStoredRow();
    });
    // A code typed in full tells what the row is recorded as.
    connect(m_symbol, &QLineEdit::editingFinished, this, [this] { m_store.nameImportedPositionFromCode(m_row.id); });
    // Numbers take another way than name and code: edit changes a copy of the stored list and
    // hands the whole list back, with the lambda saying which figure to set.
    connect(m_value, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &r) { r.value = value; }); });
    connect(m_change, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &r) { r.change = value; }); });
    // Sent for each keystroke, whatever becomes of the number. The preview answers with
    // refreshApply, so a refusal shows or clears at once even when the stored rows have not
    // changed.
    for (NumberField *field : {m_value, m_change})
        connect(field, &QLineEdit::textEdited, this, &ImportedPositionCard::numberTextEdited);
}

QString ImportedPositionCard::refusalText() const
{
    return PetField::refusalText({{m_value, m_value->refusal()}, {m_change, m_change->refusal()}});
}

QString ImportedPositionCard::recordedNameText() const
{
    return m_note->text();
}

QWidget *ImportedPositionCard::firstFieldToComplete() const
{
    return m_symbol;
}

void ImportedPositionCard::setRow(const Position &row)
{
    // m_row is replaced before anything else because the handlers use its id, and the code's
    // colour at the end is judged from it.
    m_row = row;
    const ScreenshotImport::RowNames &names = m_store.holdings().importedRowNames();
    SheetKit::showText(m_name, ImportReview::cardName(row, names));
    SheetKit::showText(m_symbol, row.symbol.value_or(QString()));
    m_value->setValue(row.value);
    m_change->setValue(row.change);
    const QString recorded = ImportReview::recordedNameText(row, names);
    m_note->setText(recorded);
    m_note->setAccessibleName(recorded);
    m_note->setToolTip(recorded);
    // The check works on lists, so the row is passed as a list of one. Any result means the note
    // turns orange; a code that is missing turns the code field orange separately, so one card can
    // show both.
    const bool disagrees = !ScreenshotImport::nameDisagreements({row}, names).isEmpty();
    setTextColour(m_note, QPalette::WindowText, disagrees ? SheetKit::noteOrange() : white(0.5));
    setTextColour(m_symbol, QPalette::Text, ImportReview::hasCode(m_row) ? white(0.5) : SheetKit::noteOrange());
}

void ImportedPositionCard::showStoredRow()
{
    // What was kept shows even when it changed nothing (a space typed at either end of the code).
    for (const Position &row : m_store.holdings().importedPositions()) {
        // Matched by id, since positions in the list shift when rows come or go. If the row is no
        // longer there, the card is left as it is.
        if (row.id == m_row.id) {
            setRow(row);
            return;
        }
    }
}

void ImportedPositionCard::edit(const std::function<void(Position &)> &change)
{
    // A working copy: the loop changes a row in it while the stored list stays untouched until
    // setImportedPositions. If the id is not found, nothing is written and no change is announced.
    QList<Position> rows = m_store.holdings().importedPositions();
    for (Position &row : rows) {
        if (row.id == m_row.id) {
            change(row);
            // Copied out before the list is moved away, because row refers into that list and must
            // not be used after the move. setRow then needs a value that is still whole.
            const Position edited = row;
            m_store.holdings().setImportedPositions(std::move(rows));
            setRow(edited);
            return;
        }
    }
}

// ---- UnreadPositionCard ----

namespace {

QLineEdit *draftFigure(const QString &placeholder)
{
    return PetField::make(placeholder);
}

QString figureText(const std::optional<double> &value, const NumberFieldRule &rule)
{
    // The test is whether there is a number, not whether it is zero: a figure of 0 is printed, and
    // only a missing one leaves the field blank.
    return value ? rule.text(*value) : QString();
}

} // namespace

UnreadPositionCard::UnreadPositionCard(PetStore &store, const ScreenshotImport::UnreadReviewRow &row, QWidget *parent)
    : ReviewCard(true, parent)
    , m_store(store)
    , m_row(row)
    , m_value(draftFigure(u"市值"_s))
    , m_change(draftFigure(u"涨跌%"_s))
    , m_valueReason(PetField::makeReason(m_value))
    , m_changeReason(PetField::makeReason(m_change))
{
    setFigures(m_value, m_change);
    // The base constructor put in the general title. An unread row knows which change column it
    // was read from, so its own title takes over.
    m_changeTitle->setText(ImportReview::changeTitle(row.read.changeColumn));
    setTextColour(m_note, QPalette::WindowText, SheetKit::noteOrange());
    const QFont font = SheetKit::font(9, QFont::DemiBold);
    m_include = new SheetButton(u"列入"_s, {{SheetKit::buttonWidth(font, u"列入"_s, 9), 20}, 6,
                                           withOpacity(SheetKit::noteOrange(), 0.85), Qt::white, font});
    m_include->setAccessibleName(u"列入"_s);
    m_include->setToolTip(u"补全后列入本次更新"_s);
    addBesideCode(m_include);
    m_name->setAccessibleName(u"没能读全的行 股票名称"_s);
    m_symbol->setPlaceholderText(u"证券代码"_s);
    setRow(row);

    for (QLineEdit *field : {m_name, m_symbol, m_value, m_change})
        connect(field, &QLineEdit::textEdited, this, &UnreadPositionCard::edited);
    // The id is looked up at the time of the click, so the button acts on the row the card holds
    // then, even after setRow has been called again.
    connect(m_include, &QAbstractButton::clicked, this, [this] { m_store.includeUnreadScreenshotRow(m_row.id); });
}

QString UnreadPositionCard::adviceText() const
{
    return m_note->text();
}

QWidget *UnreadPositionCard::firstFieldToComplete() const
{
    // Fields are tried in a fixed order: name, value, change, then the button once nothing is left
    // to fill in. A name made only of spaces counts as missing. An empty code is passed over.
    if (m_row.name.trimmed().isEmpty())
        return m_name;
    if (!m_row.value)
        return m_value;
    // A change that was read can still need the user. With a name, a value and a change of 1.2
    // whose sign was unsure, the jump lands on the change field and not on the button.
    if (!m_row.change || m_row.read.cause == PositionScreenshotOCR::UnreadCause::unsureSign)
        return m_change;
    return m_include;
}

void UnreadPositionCard::setRow(const ScreenshotImport::UnreadReviewRow &row)
{
    // This also runs while the user types, because an edit sent to the store can come back through
    // refresh and syncCards. What follows therefore has to leave a field in use alone.
    m_row = row;
    SheetKit::showText(m_name, row.name);
    SheetKit::showText(m_symbol, row.symbol);
    // A text the user is typing stays as typed; one set from the row shows its number.
    if (ImportReview::valueRule().number(m_value->text()) != row.value)
        SheetKit::showText(m_value, figureText(row.value, ImportReview::valueRule()));
    // Numbers are compared, not texts. If "1.50" parses to the 1.5 the row holds, the field keeps
    // "1.50" and the caret stays put. A text that gives no number matches a row without one, so a
    // refused entry stays visible beside its reason.
    if (ImportReview::changeRule().number(m_change->text()) != row.change)
        SheetKit::showText(m_change, figureText(row.change, ImportReview::changeRule()));
    const QString advice = ScreenshotImport::unreadAdvice(row);
    m_note->setText(advice);
    m_note->setToolTip(advice);
    setAccessibleName(u"没能读全的行："_s + row.read.label());
    setAccessibleDescription(advice);
    showReasons();
}

void UnreadPositionCard::showReasons()
{
    const auto refusal = [](const QLineEdit *field, const NumberRange &range) -> std::optional<QString> {
        // A blank field is missing, not wrong, so it gets no refusal here; the advice note and the
        // disabled button cover that case.
        return field->text().trimmed().isEmpty() ? std::nullopt : NumberInput::refusal(field->text(), range);
    };
    PetField::showRefusal(m_value, m_valueReason, refusal(m_value, ImportReview::valueRule().range));
    PetField::showRefusal(m_change, m_changeReason, refusal(m_change, ImportReview::changeRule().range));
    // Judged from m_row and not from the fields, so callers have to update m_row before they call
    // this.
    m_include->setEnabled(m_row.isComplete());
}

void UnreadPositionCard::edited()
{
    // Starts from the current row so that its id and what was read from the picture are carried
    // along; only the four typed parts are replaced. The code is trimmed here, while the name is
    // kept exactly as typed.
    ScreenshotImport::UnreadReviewRow row = m_row;
    row.name = m_name->text();
    row.symbol = m_symbol->text().trimmed();
    row.value = ImportReview::valueRule().number(m_value->text());
    row.change = ImportReview::changeRule().number(m_change->text());
    // Kept before the store hears of it, so showReasons judges what was just typed even if no
    // setRow comes back from the store.
    m_row = row;
    m_store.editUnreadScreenshotRow(row);
    showReasons();
}

// ---- ImportedPositionsPreview ----

ImportedPositionsPreview::ImportedPositionsPreview(PetStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_accent(Qt::red)
    , m_review(store.importReview())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(7);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SheetKit::glyphLabel(u"text.viewfinder"_s, u"识别预览"_s, 10, QFont::DemiBold, Qt::white), 0,
                      Qt::AlignTop);
    m_count = new QLabel;
    m_count->setFont(SheetKit::font(8, QFont::Bold));
    header->addWidget(m_count, 0, Qt::AlignTop);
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
    header->addWidget(m_discard, 0, Qt::AlignTop);
    column->addLayout(header);

    // What applying does and what needs the user, read before the cards and the apply.
    m_listContinues = noteLabel(white(0.72));
    column->addWidget(m_listContinues);
    m_incomplete = noteLabel(SheetKit::noteOrange());
    m_incomplete->setText(ScreenshotImport::incompleteNote());
    m_incomplete->setAccessibleName(m_incomplete->text());
    column->addWidget(m_incomplete);
    m_missingHoldings = new QWidget;
    auto *missing = new QHBoxLayout(m_missingHoldings);
    missing->setContentsMargins(0, 0, 0, 0);
    m_missingHoldingsNote = noteLabel(white(0.6));
    missing->addWidget(m_missingHoldingsNote, 1);
    column->addWidget(m_missingHoldings);
    m_unreadRowsNote = noteLabel(SheetKit::noteOrange());
    m_unreadRows = noteWithJump(m_unreadRowsNote, m_unreadJump, u"没能读全的行"_s);
    column->addWidget(m_unreadRows);
    m_sharedCodesNote = noteLabel(SheetKit::noteOrange());
    m_sharedCodes = noteWithJump(m_sharedCodesNote, m_sharedCodesJump, u"代码相同的行"_s);
    column->addWidget(m_sharedCodes);
    m_disagreementsNote = noteLabel(SheetKit::noteOrange());
    m_disagreements = noteWithJump(m_disagreementsNote, m_disagreementsJump, u"按代码改名的行"_s);
    column->addWidget(m_disagreements);

    m_strip = new QScrollArea;
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    KitScrollArea::makeTransparent(m_strip);
    auto *cards = new QWidget;
    // The layout goes onto the widget before setWidget is called, as QScrollArea expects. The
    // cards added later become children of this widget.
    m_grid = new QGridLayout(cards);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Lines are spaced by their own height (below): an empty line would take no spacing.
    m_grid->setHorizontalSpacing(kCardSpacing);
    m_grid->setVerticalSpacing(0);
    m_strip->setWidget(cards);
    // A notch of the wheel (three steps) moves one line of cards.
    m_strip->verticalScrollBar()->setSingleStep(kLinePitch / 3);
    // A long review's cards are built as they come into view.
    connect(m_strip->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (linesInView() > m_builtLines)
            syncCards();
    });
    column->addWidget(m_strip);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_missingCodes = SheetKit::glyphLabel(u"exclamationmark.triangle.fill"_s, QString(), 9, QFont::DemiBold,
                                          SheetKit::noteOrange());
    footer->addWidget(m_missingCodes);
    m_missingCodesJump = jumpButton(u"需要输入代码的行"_s);
    footer->addWidget(m_missingCodesJump);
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
    // Worked out afresh at each click. Rows may have been completed or removed since the last one,
    // and a list captured here would lead to cards that no longer need attention.
    const auto attention = [this] {
        const Holdings &holdings = m_store.holdings();
        return ImportReview::attention(holdings.importedPositions(), holdings.importedRowNames(),
                                       holdings.unreadScreenshotRows());
    };
    connect(m_unreadJump, &QAbstractButton::clicked, this, [this, attention] { revealNext(attention().unread, m_lastUnread); });
    connect(m_missingCodesJump, &QAbstractButton::clicked, this,
            [this, attention] { revealNext(attention().missingCodes, m_lastMissingCode); });
    connect(m_sharedCodesJump, &QAbstractButton::clicked, this,
            [this, attention] { revealNext(attention().sharedCodes, m_lastSharedCode); });
    connect(m_disagreementsJump, &QAbstractButton::clicked, this,
            [this, attention] { revealNext(attention().disagreeingNames, m_lastDisagreement); });
    Holdings &holdings = store.holdings();
    // All these signals lead to the same full refresh. One change in the store may send several of
    // them, so refresh has to cope with being run repeatedly and partway through a change.
    // Anything new that refresh or refreshApply reads needs its signal added here.
    for (auto changed : {&Holdings::importedPositionsChanged, &Holdings::positionsChanged,
                         &Holdings::screenshotImportMessageChanged, &Holdings::isResolvingImportedSymbolsChanged,
                         &Holdings::isNamingImportedRowsChanged, &Holdings::unreadScreenshotRowsChanged,
                         &Holdings::importedRowNamesChanged, &Holdings::screenshotIsIncompleteChanged,
                         &Holdings::screenshotListContinuesChanged, &Holdings::importIsExampleChanged,
                         &Holdings::isReadingScreenshotChanged})
        connect(&holdings, changed, this, &ImportedPositionsPreview::refresh);
    // Has to come last, since it writes to the notes, buttons and grid made above.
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
    // Walks the stored rows because the hash has no order. Rows whose cards are not built yet are
    // left out, so the result can be shorter than the review; placeCards relies on the order and
    // on the gaps being only at the end.
    QList<ImportedPositionCard *> out;
    for (const Position &row : m_store.holdings().importedPositions()) {
        if (ImportedPositionCard *card = m_cards.value(row.id))
            out.append(card);
    }
    return out;
}

QList<UnreadPositionCard *> ImportedPositionsPreview::unreadCards() const
{
    QList<UnreadPositionCard *> out;
    for (const ScreenshotImport::UnreadReviewRow &row : m_store.holdings().unreadScreenshotRows()) {
        if (UnreadPositionCard *card = m_unreadCards.value(row.id))
            out.append(card);
    }
    return out;
}

ReviewCard *ImportedPositionsPreview::card(const QUuid &id)
{
    const qsizetype at = reviewOrder().indexOf(id);
    if (at >= 0 && at >= m_builtLines * kColumns) {
        m_builtLines = int(at / kColumns) + 2;
        syncCards();
        // Placed now: it is brought into view next.
        m_grid->activate();
    }
    // Gives null for an id found in neither table, and revealNext checks for that.
    if (ReviewCard *row = m_cards.value(id))
        return row;
    return m_unreadCards.value(id);
}

QList<QUuid> ImportedPositionsPreview::reviewOrder() const
{
    // The rows not read whole first, where they are seen; then the rows in their order.
    QList<QUuid> ids;
    // syncCards spends its room in this same order. If the two differed, card() would work out the
    // wrong line and the card it wants might not be built.
    for (const ScreenshotImport::UnreadReviewRow &row : m_store.holdings().unreadScreenshotRows())
        ids.append(row.id);
    ids.append(rowIDs());
    return ids;
}

int ImportedPositionsPreview::linesInView() const
{
    // The lines the strip shows, wholly or in part, and the next, which Tab reaches first.
    return (m_strip->verticalScrollBar()->value() + kStripMostHeight) / kLinePitch + 2;
}

QString ImportedPositionsPreview::countText() const
{
    return m_count->text();
}

QString ImportedPositionsPreview::messageText() const
{
    // isHidden tells whether the message itself was hidden, whereas isVisible would also be false
    // while the panel around it is not on screen. The other text getters depend on the same
    // difference.
    return m_message->isHidden() ? QString() : m_message->text();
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

QString ImportedPositionsPreview::listContinuesText() const
{
    return m_listContinues->isHidden() ? QString() : m_listContinues->text();
}

QString ImportedPositionsPreview::unreadRowsText() const
{
    return m_unreadRows->isHidden() ? QString() : m_unreadRowsNote->text();
}

QString ImportedPositionsPreview::incompleteText() const
{
    return m_incomplete->isHidden() ? QString() : m_incomplete->text();
}

QString ImportedPositionsPreview::sharedCodesText() const
{
    return m_sharedCodes->isHidden() ? QString() : m_sharedCodesNote->text();
}

QString ImportedPositionsPreview::nameDisagreementsText() const
{
    return m_disagreements->isHidden() ? QString() : m_disagreementsNote->text();
}

void ImportedPositionsPreview::refresh()
{
    const Holdings &holdings = m_store.holdings();
    const QList<Position> &rows = holdings.importedPositions();
    const QList<ScreenshotImport::UnreadReviewRow> &unread = holdings.unreadScreenshotRows();
    // The order matters here. Syncing tells whether this is another review, and holdNotesRoom then
    // measures the notes while they still show their old text. Setting any note before that would
    // lose the height it is meant to keep.
    const bool anotherReview = syncCards();
    holdNotesRoom(anotherReview);
    // A question asked about another review's rows is no longer the user's to answer.
    if (anotherReview && m_confirmation)
        m_confirmation->cancel();

    const ImportReview::Attention attention = ImportReview::attention(rows, holdings.importedRowNames(), unread);
    m_count->setText(ImportReview::countText(rows.size(), attention.count()));
    m_count->setAccessibleName(m_count->text());
    setTextColour(m_count, QPalette::WindowText, m_accent);
    const QString message = ImportReview::headerMessage(holdings.screenshotImportMessage(), attention).value_or(QString());
    m_messageIsWarning = ImportReview::messageIsWarning(rows) || ScreenshotImport::isProblemMessage(message);
    m_message->setText(message);
    m_message->setToolTip(message);
    m_message->setAccessibleName(message);
    m_message->setVisible(!message.isEmpty());
    setTextColour(m_message, QPalette::WindowText, m_messageIsWarning ? SheetKit::noteOrange() : white(0.34));

    const ScreenshotImport::Unread notRead = holdings.screenshotUnread();
    // One comparison with the current holdings feeds three notes: names in removed go to the
    // missing holdings, beyondPicture to the list that continues, and shownUnread to the rows not
    // read whole.
    const ScreenshotImport::LeftOut left = ScreenshotImport::leftOut(rows, holdings.positions(), notRead);
    const auto names = [](const QList<Position> &positions) {
        QStringList out;
        for (const Position &position : positions)
            out.append(position.name);
        return out;
    };
    showNote(m_missingHoldingsNote, m_missingHoldings,
             left.removed.isEmpty() ? QString()
                                    : ScreenshotImport::missingHoldingsNote(names(left.removed), holdings.importIsExample()));
    const QString continues = ScreenshotImport::listContinuesNote(notRead.listContinues, names(left.beyondPicture));
    showNote(m_listContinues, m_listContinues, continues);
    m_incomplete->setVisible(holdings.screenshotIsIncomplete());
    showNote(m_unreadRowsNote, m_unreadRows,
             unread.isEmpty() ? QString() : ScreenshotImport::unreadRowsNote(unread, names(left.shownUnread)));
    showNote(m_sharedCodesNote, m_sharedCodes, ImportReview::sharedCodesNote(rows, holdings.importedRowNames()));
    showNote(m_disagreementsNote, m_disagreements,
             ScreenshotImport::nameDisagreementsNote(ScreenshotImport::nameDisagreements(rows, holdings.importedRowNames())));

    // Counted over all stored rows and not over the cards, so a row far down the strip is included
    // before its card exists.
    const int missingCodes = ImportReview::missingCodeCount(rows);
    m_missingCodes->setVisible(missingCodes > 0);
    m_missingCodesJump->setVisible(missingCodes > 0);
    // The inner label is found by its object name, which has to remain "text"; missingCodesText
    // looks it up in the same way.
    m_missingCodes->findChild<QLabel *>(u"text"_s)->setText(ImportReview::missingCodesText(missingCodes));
    m_missingCodes->setAccessibleName(ImportReview::missingCodesText(missingCodes));

    refreshApply();
    update();
}

void ImportedPositionsPreview::refreshApply()
{
    const Holdings &holdings = m_store.holdings();
    // Ends a wait begun in apply. The stored ids are cleared whether they match or not: asked for
    // A and B, a list now holding C simply drops the request. The call is queued so that applying
    // starts after the present change signal has been dealt with, not in the middle of it.
    if (!m_applyWhenNamed.isEmpty() && !holdings.isNamingImportedRows()) {
        // Only for the very rows it was asked for: a discard or a new import drops it.
        if (std::exchange(m_applyWhenNamed, {}) == rowIDs())
            QMetaObject::invokeMethod(this, &ImportedPositionsPreview::confirmAndApply, Qt::QueuedConnection);
    }
    const bool resolving = holdings.isResolvingImportedSymbols();
    // Read after the block above, so a wait that has just ended no longer shows in the title or
    // keeps the button off.
    const bool waiting = !m_applyWhenNamed.isEmpty();
    m_apply->setText(ImportReview::applyTitle(resolving, waiting));
    m_apply->setAccessibleName(m_apply->text());
    const QFont applyFont = SheetKit::font(9, QFont::DemiBold);
    m_apply->setLook({{SheetKit::buttonWidth(applyFont, m_apply->text(), 4), 22}, 6, std::nullopt, m_accent,
                      applyFont});
    // The condition after this call only ever switches the button off, so it has to come second.
    // The other way round, this call could undo it.
    PetField::showRefusals(m_apply, m_refusal, refusalText());
    // Rows sharing a code would be written as one holding twice: the note above says which. A file
    // on its way ends this review; nothing of it is applied meanwhile. Unread rows alone apply nothing.
    if (resolving || waiting || holdings.isReadingScreenshot() || holdings.importedPositions().isEmpty()
        || !ScreenshotImport::sharedCodes(holdings.importedPositions()).isEmpty())
        m_apply->setEnabled(false);
}

// While one review lasts its notes change as the user edits the cards (codes typed, names corrected):
// each keeps the room it has taken, so the cards, the apply button and the holdings below never move up
// under the pointer. Another review starts without it.
void ImportedPositionsPreview::holdNotesRoom(bool anotherReview)
{
    // The kept height is a running maximum: a note that was 12, then 24, then 12 pixels tall still
    // holds 24. m_incomplete is not in the list because its text is set once and never changes.
    for (QWidget *note : {static_cast<QWidget *>(m_message), m_missingHoldings, m_unreadRows, m_sharedCodes,
                          m_disagreements, static_cast<QWidget *>(m_listContinues)}) {
        if (anotherReview) {
            note->setMinimumHeight(0);
            KitFields::keepRoom(note, false);
        } else if (note->isVisible() && note->height() > 0) {
            // As the last layout showed it, before its text changes now (a note shown and gone again
            // before any layout, while the store fills a review in, took no room).
            note->setMinimumHeight(std::max(note->minimumHeight(), note->height()));
            KitFields::keepRoom(note);
        }
    }
}

// Brings the cards into line with the stored rows: cards whose ids remain are reused with new
// contents, new ones are made as far as the built lines allow, and the rest are removed. Returns
// true when the rows belong to another review, which refresh needs for the notes and the open
// question.
bool ImportedPositionsPreview::syncCards()
{
    const Holdings &holdings = m_store.holdings();
    const QList<Position> &rows = holdings.importedPositions();
    const QList<ScreenshotImport::UnreadReviewRow> &unread = holdings.unreadScreenshotRows();
    // A review of other rows (a new import, a refused file, or none after an apply or a discard) starts at
    // its first card, wherever the last one was scrolled to.
    const bool noCardKept =
        std::none_of(rows.cbegin(), rows.cend(), [this](const Position &row) { return m_cards.contains(row.id); })
        && std::none_of(unread.cbegin(), unread.cend(),
                        [this](const ScreenshotImport::UnreadReviewRow &row) { return m_unreadCards.contains(row.id); });
    // Both tests are needed. On the first run m_review already equals the store's number, and it
    // is the lack of cards that marks a fresh start. An empty review keeps no card either, so it
    // counts as another one each time.
    const quint64 shown = std::exchange(m_review, m_store.importReview());
    const bool anotherReview = shown != m_review || noCardKept;
    // Cards are built for the lines in view and the next: a long review's hundred cards would hold
    // megabytes that nobody looks at. Scrolling, Tab and the notes' "查看" build the rest as they reach it.
    if (anotherReview)
        m_builtLines = 0;
    // For another review the old scroll position means nothing, so the lines are counted from the
    // top: two whole, one glimpsed and one more, which makes 4 lines or 12 cards.
    const int viewed = anotherReview ? kStripMostHeight / kLinePitch + 2 : linesInView();
    m_builtLines = std::max(m_builtLines, viewed);
    // A single allowance for both loops. With 12 places and 5 unread rows, 7 imported rows get
    // cards. Should the unread rows use it up, the second loop stops at once.
    qsizetype room = qsizetype(m_builtLines) * kColumns;

    QHash<QUuid, UnreadPositionCard *> keptUnread;
    for (const ScreenshotImport::UnreadReviewRow &row : unread) {
        if (room-- <= 0)
            break;
        // take removes the card from the old table, so whatever is still in there after both loops
        // belongs to no wanted row and is dropped.
        UnreadPositionCard *card = m_unreadCards.take(row.id);
        if (card)
            card->setRow(row);
        else
            card = new UnreadPositionCard(m_store, row);
        keptUnread.insert(row.id, card);
    }
    QHash<QUuid, ImportedPositionCard *> kept;
    for (const Position &row : rows) {
        if (room-- <= 0)
            break;
        ImportedPositionCard *card = m_cards.take(row.id);
        if (card) {
            card->setRow(row);
        } else {
            card = new ImportedPositionCard(m_store, row);
            connect(card, &ImportedPositionCard::numberTextEdited, this, &ImportedPositionsPreview::refreshApply);
        }
        kept.insert(row.id, card);
    }
    // Deletion is put off because the card may be the one whose click or typing led here, with its
    // handler still to finish. Hiding it and taking it out of the grid at once keeps it from
    // showing or holding a cell until then.
    const auto drop = [this](QWidget *gone) {
        m_grid->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    };
    for (ImportedPositionCard *gone : std::as_const(m_cards))
        drop(gone);
    for (UnreadPositionCard *gone : std::as_const(m_unreadCards))
        drop(gone);
    m_cards = kept;
    m_unreadCards = keptUnread;
    placeCards();
    if (anotherReview) {
        // m_builtLines already covers the top of the strip, so the valueChanged handler this sets
        // off finds nothing to build and does not call syncCards again.
        m_strip->verticalScrollBar()->setValue(0);
        // Cleared ids are not found in any list, so the next jump of each kind begins with its
        // first row.
        m_lastUnread = m_lastMissingCode = m_lastSharedCode = m_lastDisagreement = QUuid();
    }
    return anotherReview;
}

void ImportedPositionsPreview::placeCards()
{
    // The rows not read whole first, where they are seen; then the rows in their order.
    QList<QWidget *> wanted;
    for (UnreadPositionCard *card : unreadCards())
        wanted.append(card);
    for (ImportedPositionCard *card : cards())
        wanted.append(card);
    bool placed = m_grid->count() == wanted.size();
    for (qsizetype i = 0; placed && i < wanted.size(); ++i) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        const int at = m_grid->indexOf(wanted[i]);
        if (at < 0) {
            placed = false;
            break;
        }
        m_grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        placed = row == int(i / kColumns) && column == int(i % kColumns);
    }
    if (!placed) {
        // All cards are taken out before any is put back, since one may be heading for a cell that
        // another still holds.
        for (QWidget *card : std::as_const(wanted))
            m_grid->removeWidget(card);
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            m_grid->addWidget(wanted[i], int(i / kColumns), int(i % kColumns), Qt::AlignLeft | Qt::AlignTop);
            // At once, not when the layout gets round to it: a card built as it scrolls into view
            // is laid out with it.
            wanted[i]->show();
        }
        // Tab goes through the cards as they are read, left to right, line by line.
        QWidget *previous = nullptr;
        // The last field of one card is linked to the first of the next, because previous is
        // carried across cards. A card built later would otherwise come after everything created
        // before it.
        for (QWidget *card : std::as_const(wanted)) {
            for (QWidget *field : card->findChildren<QWidget *>()) {
                if (field->focusPolicy() & Qt::TabFocus) {
                    if (previous)
                        setTabOrder(previous, field);
                    previous = field;
                }
            }
        }
    }
    // Two lines of cards, and a glimpse of the next when there are more: the wheel brings the rest.
    const Holdings &holdings = m_store.holdings();
    const qsizetype total = holdings.unreadScreenshotRows().size() + holdings.importedPositions().size();
    // Rounded up to whole lines: 7 cards give (7 + 2) / 3 = 3, and none give 0.
    const int lines = int((total + kColumns - 1) / kColumns);
    // Every line keeps its place, built or not: the bar says how long the review is, and a card
    // built far down stands where it belongs.
    for (int line = 0; line < std::max(lines, m_grid->rowCount()); ++line) {
        // With 3 lines, the first two get the full pitch and the last only a card's height,
        // leaving no gap at the end. Lines beyond that get 0, because QGridLayout never gives up
        // rows and a longer review before this one would leave blank space to scroll through.
        const int height = line + 1 < lines ? kLinePitch : line + 1 == lines ? ReviewCard::size.height() : 0;
        m_grid->setRowMinimumHeight(line, height);
    }
    // One line gives one card's height, two lines two cards and the gap between them. The lower
    // bound of 0 matters for an empty review, where lines - 1 would make the height negative.
    const int shown = lines <= 2 ? lines * ReviewCard::size.height() + std::max(0, lines - 1) * kCardSpacing
                                 : kStripMostHeight;
    m_strip->setFixedHeight(shown);
    m_strip->setAccessibleName(u"识别出的持仓，共 "_s + QString::number(total) + u" 张卡片"_s);
}

void ImportedPositionsPreview::revealNext(const QList<QUuid> &ids, QUuid &last)
{
    if (ids.isEmpty())
        return;
    // Steps on from the row shown last and wraps round: in a list of three, after index 2 comes (2
    // + 1) % 3 = 0. If that row has since been completed and left the list, indexOf gives -1 and
    // the round starts again at the first.
    const qsizetype at = ids.indexOf(last);
    last = ids[at < 0 ? 0 : (at + 1) % ids.size()];
    ReviewCard *shown = card(last);
    if (!shown)
        return;
    bringIntoView(shown);
    // Focus goes to the field the card itself names: the code on an imported row, the first gap on
    // an unread one.
    shown->firstFieldToComplete()->setFocus(Qt::OtherFocusReason);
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
    // Nothing happens while a question is open, a request is already waiting for names, or a
    // figure is refused.
    if (m_confirmation || !m_applyWhenNamed.isEmpty() || !refusalText().isEmpty())
        return;
    // A typed code's name comes from the search: the apply waits for its answer.
    m_store.nameImportedRowsFromTypedCodes();
    // Asked only after the call above, which may or may not have started a search. If one is
    // running, the ids are remembered and refreshApply shows the wait; the end of naming brings
    // control back through refresh. Otherwise applying goes ahead directly.
    if (m_store.holdings().isNamingImportedRows()) {
        m_applyWhenNamed = rowIDs();
        refreshApply();
        return;
    }
    confirmAndApply();
}

void ImportedPositionsPreview::confirmAndApply()
{
    // Checked again because this can arrive queued, some time after apply made its own checks; a
    // figure may have been mistyped in between.
    if (m_confirmation || !refusalText().isEmpty())
        return;
    const Holdings &holdings = m_store.holdings();
    // Taken before any question is shown and handed over with the apply, so a late answer carries
    // the number of the review the user was looking at.
    const quint64 review = m_store.importReview();
    const QStringList removed =
        ImportReview::missingHoldingNames(holdings.importedPositions(), holdings.positions(), holdings.screenshotUnread());
    // Nothing to lose, or a code still missing (the store refuses and says which): no question.
    if (removed.isEmpty() || ImportReview::missingCodeCount(holdings.importedPositions()) > 0) {
        m_store.applyImportedPositionsPreservingUS(review);
        return;
    }
    QWidget *sheet = this;
    // Climbs to the enclosing EditorSheet so the question covers the whole sheet and not just this
    // panel. Without such a sheet it ends at the topmost parent.
    while (sheet->parentWidget() && !qobject_cast<EditorSheet *>(sheet))
        sheet = sheet->parentWidget();
    auto *question = new SheetConfirmation(ImportReview::removalQuestion(removed.size()),
                                           ImportReview::removalMessage(removed, holdings.importIsExample()),
                                           u"删除"_s, sheet);
    // While this is set, apply and confirmAndApply return early, so only one question can be open.
    // Both handlers below clear it, and refresh uses it to cancel the question when the review
    // changes.
    m_confirmation = question;
    connect(question, &SheetConfirmation::confirmed, this, [this, review] {
        m_confirmation = nullptr;
        // The review the question was asked about, or nothing.
        m_store.applyImportedPositionsPreservingUS(review);
    });
    connect(question, &SheetConfirmation::cancelled, this, [this] {
        m_confirmation = nullptr;
        // Back where the question was asked.
        if (m_apply->isVisible())
            m_apply->setFocus(Qt::OtherFocusReason);
    });
    // Opened only once both answers are connected, so neither can go unheard.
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
