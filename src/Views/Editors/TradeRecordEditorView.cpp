/*
 * Builds the trade sheet's widgets and keeps them in step with one TradeRecordEditorModel. The
 * line edits and the two segmented controls write their value into the model and call refresh(),
 * which reads colours, profit, refusals and the save button's state back out of it. The date,
 * reason and note parts are given the model and report changes by signal, which leads to the same
 * refresh(). Saving and a confirmed delete both check isDismissed(), run the caller's action and
 * end in dismiss().
 */
#include "Views/Editors/TradeRecordEditorView.h"

#include "Foundation/Clock.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/SheetConfirmation.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Editors/TradeDateField.h"
#include "Views/Editors/TradeNoteAndReasonsViews.h"
#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitMenus.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;
using SheetKit::standardRed;
using SheetKit::white;

namespace {

// The labels keep the order of Enum::allCases, so a segment's index is also its value's index
// there. The `chosen` handlers in buildForm() rely on this to turn an index back into a value.
template<typename E>
QStringList labels()
{
    QStringList out;
    for (const E value : Enum::allCases<E>())
        out.append(Enum::label(value));
    return out;
}

// The reverse of that lookup. A value missing from the cases would give their count, one past the
// last valid index.
template<typename E>
int indexOf(E value)
{
    const auto cases = Enum::allCases<E>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

// Made anew by refresh() for the side's current colour. The width is measured with the same font
// and caption the button shows, so a changed caption must be changed here too.
SheetButton::Look saveLook(const QColor &fill)
{
    const QFont font = SheetKit::font(10, QFont::Bold);
    return {{SheetKit::buttonWidth(font, u"保存记录"_s, 18, 10), 32}, 9, fill, Qt::white, font, std::nullopt,
            u"checkmark"_s, 10, 1.5};
}

} // namespace

// The base class is built before m_model exists, so the title comes from a static function, and
// record.has_value() is read before the record is moved into the model.
TradeRecordEditorView::TradeRecordEditorView(QList<Position> positions, PriceColorStyle colorStyle,
                                             std::optional<TradeRecord> record, SaveAction onSave,
                                             DeleteAction onDelete, QWidget *parent)
    : EditorSheet(TradeRecordEditorModel::titleFor(record.has_value()), parent)
    , m_model(std::move(positions), colorStyle, std::move(record), Clock::current().now())
    , m_onSave(std::move(onSave))
    , m_onDelete(std::move(onDelete))
{
    // C++ does not fix the order in which these three arguments are evaluated, so none of the
    // build functions may use a widget that another one makes.
    setSections(buildHeader(), buildForm(), buildFooter());
    // The fields first, then the footer, the header's close button last.
    QWidget::setTabOrder(m_save, m_close);
    refresh();
}

TradeRecordEditorView::~TradeRecordEditorView() = default;

QWidget *TradeRecordEditorView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = SheetKit::label(m_model.title(), 15, QFont::DemiBold, Qt::white);
    titles->addWidget(m_title);
    titles->addWidget(SheetKit::label(u"本地保存"_s, 9, QFont::Medium, white(0.36)));
    // The two labels went into a layout that had no widget yet; adding it to the row makes
    // `header` their parent.
    row->addLayout(titles);
    row->addStretch();
    m_close = SheetKit::closeButton(0.06);
    connect(m_close, &QAbstractButton::clicked, this, &TradeRecordEditorView::dismiss);
    row->addWidget(m_close);
    return header;
}

QWidget *TradeRecordEditorView::segmentSection(const QString &title, SegmentedControl *control)
{
    auto *section = new QWidget;
    SheetKit::titledColumn(section, title)->addWidget(control);
    control->setAccessibleName(title);
    // Covers segments 0 and 1 only, so an enum that gains a third case needs this bound raised.
    for (int i = 0; i < 2; ++i)
        control->segment(i)->setAccessibleDescription(title);
    return section;
}

// The pointer to member lets one function serve all five texts: it gives the starting text, takes
// each edit and, kept in m_reasons, tells refresh() which text to ask about. The new line edit is
// handed back through `field`.
QWidget *TradeRecordEditorView::textField(const QString &title, QString TradeRecordEditorModel::*text,
                                          const QString &placeholder, QLineEdit **field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Why a number typed here is refused, at the end of the field's title
    // line: the sheet is as tall as its form, and a reason moves nothing.
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    // The stretch of 1 gives the title the spare width and so pushes the reason to the end of the
    // line.
    titleLine->addWidget(SheetKit::fieldLabel(title), 1);
    QLabel *reason = PetField::makeReason(box);
    reason->setWordWrap(false);
    KitFields::keepRoomForReason(reason);
    titleLine->addWidget(reason);
    column->addLayout(titleLine);
    QLineEdit *edit = PetField::make(placeholder, box, title);
    // textEdited is sent for the user's typing only, so this setText and the ones in
    // buildFillMenu() write nothing back to the model.
    edit->setText(m_model.*text);
    // Typed as it is: no filter, and Return does nothing.
    connect(edit, &QLineEdit::textEdited, this, [this, text](const QString &typed) {
        m_model.*text = typed;
        refresh();
    });
    column->addWidget(edit);
    m_reasons.append({edit, reason, text});
    *field = edit;
    return box;
}

QWidget *TradeRecordEditorView::buildFillMenu()
{
    const QFont font = SheetKit::font(10, QFont::DemiBold);
    m_fillButton = new SheetButton(u"从持仓填入"_s, {{0, 30}, 8, white(0.055), white(0.64), font, std::nullopt,
                                                   u"list.bullet"_s, 10, 1.4, white(0.08)});
    // The look carries a width of 0, so the limits are opened here and the column decides how wide
    // the button gets, while its height stays fixed.
    m_fillButton->setMinimumWidth(0);
    m_fillButton->setMaximumWidth(QWIDGETSIZE_MAX);
    m_fillButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fillMenu = KitMenus::menu(m_fillButton);
    for (const Position &position : m_model.positions()) {
        QAction *action = m_fillMenu->addAction(TradeRecordEditorModel::fillCommandText(position));
        action->setData(position.id);
        // Captures a copy of the position, so the action does not depend on the list being looped
        // over.
        connect(action, &QAction::triggered, this, [this, position] {
            m_model.fill(position);
            // refresh() does not copy the model's texts into the line edits, so any text that
            // fill() changes has to be set here by hand.
            m_name->setText(m_model.name);
            m_symbol->setText(m_model.symbol);
            refresh();
        });
    }
    connect(m_fillButton, &QAbstractButton::clicked, this, [this] {
        // Read at each click, because the width is known only once the sheet is laid out. A button
        // 30 high puts the menu's top at 32, leaving a gap of 2 pixels.
        m_fillMenu->setMinimumWidth(m_fillButton->width());
        m_fillMenu->popup(m_fillButton->mapToGlobal(QPoint(0, m_fillButton->height() + 2)));
    });
    return m_fillButton;
}

QWidget *TradeRecordEditorView::buildForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    // 10 rather than 13: at the Han face's line height a spot trade's sheet still fits a 1280 × 800 screen,
    // its buttons in view.
    column->setSpacing(10);

    m_dateField = new TradeDateField(m_model);
    // m_note is made further down, so the lambda reads the member when it runs instead of
    // capturing its present null.
    connect(m_dateField, &TradeDateField::opening, this, [this] { m_note->editor()->clearFocus(); });
    connect(m_dateField, &TradeDateField::dateChanged, this, &TradeRecordEditorView::refresh);
    column->addWidget(m_dateField, 0, Qt::AlignLeft);

    m_typeField = new SegmentedControl(labels<TradeRecordType>(), 56);
    // Set before connecting, so that no `chosen` can reach refresh() while m_futures and other
    // widgets it uses are still null.
    m_typeField->setCurrentIndex(indexOf(m_model.type));
    connect(m_typeField, &SegmentedControl::chosen, this, [this](int index) {
        m_model.type = Enum::allCases<TradeRecordType>()[size_t(index)];
        refresh();
    });
    column->addWidget(segmentSection(u"类型"_s, m_typeField), 0, Qt::AlignLeft);

    m_categoryField = new SegmentedControl(labels<TradeRecordCategory>(), 56);
    m_categoryField->setCurrentIndex(indexOf(m_model.category));
    connect(m_categoryField, &SegmentedControl::chosen, this, [this](int index) {
        m_model.category = Enum::allCases<TradeRecordCategory>()[size_t(index)];
        refresh();
    });
    column->addWidget(segmentSection(u"种类"_s, m_categoryField), 0, Qt::AlignLeft);

    // Built for spot trades as well; refresh() only shows or hides it, so changing the category
    // keeps the same widgets.
    m_futures = new FuturesReasonBox(m_model);
    connect(m_futures, &FuturesReasonBox::edited, this, &TradeRecordEditorView::refresh);
    column->addWidget(m_futures);

    column->addWidget(buildFillMenu());
    // Comes after the column has taken the button in: setVisible(true) on a widget without a
    // parent would open it as a window.
    m_fillButton->setVisible(!m_model.positions().isEmpty());

    // Equal stretches share the row: 420 pixels less the gap of 10 gives 205 each. With a null
    // `right` the one field fills the row.
    const auto pair = [](QWidget *left, QWidget *right) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(left, 1);
        if (right)
            row->addWidget(right, 1);
        return row;
    };
    column->addLayout(pair(textField(u"名称"_s, &TradeRecordEditorModel::name, u"英特尔"_s, &m_name),
                           textField(u"代码"_s, &TradeRecordEditorModel::symbol, u"USINTC"_s, &m_symbol)));
    column->addLayout(pair(textField(u"买入价"_s, &TradeRecordEditorModel::buyPrice, u"105.45"_s, &m_buyPrice),
                           textField(u"卖出价"_s, &TradeRecordEditorModel::sellPrice, u"112.80"_s, &m_sellPrice)));
    column->addLayout(pair(textField(u"数量"_s, &TradeRecordEditorModel::quantity, u"100"_s, &m_quantity), nullptr));

    m_note = new TradeNoteSection(m_model);
    connect(m_note, &TradeNoteSection::edited, this, &TradeRecordEditorView::refresh);
    column->addWidget(m_note);

    auto *profitRow = new RoundedPanel(10, QColor::fromRgbF(0, 0, 0, 0.2f), white(0.08));
    profitRow->setFixedHeight(42);
    auto *row = new QHBoxLayout(profitRow);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(SheetKit::fieldLabel(u"参考盈亏"_s));
    row->addStretch();
    m_profit = SheetKit::label(QString(), 18, QFont::Bold, Qt::white);
    row->addWidget(m_profit);
    column->addWidget(profitRow);
    return form;
}

QWidget *TradeRecordEditorView::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(10);
    row->addStretch();
    const QFont cancelFont = SheetKit::font(13);
    m_cancel = new SheetButton(u"取消"_s, {{SheetKit::buttonWidth(cancelFont, u"取消"_s, 8), 32}, 8, std::nullopt,
                                         white(0.52), cancelFont});
    connect(m_cancel, &QAbstractButton::clicked, this, &TradeRecordEditorView::dismiss);
    row->addWidget(m_cancel);
    // Without the button m_delete stays null, which requestDelete() checks for.
    if (m_model.showsDeleteAction(bool(m_onDelete))) {
        const QFont font = SheetKit::font(10, QFont::DemiBold);
        m_delete = new SheetButton(u"删除记录"_s, {{SheetKit::buttonWidth(font, u"删除记录"_s, 12, 10), 32}, 9,
                                                 standardRed(0.1), standardRed(0.82), font, std::nullopt, u"trash"_s,
                                                 10, 1.3, standardRed(0.28)});
        connect(m_delete, &QAbstractButton::clicked, this, &TradeRecordEditorView::requestDelete);
        row->addWidget(m_delete);
    }
    m_save = new SheetButton(u"保存记录"_s, saveLook(m_model.sideColor()));
    connect(m_save, &QAbstractButton::clicked, this, &TradeRecordEditorView::save);
    row->addWidget(m_save);
    return footer;
}

// Recomputes everything from the model instead of tracking what changed, so an input handler need
// only store its value and call this. It uses widgets of both form and footer, so both must be
// built first.
void TradeRecordEditorView::refresh()
{
    m_typeField->setTint(m_model.sideColor());
    m_categoryField->setTint(m_model.categoryColor());
    m_futures->setVisible(m_model.category == TradeRecordCategory::futures);
    m_futures->refresh();
    m_dateField->refresh();
    m_profit->setText(m_model.profitText());
    m_profit->setAccessibleName(u"参考盈亏 "_s + m_model.profitText());
    // The widget's own palette cannot be edited in place, so a copy is changed and set back.
    QPalette palette = m_profit->palette();
    palette.setColor(QPalette::WindowText, m_model.profitTextColor());
    m_profit->setPalette(palette);
    for (const ReasonLine &line : std::as_const(m_reasons))
        PetField::showRefusal(line.field, line.reason, m_model.refusal(line.text));
    m_save->setLook(saveLook(m_model.sideColor()));
    m_save->setEnabled(m_model.canSave());
    // Pointer users and screen readers get the same explanation of why saving is refused.
    const QString refused = m_model.refusalSummary();
    m_save->setToolTip(refused);
    m_save->setAccessibleDescription(refused);
    // Last, because showing or hiding the reason box above changes the height.
    fitHeight();
}

void TradeRecordEditorView::fitHeight()
{
    // Nothing scrolls: the sheet is as tall as what it shows at its width.
    QLayout *sheet = layout();
    // Showing or hiding a child only queues a new layout. Without these two calls the height below
    // could still come from the sizes before the change.
    sheet->invalidate();
    sheet->activate();
    // Reason chips wrap, so the height can depend on the width and is asked for at sheetWidth; the
    // plain size hint serves when nothing in the layout wraps.
    const int height = sheet->hasHeightForWidth() ? sheet->totalHeightForWidth(sheetWidth)
                                                  : sheet->totalSizeHint().height();
    setFixedSize(sheetWidth, height);
}

void TradeRecordEditorView::save()
{
    // Keeps a further call after closing from handing the record over again.
    if (isDismissed())
        return;
    // An empty result leaves the sheet open with what was typed.
    const std::optional<TradeRecord> record = m_model.savedRecord();
    if (!record)
        return;
    // Calling an empty std::function would throw.
    if (m_onSave)
        m_onSave(*record);
    dismiss();
}

void TradeRecordEditorView::requestDelete()
{
    // The cancel handler below gives focus to m_delete, so there must be one, and a question
    // already open is not asked twice.
    if (isDismissed() || !m_delete || isAskingToDelete())
        return;
    m_confirmation = new SheetConfirmation(u"删除这条交易记录？"_s, u"删除后无法从应用内恢复。"_s, u"删除"_s, this);
    connect(m_confirmation, &SheetConfirmation::confirmed, this, [this] {
        // Cleared first, so isAskingToDelete() is already false while m_onDelete and dismiss()
        // run.
        m_confirmation = nullptr;
        if (isDismissed())
            return;
        if (m_onDelete)
            m_onDelete();
        dismiss();
    });
    connect(m_confirmation, &SheetConfirmation::cancelled, this, [this] {
        m_confirmation = nullptr;
        // Back on the sheet, where the question was asked.
        m_delete->setFocus(Qt::OtherFocusReason);
    });
    m_confirmation->open();
}

// True from requestDelete() until either answer, since both handlers reset the pointer.
bool TradeRecordEditorView::isAskingToDelete() const
{
    return m_confirmation != nullptr;
}

// Takes a date popover that is still open away with the sheet.
void TradeRecordEditorView::aboutToDismiss()
{
    m_dateField->popover()->close();
}

void TradeRecordEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every show. Unlike a tab reason, OtherFocusReason does not make a QLineEdit select
    // its text, so typing does not replace a name already there.
    m_name->setFocus(Qt::OtherFocusReason);
}
