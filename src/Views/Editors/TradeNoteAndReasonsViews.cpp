/*
 * Provides the note box with its character counter and the chip lists for a trade's entry and exit
 * reasons. User changes are written straight into the shared TradeRecordEditorModel, and edited()
 * then tells the owner, except while a custom reason is still being typed. The note editor is
 * filled from the model when it is built, while the reason lists can be read again with refresh().
 */
#include "Views/Editors/TradeNoteAndReasonsViews.h"

#include "ViewModels/Editors/TradeNoteAndReasons.h"
#include "ViewModels/Shared/Palette.h"
#include "Views/Editors/FlowLayout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCursor>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;

namespace {

constexpr int kChipHeight = 24;
constexpr int kChipPadding = 9;
// The futures box's inner width: the sheet's column less the box's padding.
constexpr int kWidestChip = 400;

const QColor kLimitOrange = Palette::systemOrange(0.9);

} // namespace

// ---- TradeNoteEditor ----

TradeNoteEditor::TradeNoteEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(SheetKit::font(10));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    setStyleSheet(u"QPlainTextEdit { background: transparent; border: none; padding: 6px 7px; color: white;"
                  " selection-background-color: rgba(255, 255, 255, 60); }"
                  " QScrollBar:vertical { background: transparent; width: 6px; }"
                  " QScrollBar::handle:vertical { background: rgba(255, 255, 255, 40); border-radius: 3px; }"
                  " QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
                  " { background: none; height: 0px; }"_s);
    setAccessibleName(u"备注"_s);
}

// Depends on the focus as well as the text, which is why both focus handlers below repaint the
// viewport.
bool TradeNoteEditor::showsPlaceholder() const
{
    return TradeNote::showsPlaceholder(toPlainText(), hasFocus());
}

// The base class paints first, so the hint lies on top. A scroll area's contents are painted on
// its viewport, so the painter has to be opened there and not on this widget.
void TradeNoteEditor::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!showsPlaceholder())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(white(0.26));
    painter.drawText(viewport()->rect().adjusted(0, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, u"可选"_s);
}

void TradeNoteEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
    emit focusChanged(true);
}

void TradeNoteEditor::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
    emit focusChanged(false);
}

// ---- TradeNoteSection ----

TradeNoteSection::TradeNoteSection(TradeRecordEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *column = SheetKit::titledColumn(this, u"备注"_s);
    auto *box = new RoundedPanel(7, white(0.055), white(0.07));
    box->setFixedHeight(78);
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(1, 1, 1, 1);
    m_editor = new TradeNoteEditor;
    // A stored note longer than the limit stays as it is until it is edited.
    m_editor->setPlainText(model.note);
    inside->addWidget(m_editor);
    column->addWidget(box);
    // The box carries the kit's focus ring for the editor inside it.
    connect(m_editor, &TradeNoteEditor::focusChanged, box,
            [box](bool focused) { box->setColours(white(0.055), white(focused ? 0.45 : 0.07)); });
    const QFont counterFont = KitPainting::monospacedPixelFont(8, QFont::Medium);
    m_counter = new QLabel;
    m_counter->setFont(counterFont);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_counter);
    // Connected after the note is loaded, so loading neither cuts a long note nor counts as an
    // edit. For the same reason the counter needs the first call below.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &TradeNoteSection::textDidChange);
    refreshCounter();
}

// Lets the model see the note only once it is within the limit. The cut relies on withinLimit()
// returning the beginning of the text: if it keeps 200 of 205 characters, position 200 to the end
// is removed, textChanged fires again, and that second pass stores the note.
void TradeNoteSection::textDidChange()
{
    const QString text = m_editor->toPlainText();
    const QString kept = TradeNote::withinLimit(text);
    if (kept != text) {
        // Cut the end off in place, so the caret and the undo history stay.
        QTextCursor cut(m_editor->document());
        cut.setPosition(int(kept.size()));
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        return; // the cut is itself a change and comes back here
    }
    m_model.note = text;
    refreshCounter();
    emit edited();
}

void TradeNoteSection::refreshCounter()
{
    const QString text = TradeNote::counterText(m_model.note);
    m_counter->setText(text);
    m_counter->setAccessibleName(u"备注字数 "_s + text);
    QPalette palette = m_counter->palette();
    palette.setColor(QPalette::WindowText, TradeNote::counterAtLimit(m_model.note) ? kLimitOrange : white(0.42));
    m_counter->setPalette(palette);
}

// ---- ReasonSelector ----

ReasonSelector::ReasonSelector(const QString &title, TradeRecordEditorModel &model,
                               QStringList TradeRecordEditorModel::*selected, QString TradeRecordEditorModel::*customText,
                               QStringList (TradeRecordEditorModel::*options)() const, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_selected(selected)
    , m_customText(customText)
    , m_options(options)
{
    QVBoxLayout *column = SheetKit::titledColumn(this, title, 7);
    m_chipLayout = new FlowLayout(7, 7);
    column->addLayout(m_chipLayout);

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(7);
    m_input = new QLineEdit;
    m_input->setPlaceholderText(u"自行添加"_s);
    m_input->setAccessibleName(title + u" 自行添加"_s);
    m_input->setFrame(false);
    m_input->setFixedHeight(26);
    // With focus the border grows from 1 to 2 pixels and the side padding shrinks from 8 to 7;
    // both add up to 9, so the text does not move.
    m_input->setStyleSheet(u"QLineEdit { font-size: 9px; padding: 0px 8px; color: white;"
                           " background: rgba(0, 0, 0, 36); border: 1px solid rgba(255, 255, 255, 18);"
                           " border-radius: 7px; selection-background-color: rgba(255, 255, 255, 60); }"
                           " QLineEdit:focus { border: 2px solid rgba(255, 255, 255, 115); padding: 0px 7px; }"_s);
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::PlaceholderText, white(0.3));
    m_input->setPalette(palette);
    m_input->setText(m_model.*m_customText);
    // The draft goes into the model with each keystroke, without edited(). The slot uses m_add,
    // which is created below; textEdited comes from typing, not from setText(), so it does not run
    // before that.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model.*m_customText = text;
        m_add->setEnabled(TradeReasons::canAddCustomReason(text));
    });
    inputRow->addWidget(m_input, 1);
    m_add = new SheetButton(QString(), {{28, 26}, 7, white(0.055), white(0.72), SheetKit::font(9, QFont::Bold),
                                        std::nullopt, u"plus"_s, 9, 1.6, white(0.07)});
    m_add->setAccessibleName(title + u" 添加"_s);
    m_add->setToolTip(u"添加"_s);
    // A refused reason changes nothing here. After success, refresh() shows the list and the draft
    // as the model now holds them, with a new chip if the options have grown.
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (!TradeReasons::addCustomReason(m_model.*m_customText, m_model.*m_selected))
            return;
        refresh();
        emit edited();
    });
    inputRow->addWidget(m_add);
    column->addLayout(inputRow);
    refresh();
}

// Callers pass the text as shown, already shortened if need be, so the width fits what is drawn.
// It is the text's width with 9 pixels of padding a side, but at most 400.
SheetButton::Look ReasonSelector::chipLook(const QString &reason, bool selected) const
{
    const QFont font = SheetKit::font(9, QFont::DemiBold);
    const QSize size(std::min(SheetKit::buttonWidth(font, reason, kChipPadding), kWidestChip), kChipHeight);
    if (selected) {
        QColor fill = m_model.buyColor();
        fill.setAlphaF(0.95f);
        return {size, 7, fill, QColor::fromRgbF(0, 0, 0, 0.84f), font};
    }
    return {size, 7, white(0.055), white(0.58), font, std::nullopt, std::nullopt, 10, 1, white(0.07)};
}

// Makes one chip per option, all unselected; refresh(), the caller, then sets the checks.
void ReasonSelector::rebuildChips(const QStringList &options)
{
    m_chipLayout->clear();
    m_chips.clear();
    // The text may take 400 − 2 × 9 = 382 pixels before it is shortened.
    for (const QString &reason : options) {
        // A reason too long for one line ends in "…"; its name and tip keep all of it.
        const QString shown = QFontMetrics(SheetKit::font(9, QFont::DemiBold))
                                  .elidedText(reason, Qt::ElideRight, kWidestChip - 2 * kChipPadding);
        auto *chip = new SheetButton(shown, chipLook(shown, false), this);
        chip->setCheckable(true);
        chip->setAccessibleName(reason);
        chip->setToolTip(reason);
        // Toggled rather than clicked: a screen reader's toggle action comes this way too.
        connect(chip, &QAbstractButton::toggled, this, [this, reason](bool checked) { chipToggled(reason, checked); });
        m_chipLayout->addWidget(chip);
        // Shown now, not when the layout gets round to it, so the sheet's height counts it at once.
        chip->show();
        m_chips.append(chip);
    }
    // refresh() pairs m_chips[i] with m_shownOptions[i], so the two lists must change together.
    m_shownOptions = options;
}

// toggleReason() flips the entry, so it may run only when the chip and the model differ. If the
// chip is checked and the reason is already in the list, flipping would take it out again.
void ReasonSelector::chipToggled(const QString &reason, bool checked)
{
    QStringList &selected = m_model.*m_selected;
    if (TradeReasons::contains(selected, reason) == checked)
        return;
    TradeReasons::toggleReason(reason, selected);
    refresh();
    emit edited();
}

// Brings the chips, the input and the add button in line with the model. Chips are rebuilt only if
// the options differ, so a mere change of selection keeps the widgets, and with them the keyboard
// focus.
void ReasonSelector::refresh()
{
    const QStringList options = (m_model.*m_options)();
    if (options != m_shownOptions)
        rebuildChips(options);
    const QStringList &selected = m_model.*m_selected;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        SheetButton *chip = m_chips[i];
        const bool chosen = TradeReasons::contains(selected, m_shownOptions[i]);
        // setChecked() would otherwise send toggled into chipToggled() for changes that came from
        // the model.
        const QSignalBlocker quiet(chip);
        chip->setChecked(chosen);
        chip->setLook(chipLook(chip->text(), chosen));
    }
    if (m_input->text() != m_model.*m_customText)
        m_input->setText(m_model.*m_customText);
    m_add->setEnabled(TradeReasons::canAddCustomReason(m_model.*m_customText));
}

// ---- FuturesReasonBox ----

FuturesReasonBox::FuturesReasonBox(TradeRecordEditorModel &model, QWidget *parent)
    : RoundedPanel(10, white(0.035), white(0.07), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    // The member pointers decide which list, draft and options a selector works on; a mix-up here
    // would write exit reasons into the entry list.
    m_entry = new ReasonSelector(u"入场理由"_s, model, &TradeRecordEditorModel::selectedEntryReasons,
                                 &TradeRecordEditorModel::customEntryReason, &TradeRecordEditorModel::entryReasonOptions);
    m_exit = new ReasonSelector(u"出场理由"_s, model, &TradeRecordEditorModel::selectedExitReasons,
                                &TradeRecordEditorModel::customExitReason, &TradeRecordEditorModel::exitReasonOptions);
    column->addWidget(m_entry);
    column->addWidget(m_exit);
    connect(m_entry, &ReasonSelector::edited, this, &FuturesReasonBox::edited);
    connect(m_exit, &ReasonSelector::edited, this, &FuturesReasonBox::edited);
}

// Reads both lists again from the model without emitting edited().
void FuturesReasonBox::refresh()
{
    m_entry->refresh();
    m_exit->refresh();
}
