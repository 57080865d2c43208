/*
 * Builds the holding sheet's widgets once in the constructor and from then on only updates them
 * from m_model. Typing in a field writes the text into the model and calls refresh(), which reads
 * the titles, figures, preview, refusals and save state back out of it. New outside inputs arrive
 * through setContext(), which also recolours the accents. Builders store the widget pointers that
 * refresh() and applyAccent() use unchecked, so both may run only after every section exists.
 * Saving passes the model's edited position to the callback and then dismisses the sheet.
 */
#include "Views/Editors/PositionHoldingEditorView.h"

#include "Views/Editors/PetField.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitFields.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;

// ---- HoldingMetricBox ----

HoldingMetricBox::HoldingMetricBox(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setMinimumHeight(54);
    auto *panel = new RoundedPanel(10, white(0.045), white(0.06), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(4);
    // This stretch and the one added last share the spare height, so title and figure stay
    // vertically centred at any height from 54 up.
    column->addStretch();
    column->addWidget(SheetKit::label(title, 9, QFont::Medium, white(0.38)));
    auto *figure = new QHBoxLayout;
    figure->setSpacing(4);
    m_value = new FittingLabel(SheetKit::font(14, QFont::Bold), 0.7);
    // The sheet's primary text: white, whatever the application's palette says.
    QPalette primary = m_value->palette();
    primary.setColor(QPalette::WindowText, Qt::white);
    m_value->setPalette(primary);
    m_suffix = SheetKit::label(QString(), 9, QFont::DemiBold, white(0.38));
    figure->addWidget(m_value, 0, Qt::AlignBaseline);
    figure->addWidget(m_suffix, 0, Qt::AlignBaseline);
    figure->addStretch();
    column->addLayout(figure);
    column->addStretch();
}

// Value and suffix are separate labels, so the box itself carries the joined reading for assistive
// tools: "12.5" with "USD" is described as "12.5 USD". An empty suffix hides its label and leaves
// no trailing space in the description.
void HoldingMetricBox::setFigure(const QString &value, const QString &suffix)
{
    m_value->setText(value);
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
    setAccessibleName(m_title);
    setAccessibleDescription(suffix.isEmpty() ? value : value + u' ' + suffix);
}

QString HoldingMetricBox::valueText() const
{
    return m_value->text();
}

QString HoldingMetricBox::suffixText() const
{
    return m_suffix->text();
}

// ---- PositionHoldingEditorView ----

PositionHoldingEditorView::PositionHoldingEditorView(const Position &position, std::optional<double> currentPrice,
                                                     PositionCurrency currency, double exchangeRate,
                                                     std::optional<QDateTime> exchangeRateUpdatedAt,
                                                     PriceColorStyle colorStyle, SaveAction onSave, QWidget *parent)
    : EditorSheet(u"编辑持仓信息"_s, parent)
    , m_model(position, {currentPrice, currency, exchangeRate, exchangeRateUpdatedAt, colorStyle})
    , m_onSave(std::move(onSave))
{
    setFixedSize(sheetSize);
    // The sections are built in reading order, since Qt's default tab order follows the order in
    // which widgets are created and parented.
    auto *content = new QWidget;
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(14);
    sections->addWidget(buildHoldingSection());
    sections->addWidget(buildMarketSection());
    sections->addWidget(buildAdjustmentSection());
    sections->addStretch();
    // C++ may evaluate these builder calls in any order. That is harmless because header and
    // footer share no widgets, but one must not come to depend on a pointer the other sets.
    setSections(buildHeader(), SheetKit::sheetBody(content), buildFooter());
    // The fields first, the header's close button last.
    QWidget::setTabOrder(m_save, m_close);
    // Both calls need every builder to have run. They supply the first accent colours and figures,
    // which the builders leave blank.
    applyAccent();
    refresh();
}

PositionHoldingEditorView::~PositionHoldingEditorView() = default;

// Keeps the tile, glyph and subtitle from the shared header so that applyAccent() and refresh()
// can update them later.
QWidget *PositionHoldingEditorView::buildHeader()
{
    const SheetKit::SheetHeader header = SheetKit::sheetHeader(u"pencil.and.list.clipboard"_s, u"编辑持仓信息"_s);
    m_iconTile = header.badge;
    m_icon = header.glyph;
    m_subtitle = header.subtitle;
    m_close = header.close;
    connect(m_close, &QAbstractButton::clicked, this, &PositionHoldingEditorView::dismiss);
    return header.bar;
}

namespace {

QWidget *editorSection(const QString &title, QLayout *content)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(SheetKit::label(title, 11, QFont::DemiBold, white(0.56)));
    column->addLayout(content);
    return section;
}

// The equal stretch of 1 shares the row's width evenly among the widgets, whether there are two
// fields or three metric boxes.
QHBoxLayout *sideBySide(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    for (QWidget *widget : widgets)
        row->addWidget(widget, 1);
    return row;
}

// Used both when the button is built and when the accent changes, so a new gain colour replaces
// the whole look while size, font and glyph stay the same.
SheetButton::Look saveLook(const QColor &gain)
{
    return {{116, 36}, 11, gain, QColor::fromRgbF(0, 0, 0, 0.82f), SheetKit::font(12, QFont::Bold), std::nullopt,
            u"checkmark"_s, 11, 1.5};
}

} // namespace

// The member pointer links the input to one text of the model: it supplies the initial content,
// receives each edit and later names the text whose refusal is wanted. The new input is returned
// through field. Pass titleLabel only where refresh() has to rewrite the title, because null
// leaves the label unrecorded.
QWidget *PositionHoldingEditorView::labeledField(const QString &title, const QString &placeholder,
                                                 QString HoldingEditorTexts::*text, QLineEdit **field,
                                                 QLabel **titleLabel)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // Why a number typed here is refused, at the end of the field's title line,
    // as in the trade editor: the trade's fields stay in view on a sheet of
    // 610, and a reason moves nothing.
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    QLabel *label = SheetKit::label(title, 9, QFont::Medium, white(0.36));
    titleLine->addWidget(label, 1);
    column->addLayout(titleLine);
    QLineEdit *edit = PetField::make(placeholder, box, title);
    // setText() does not emit textEdited, so filling the field here cannot trigger refresh() while
    // other widgets are still unbuilt.
    edit->setText(m_model.texts.*text);
    column->addWidget(edit);
    // Texts the model does not class as numbers get no reason label and no entry in
    // m_numberFields, so refresh() never asks for their refusal.
    if (PositionHoldingEditorModel::isNumberText(text)) {
        QLabel *reason = PetField::makeReason(box);
        // A wrapped reason would grow to a second line and push the fields below it down.
        reason->setWordWrap(false);
        KitFields::keepRoomForReason(reason);
        titleLine->addWidget(reason);
        m_numberFields.append({edit, reason, text});
    }
    // textEdited reports the user's edits only, so text set from code would not reach the model.
    // The member pointer is captured by value because the slot runs long after this call has
    // returned.
    connect(edit, &QLineEdit::textEdited, this, [this, text](const QString &typed) {
        m_model.texts.*text = typed;
        refresh();
    });
    *field = edit;
    if (titleLabel)
        *titleLabel = label;
    return box;
}

// The cost and backup titles come from the model and can change with its context, so their labels
// are kept for refresh(). The other three titles are fixed.
QWidget *PositionHoldingEditorView::buildHoldingSection()
{
    auto *rows = new QVBoxLayout;
    rows->setSpacing(10);
    rows->addLayout(sideBySide({labeledField(u"名称"_s, u"股票名称"_s, &HoldingEditorTexts::name, &m_name),
                                labeledField(u"代码"_s, u"如 usAAPL"_s, &HoldingEditorTexts::symbol, &m_symbol)}));
    rows->addLayout(sideBySide({labeledField(u"数量"_s, u"100"_s, &HoldingEditorTexts::quantity, &m_quantity),
                                labeledField(m_model.costPriceTitle(), u"可选"_s, &HoldingEditorTexts::costPrice,
                                             &m_costPrice, &m_costPriceTitle)}));
    rows->addWidget(labeledField(m_model.backupValueTitle(), u"无实时价时使用"_s, &HoldingEditorTexts::backupValue,
                                 &m_backupValue, &m_backupValueTitle));
    return editorSection(u"基础持仓"_s, rows);
}

// The boxes and rate labels start empty and the glyph has no colour yet; the constructor's closing
// applyAccent() and refresh() fill them in.
QWidget *PositionHoldingEditorView::buildMarketSection()
{
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    m_latestPrice = new HoldingMetricBox(u"最新价"_s);
    m_nativeValue = new HoldingMetricBox(u"原币市值"_s);
    m_cnyValue = new HoldingMetricBox(u"折算人民币"_s);
    column->addLayout(sideBySide({m_latestPrice, m_nativeValue, m_cnyValue}));

    auto *strip = new RoundedPanel(9, QColor::fromRgbF(0, 0, 0, 0.16f));
    strip->setFixedHeight(30);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    m_rateGlyph = new SymbolView(u"arrow.left.arrow.right"_s, 10, QColor(), 1.3);
    row->addWidget(m_rateGlyph);
    m_rate = SheetKit::label(QString(), 10, QFont::Medium, white(0.58));
    row->addWidget(m_rate);
    row->addStretch();
    m_rateUpdated = SheetKit::label(QString(), 9, QFont::Normal, white(0.38));
    row->addWidget(m_rateUpdated);
    column->addWidget(strip);
    return editorSection(u"实时折算"_s, column);
}

QWidget *PositionHoldingEditorView::buildAdjustmentSection()
{
    auto *column = new QVBoxLayout;
    column->setSpacing(10);

    auto *track = new RoundedPanel(8, white(0.055), white(0.07));
    // The height is the 24 of a segment plus the track's margins of 2 above and below.
    track->setFixedHeight(28);
    auto *segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    // The add/reduce choice relies on the enum having exactly two cases: whatever is not add takes
    // the minus glyph and is stored in m_reduce.
    for (HoldingAdjustmentKind kind : Enum::allCases<HoldingAdjustmentKind>()) {
        const QString glyph = kind == HoldingAdjustmentKind::add ? u"plus"_s : u"minus"_s;
        auto *segment = new SheetButton(Enum::label(kind), {{0, 24}, 6, std::nullopt, white(0.86),
                                                            SheetKit::font(11, QFont::DemiBold), white(0.16), glyph,
                                                            9, 1.3});
        // The look gives a width of 0, so the width limits are opened and the Expanding policy
        // lets the two segments divide the track between them.
        segment->setMinimumWidth(0);
        segment->setMaximumWidth(QWIDGETSIZE_MAX);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setCheckable(true);
        segment->setChecked(kind == m_model.texts.adjustmentKind);
        connect(segment, &QAbstractButton::clicked, this, [this, kind] { chooseAdjustment(kind); });
        segments->addWidget(segment);
        (kind == HoldingAdjustmentKind::add ? m_add : m_reduce) = segment;
    }
    column->addWidget(track);

    // The price title and placeholder depend on the model, so this label is kept too, and
    // refresh() rewrites both.
    column->addLayout(sideBySide({labeledField(u"本次数量"_s, PositionHoldingEditorModel::tradeQuantityPlaceholder(),
                                               &HoldingEditorTexts::adjustmentQuantity, &m_adjustmentQuantity),
                                  labeledField(m_model.tradePriceTitle(), m_model.tradePricePlaceholder(),
                                               &HoldingEditorTexts::adjustmentPrice, &m_adjustmentPrice,
                                               &m_adjustmentPriceTitle)}));

    m_previewBox = new RoundedPanel(10, QColor());
    auto *row = new QHBoxLayout(m_previewBox);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    m_previewGlyph = new SymbolView(u"function"_s, 10, QColor(), 1.5);
    row->addWidget(m_previewGlyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_preview = SheetKit::label(QString(), 10, QFont::DemiBold, white(0.74));
    texts->addWidget(m_preview);
    texts->addWidget(SheetKit::label(u"加仓会自动重算均价；减仓保留剩余仓位均价，清仓后成本清空"_s, 9,
                                     QFont::Normal, white(0.38)));
    row->addLayout(texts);
    row->addStretch();
    column->addWidget(m_previewBox);
    return editorSection(u"加仓 / 减仓"_s, column);
}

// Cancel shares dismiss() with the header's close button, so neither route reaches the save
// callback. Save goes through save(), the same path as the Return key.
QWidget *PositionHoldingEditorView::buildFooter()
{
    auto *footer = new QWidget;
    QHBoxLayout *row = SheetKit::sheetBar(footer, 62, 12);
    row->addStretch();
    const QFont cancelFont = SheetKit::font(13, QFont::DemiBold);
    const int cancelWidth = SheetKit::buttonWidth(cancelFont, u"取消"_s, 8);
    m_cancel = new SheetButton(u"取消"_s, {{cancelWidth, 36}, 8, std::nullopt, white(0.55), cancelFont});
    connect(m_cancel, &QAbstractButton::clicked, this, &PositionHoldingEditorView::dismiss);
    row->addWidget(m_cancel);
    m_save = new SheetButton(u"保存持仓"_s, saveLook(m_model.gainColor()));
    connect(m_save, &QAbstractButton::clicked, this, &PositionHoldingEditorView::save);
    row->addWidget(m_save);
    return footer;
}

SheetButton *PositionHoldingEditorView::adjustmentButton(HoldingAdjustmentKind kind) const
{
    return kind == HoldingAdjustmentKind::add ? m_add : m_reduce;
}

// An equal context returns early, so repeated identical quotes cost no relayout. A changed one can
// alter the gain colour as well as the figures, hence both calls.
void PositionHoldingEditorView::setContext(const HoldingEditorContext &context)
{
    if (context == m_model.context)
        return;
    m_model.context = context;
    applyAccent();
    refresh();
}

void PositionHoldingEditorView::chooseAdjustment(HoldingAdjustmentKind kind)
{
    m_model.texts.adjustmentKind = kind;
    // Both buttons are set explicitly because a click toggles a checkable button by itself:
    // clicking the chosen segment again would otherwise leave neither checked.
    m_add->setChecked(kind == HoldingAdjustmentKind::add);
    m_reduce->setChecked(kind == HoldingAdjustmentKind::reduce);
    refresh();
}

// Derives two translucent shades from the gain colour: 16% for the icon tile and the preview
// panel's second colour, 7.5% for that panel's first. It touches colours only, so it can run
// before or after refresh().
void PositionHoldingEditorView::applyAccent()
{
    const QColor gain = m_model.gainColor();
    QColor tint = gain;
    tint.setAlphaF(0.16f);
    m_iconTile->setColours(tint, std::nullopt);
    m_icon->setColour(gain);
    m_rateGlyph->setColour(gain);
    m_previewGlyph->setColour(gain);
    QColor wash = gain;
    wash.setAlphaF(0.075f);
    m_previewBox->setColours(wash, tint);
    m_save->setLook(saveLook(gain));
}

// Reads the model and never changes it. It leaves the inputs' own text alone, so running it on
// every keystroke neither moves the cursor nor starts another edit.
void PositionHoldingEditorView::refresh()
{
    const QString code = m_model.currencyCode();
    m_subtitle->setText(m_model.subtitle());
    m_costPriceTitle->setText(m_model.costPriceTitle());
    // The accessible name is set along with the visible title, so a screen reader does not
    // announce an outdated one after a context change.
    m_costPrice->setAccessibleName(m_model.costPriceTitle());
    m_backupValueTitle->setText(m_model.backupValueTitle());
    m_backupValue->setAccessibleName(m_model.backupValueTitle());
    m_adjustmentPriceTitle->setText(m_model.tradePriceTitle());
    m_adjustmentPrice->setAccessibleName(m_model.tradePriceTitle());
    m_adjustmentPrice->setPlaceholderText(m_model.tradePricePlaceholder());
    m_latestPrice->setFigure(m_model.latestPriceText(), code);
    m_nativeValue->setFigure(m_model.nativeValueText(), code);
    // No suffix here: the box's title already names the yuan, whereas the two boxes above need the
    // currency code.
    m_cnyValue->setFigure(m_model.cnyValueText(), QString());
    m_rate->setText(m_model.rateText());
    m_rateUpdated->setText(m_model.rateUpdatedText());
    m_preview->setText(m_model.adjustmentPreviewText());
    // Every number field is checked again on each pass, so a reason also disappears once its text
    // becomes acceptable. as_const keeps the loop from detaching the list.
    for (const NumberFieldLine &line : std::as_const(m_numberFields))
        PetField::showRefusal(line.field, line.reason, m_model.refusal(line.text));
    m_save->setEnabled(m_model.canSave());
}

// Return arrives here without passing through the button, so its disabled state is no guard and
// canSave() is asked again. The dismissed check keeps a second Return from handing over the
// position twice.
void PositionHoldingEditorView::save()
{
    if (isDismissed() || !m_model.canSave())
        return;
    // Calling an empty std::function throws, so without a callback the sheet simply closes.
    if (m_onSave)
        m_onSave(m_model.savedPosition());
    dismiss();
}

// A line edit passes Return on to its parents, so saving works while typing. Key_Enter is the
// keypad's key. Other keys go to the base sheet.
void PositionHoldingEditorView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        save();
        return;
    default:
        EditorSheet::keyPressEvent(event);
    }
}

// Focus goes to the name on every show. With OtherFocusReason a QLineEdit does not select its
// content, so the first key typed does not replace the existing name.
void PositionHoldingEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}
