/*
 * Edits one position's price alert in a sheet and hands the result to the caller's save or delete
 * action. m_draft holds the band, and the slider and the two price boxes are views of it. A drag
 * or a finished edit writes to the draft and calls refresh(), which shows the draft's values
 * everywhere again; a keystroke calls refresh() alone. Typed text thus counts for the warning and
 * the save button before it reaches the draft. Saving commits both boxes, checks once more and
 * then calls the action, while cancelling drops the draft.
 */
#include "Views/Preferences/PriceAlertEditor.h"

#include "ViewModels/Shared/Palette.h"
#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Preferences/PreferencesAccessibility.h"
#include "Views/Preferences/PriceRangeSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;
using PreferenceStyle::withOpacity;
namespace Model = PriceAlertEditorModel;

namespace {

// The one accent of this sheet: the bell, the switch, the warnings and the save button share it.
const QColor orange = Palette::systemOrange();

// The bell on an orange tile.
class BellTile final : public QWidget {
public:
    BellTile()
    {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(orange, 0.13));
        painter.drawRoundedRect(QRectF(rect()), 11, 11);
        KitIcons::paint(painter, u"bell.badge.fill"_s, QRectF(10, 10, 18, 18), orange);
    }
};

} // namespace

// One price: its title, its distance from the latest price, and a field to
// type it. What is typed is the box's own until the edit ends (Return, focus
// gone) or the sheet is saved: "2500" passes through 2, 25 and 250 on the
// way, and none of those may move the band.
class PriceBox final : public QWidget {
public:
    // onEdited hears each keystroke; onCommitted each typed price taken at the end of an edit.
    PriceBox(const QString &title, const QColor &colour, std::function<void()> onEdited,
             std::function<void(double)> onCommitted)
        : m_colour(colour)
        , m_percent(PreferenceStyle::label(QString(), 9, QFont::Bold, colour))
        , m_field(new QLineEdit)
        , m_reason(PreferenceStyle::label(QString(), 9, QFont::Medium, orange, true))
        , m_onCommitted(std::move(onCommitted))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(13, 13, 13, 13);
        column->setSpacing(5);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        // Light enough to read at 3 : 1 on the box's tint in the Han face's thin strokes.
        top->addWidget(PreferenceStyle::label(title, 9, QFont::Medium, white(0.72)));
        top->addStretch();
        // Replaces the font label() chose with the fixed-width one, so the percentage keeps its
        // width while digits change.
        m_percent->setFont(PreferenceStyle::figureFont(9, QFont::Bold));
        m_percent->setAccessibleDescription(title + u" 距最新价"_s);
        top->addWidget(m_percent);
        column->addLayout(top);
        auto *input = new QHBoxLayout;
        input->setSpacing(6);
        m_field->setPlaceholderText(u"输入价格"_s);
        m_field->setAccessibleName(title);
        m_field->setFixedHeight(30);
        PreferenceStyle::styleLineEdit(m_field, QColor::fromRgbF(0, 0, 0, 0.2f), withOpacity(colour, 0.26), 7, 8,
                                       PreferenceStyle::figureFont(17, QFont::Bold), colour);
        input->addWidget(m_field, 1);
        input->addWidget(PreferenceStyle::symbol(u"pencil.line"_s, 11, withOpacity(colour, 0.7)));
        column->addLayout(input);
        m_reason->hide();
        // Room kept for the reason: showing one moves neither box nor the buttons below.
        KitFields::keepRoomForReason(m_reason);
        column->addWidget(m_reason);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        // A refused text stays as typed, with its reason under it.
        QObject::connect(m_field, &QLineEdit::textEdited, m_field, [this, onEdited](const QString &text) {
            // The reason must be set before onEdited() runs, because the editor's refresh() asks
            // refused() to decide about the save button. textEdited comes from typing alone and
            // not from setText(), so prices written by display() do not come back here.
            showRefusal(Model::priceRefusal(text));
            onEdited();
        });
        // Sent on Return and again when the focus leaves. Once the draft has taken the price as
        // typed, the second time finds typedPrice() empty and hands over nothing.
        QObject::connect(m_field, &QLineEdit::editingFinished, m_field, [this] { commit(); });
    }

    QLineEdit *field() const { return m_field; }
    // The label's text is the state, and showRefusal() is what writes it. Visibility would not do,
    // as isVisible() is also false while the sheet itself is hidden.
    bool refused() const { return !m_reason->text().isEmpty(); }
    QString reasonText() const { return m_reason->text(); }
    // The price the text gives, while it is not the one shown for the band.
    std::optional<double> typedPrice() const
    {
        // With the band at 95, a text that parses to 97 gives 97, while one that parses to 95 or
        // is refused gives nothing. Two empty values compare equal, so an empty box without a band
        // price gives nothing either.
        const std::optional<double> typed = refused() ? std::nullopt : Model::parsePrice(m_field->text());
        return typed == m_value ? std::nullopt : typed;
    }
    // Hands over the typed price, if any.
    void commit()
    {
        if (const std::optional<double> typed = typedPrice())
            m_onCommitted(*typed);
    }
    // Back to the band's price, whatever was typed.
    void discardTyping()
    {
        // setText() also clears the field's modified mark, so the next display() no longer takes
        // the box for one being typed in, even if it keeps the focus.
        m_field->setText(m_value ? Model::priceText(*m_value) : QString());
        showRefusal(std::nullopt);
    }
    // The band's price: a new one replaces the text unless the user is typing
    // in it; otherwise a text that gives another price shows this one, and a
    // refused text stays until it is mended. The percentage follows the text.
    void display(double value, double currentPrice)
    {
        // Compared before m_value is overwritten; afterwards a new price could not be told from
        // the old one.
        const bool moved = m_value != value;
        m_value = value;
        // Focus alone is not typing: a field merely clicked into still follows the slider. The
        // modified mark is set by the user's edits and cleared by setText().
        const bool typing = m_field->hasFocus() && m_field->isModified();
        // With the band staying at 95 and the focus gone, a text that parses to 97 is put back to
        // 95. If the band moves to 96, the text becomes 96 even if it was refused before.
        if (!typing && (moved || (!refused() && Model::parsePrice(m_field->text()) != value))) {
            m_field->setText(Model::priceText(value));
            showRefusal(std::nullopt);
        }
        // Needs the new m_value, which typedPrice() compares with. While 97 is being typed over a
        // band price of 95, the percentage is that of 97.
        m_percent->setText(PriceRangeSliderModel::percentFromCurrent(typedPrice().value_or(value), currentPrice));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(m_colour, 0.18), 1));
        painter.setBrush(withOpacity(m_colour, 0.08));
        // The half pixel inset centres the one pixel outline on whole pixels, so it stays sharp
        // and is not cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    // No refusal becomes an empty text, which is what refused() tests. The reason is also the
    // field's description, so a screen reader can give it with the field.
    void showRefusal(const std::optional<QString> &refusal)
    {
        const QString text = refusal.value_or(QString());
        m_reason->setText(text);
        m_reason->setAccessibleName(text);
        m_reason->setVisible(refusal.has_value());
        m_field->setAccessibleDescription(text);
    }

    QColor m_colour;
    QLabel *m_percent;
    QLineEdit *m_field;
    QLabel *m_reason;
    std::function<void(double)> m_onCommitted;
    // The band price last given to display(), empty until the first call.
    std::optional<double> m_value;
};

// The draft is made first, since the header's switch, the slider and the delete button are all set
// up from it. The boxes' callbacks use widgets that are created further down; this works because
// they run on user input, after the constructor is done.
PriceAlertEditor::PriceAlertEditor(const Position &position, double currentPrice,
                                   const std::optional<PriceAlertRule> &existingRule, PriceColorStyle colorStyle,
                                   SaveAction onSave, DeleteAction onDelete, QWidget *parent)
    : SheetPage(parent)
    , m_draft(currentPrice, existingRule)
    , m_colorStyle(colorStyle)
    , m_onSave(std::move(onSave))
    , m_onDelete(std::move(onDelete))
{
    PreferencesAccessibility::install();
    setAccessibleName(u"价格监控"_s);
    setFixedWidth(500);
    PreferenceStyle::applyDarkPalette(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeHeader(position));
    root->addWidget(new Divider(0.08));

    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(22, 20, 22, 20);
    middle->setSpacing(22);
    auto *latest = new QVBoxLayout;
    latest->setSpacing(5);
    latest->addWidget(PreferenceStyle::label(u"当前最新价"_s, 9, QFont::Medium, white(0.42)), 0, Qt::AlignHCenter);
    auto *price = PreferenceStyle::label(Model::formattedPrice(currentPrice), 30, QFont::Bold, Qt::white);
    price->setFont(PreferenceStyle::figureFont(30, QFont::Bold));
    price->setAccessibleDescription(u"当前最新价"_s);
    latest->addWidget(price, 0, Qt::AlignHCenter);
    middle->addLayout(latest);

    const Model::Band band = m_draft.band();
    m_slider = new PriceRangeSlider(band.lower, band.upper, m_draft.range(), m_draft.step(), currentPrice, colorStyle);
    middle->addWidget(m_slider);

    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(10);
    // The first callback only refreshes, so a half-typed price changes the percentage, the warning
    // and the save button but not the band. The second writes the finished price to the draft. The
    // upper box works the same way.
    m_lowerBox = new PriceBox(u"跌到提醒"_s, PriceColors::lossColor(colorStyle), [this] { refresh(); },
                              [this](double value) {
                                  m_draft.setLower(value);
                                  refresh();
                              });
    m_upperBox = new PriceBox(u"涨到提醒"_s, PriceColors::gainColor(colorStyle), [this] { refresh(); },
                              [this](double value) {
                                  m_draft.setUpper(value);
                                  refresh();
                              });
    // A box that shows a reason grows alone; the other keeps its place.
    boxes->addWidget(m_lowerBox, 1, Qt::AlignTop);
    boxes->addWidget(m_upperBox, 1, Qt::AlignTop);
    middle->addLayout(boxes);

    m_warning = new QWidget;
    auto *warning = new QHBoxLayout(m_warning);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(4);
    warning->addWidget(PreferenceStyle::symbol(u"exclamationmark.triangle.fill"_s, 11, orange));
    warning->addWidget(PreferenceStyle::label(u"提醒价格必须大于 0，且跌到价格必须低于涨到价格"_s, 9, QFont::Medium, orange, true), 1);
    // Its room is kept: a band passing through an invalid one while a price
    // is typed ("1" on the way to "12") must not push the buttons about.
    KitFields::keepRoom(m_warning);
    auto *underBoxes = new QVBoxLayout;
    underBoxes->setSpacing(8);
    underBoxes->addWidget(m_warning);

    FlatButton::Look resetLook;
    resetLook.font = PreferenceStyle::font(9, QFont::DemiBold);
    resetLook.text = white(0.55);
    resetLook.glyph = u"scope"_s;
    resetLook.glyphSide = 10;
    auto *reset = new FlatButton(u"以当前价重设 ±3% 区间"_s, resetLook);
    reset->setAccessibleName(u"以当前价重设 ±3% 区间"_s);
    underBoxes->addWidget(reset, 0, Qt::AlignHCenter);
    middle->addLayout(underBoxes);
    root->addLayout(middle);
    root->addWidget(new Divider(0.08));
    root->addWidget(makeFooter());

    // The slider's value goes through the draft and comes back by refresh(), so slider and boxes
    // show what the draft holds.
    connect(m_slider, &PriceRangeSlider::lowerValueChanged, this, [this](double value) {
        m_draft.setLower(value);
        refresh();
    });
    connect(m_slider, &PriceRangeSlider::upperValueChanged, this, [this](double value) {
        m_draft.setUpper(value);
        refresh();
    });
    connect(reset, &QAbstractButton::clicked, this, [this] {
        // The proposal replaces whatever is being typed.
        m_lowerBox->discardTyping();
        // Both boxes are cleared of typing before the refresh, because display() leaves a text
        // alone while its field has the focus and is modified.
        m_upperBox->discardTyping();
        m_draft.resetBand();
        refresh();
    });
    // No refresh is needed: neither the band nor canSave() depends on the switch.
    connect(m_enabled, &QAbstractButton::toggled, this, [this](bool on) { m_draft.setEnabled(on); });
    // Puts the first prices into the boxes, which are empty until now, and settles the warning and
    // the save button.
    refresh();
}

PriceAlertEditor::~PriceAlertEditor() = default;

QWidget *PriceAlertEditor::makeHeader(const Position &position)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(22, 22, 22, 22);
    row->setSpacing(12);
    row->addWidget(new BellTile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(PreferenceStyle::label(u"价格监控"_s, 16, QFont::Bold, Qt::white));
    texts->addWidget(PreferenceStyle::label(Model::positionLine(position), 10, QFont::Normal, white(0.42)));
    row->addLayout(texts, 1);
    m_enabled = new PreferenceSwitch(orange);
    m_enabled->setAccessibleName(u"启用价格监控"_s);
    // Set before the constructor connects toggled, so showing the stored state is not taken for a
    // change by the user.
    m_enabled->setCheckedQuietly(m_draft.isEnabled());
    row->addWidget(m_enabled);
    return header;
}

QWidget *PriceAlertEditor::makeFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(10);
    FlatButton::Look plain;
    plain.font = PreferenceStyle::font(10, QFont::DemiBold);
    // Without a stored rule there is nothing to delete, and the footer offers only cancel and
    // save.
    if (m_draft.hasExistingRule()) {
        FlatButton::Look destructive = plain;
        destructive.text = withOpacity(QColor(Qt::red), 0.86);
        auto *remove = new FlatButton(u"删除监控"_s, destructive);
        remove->setAccessibleName(u"删除监控"_s);
        connect(remove, &QAbstractButton::clicked, this, [this] {
            // The caller may leave the action empty, and calling an empty one would throw. The
            // sheet closes either way.
            if (m_onDelete)
                m_onDelete();
            dismiss();
        });
        row->addWidget(remove);
    }
    row->addStretch();
    FlatButton::Look cancelLook = plain;
    cancelLook.text = white(0.6);
    auto *cancel = new FlatButton(u"取消"_s, cancelLook);
    cancel->setAccessibleName(u"取消"_s);
    // Nothing has left the draft before saving, so closing the sheet is all that cancelling takes.
    connect(cancel, &QAbstractButton::clicked, this, &SheetPage::dismiss);
    row->addWidget(cancel);
    FlatButton::Look saveLook;
    saveLook.font = PreferenceStyle::font(10, QFont::Bold);
    saveLook.fill = orange;
    saveLook.radius = 9;
    saveLook.paddingX = 18;
    saveLook.height = 32;
    m_save = new FlatButton(u"保存监控"_s, saveLook);
    m_save->setAccessibleName(u"保存监控"_s);
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // A price still being typed is the one saved.
        m_lowerBox->commit();
        m_upperBox->commit();
        // The commits above may have changed the draft since the button was last enabled, so the
        // test is made again. If it fails, the sheet stays open with its texts and reasons in
        // place.
        if (!canSave())
            return;
        if (m_onSave)
            m_onSave(m_draft.band().lower, m_draft.band().upper, m_draft.isEnabled());
        dismiss();
    });
    row->addWidget(m_save);
    return footer;
}

// Shows the draft in every view. The boxes come before the warning and the save button, because
// typedBand() and canSave() read the typed prices, which display() has just compared with the new
// band.
void PriceAlertEditor::refresh()
{
    const Model::Band band = m_draft.band();
    m_slider->setValues(band.lower, band.upper);
    const double current = m_draft.currentPrice();
    m_lowerBox->display(band.lower, current);
    m_upperBox->display(band.upper, current);
    m_warning->setVisible(Model::isBandInvalid(typedBand()));
    m_save->setEnabled(canSave());
    m_save->setToolTip(refusalText());
}

Model::Band PriceAlertEditor::typedBand() const
{
    const Model::Band band = m_draft.band();
    // The band as it would be if the typing ended now: with a draft of 97 to 103 and 95 typed in
    // the lower box, it is 95 to 103, while the slider stays at 97.
    return {m_lowerBox->typedPrice().value_or(band.lower), m_upperBox->typedPrice().value_or(band.upper)};
}

bool PriceAlertEditor::canSave() const
{
    // A refused text has no typed price, so typedBand() falls back on the draft's valid one and
    // the model's check could pass. The boxes are therefore asked separately.
    return Model::canSave(m_draft.currentPrice(), typedBand()) && !m_lowerBox->refused() && !m_upperBox->refused();
}

// The save button's tooltip: one line for each refused box, its title, a colon and the reason.
// With no refusal it is empty, which removes the tooltip.
QString PriceAlertEditor::refusalText() const
{
    QStringList reasons;
    for (const PriceBox *box : {m_lowerBox, m_upperBox}) {
        if (box->refused())
            reasons.append(box->field()->accessibleName() + u"："_s + box->reasonText());
    }
    return reasons.join(u'\n');
}


void PriceAlertEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PreferenceStyle::paintSheetBackground(painter, rect());
}
