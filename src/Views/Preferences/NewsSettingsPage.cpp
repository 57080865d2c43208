/*
 * Lays out the settings for news notifications and for the spoken broadcast, and keeps them in
 * step with the preferences model. A user's change goes to the model first, then refresh() takes
 * one page snapshot and rewrites chips, pickers, toggles, notes and the output strip from it.
 * Since everything is rewritten, a change in one card can alter the other, as when the choice of
 * news sources decides whether the broadcast card shows its warning. Programmatic changes to
 * toggles and to the interval box are made silently, or they would be taken for the user's.
 */
#include "ViewModels/Preferences/PreferencesModel.h"
#include "Views/Preferences/PreferenceCards.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Preferences/PreferenceStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Palette::systemOrange;
using PreferenceStyle::white;
using PreferenceStyle::withOpacity;

namespace {

// Builds a chip's whole look from its state. Selection changes the glyph as well as the colours,
// so it can be told without relying on colour. A selected chip takes the gain colour, which is why
// the look is rebuilt on refresh and not stored.
FlatButton::Look chipLook(bool selected, const QColor &gain)
{
    FlatButton::Look look;
    look.font = PreferenceStyle::font(11, QFont::DemiBold);
    look.text = selected ? QColor(Qt::white) : white(0.55);
    look.fill = selected ? withOpacity(gain, 0.78) : white(0.06);
    look.outline = selected ? withOpacity(gain, 0.45) : white(0.08);
    look.radius = 8;
    look.paddingX = 12;
    look.height = 30;
    look.glyph = selected ? u"checkmark.circle.fill"_s : u"circle"_s;
    look.glyphSide = 10;
    return look;
}

// The audio output and whether the broadcast may play there, on a dark strip.
class OutputStatusStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.16f));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

NewsSettingsPage::NewsSettingsPage(PreferencesModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    // ---- 推送通知 ----
    auto *push = new SectionCard(u"推送通知"_s, u"bell.badge.fill"_s);
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // The chips are kept in allCases() order, and refresh() matches them to the snapshot's chips
    // by position.
    for (NewsProvider provider : Enum::allCases<NewsProvider>()) {
        auto *chip = new FlatButton(Enum::label(provider), chipLook(false, model.gain()));
        chip->setCheckable(true);
        chip->setAccessibleName(Enum::label(provider));
        // The chip's own new state is ignored: the model toggles the provider, and refresh() then
        // sets the chip to the result. Should the model keep a provider selected, its chip goes
        // back to checked.
        connect(chip, &QAbstractButton::toggled, this, [this, provider] {
            m_model.toggleNewsProvider(provider);
            refresh();
        });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    chipRow->addStretch();
    m_providerDescription = PreferenceStyle::label(QString(), 10, QFont::Normal, white(0.4), true);
    push->add(makeBlock(u"新闻源（可多选）"_s, {chips, m_providerDescription}));
    push->add(new Divider);
    // The order of these two labels is relied on twice: the handler reads position 1 as holdings
    // only, and refresh() selects 1 for holdings only and 0 otherwise.
    m_scope = new SegmentedPicker(u"新闻范围"_s, {u"全部财经"_s, u"只看持仓"_s});
    m_scopeDetail = PreferenceStyle::label(QString(), 10, QFont::Normal, white(0.4), true);
    push->add(makeBlock(u"新闻范围"_s, {m_scope, m_scopeDetail}));
    push->add(new Divider);
    m_interval = new QComboBox;
    m_interval->setAccessibleName(u"系统通知间隔"_s);
    PreferenceStyle::styleComboBox(m_interval);
    m_interval->setMaximumWidth(280);
    // The box holds labels only. Its handler passes the bare position to the model, so the items
    // must stay in the order of notificationIntervals(), with nothing put in between.
    for (int minutes : PreferencesPages::notificationIntervals())
        m_interval->addItem(PreferencesPages::notificationIntervalLabel(minutes));
    m_intervalDetail = PreferenceStyle::label(QString(), 10, QFont::Normal, white(0.4), true);
    push->add(makeBlock(u"系统通知间隔"_s, {m_interval, m_intervalDetail}));
    page->addWidget(push);

    // ---- 实时资讯播报 ----
    auto *broadcast = new SectionCard(u"实时资讯播报"_s, u"waveform"_s);
    m_liveBroadcast = new ToggleRow(u"播报新闻"_s, u"默认开启；新快讯进入应用后立即播放"_s, model.gain());
    broadcast->add(m_liveBroadcast);
    broadcast->add(new Divider);
    m_broadcastReturns = new ToggleRow(u"播报收益率"_s, u"附加在新闻之后，包含估算盈亏和本次记录高点回落"_s, model.gain());
    broadcast->add(m_broadcastReturns);
    broadcast->add(new Divider);
    m_broadcastScope = SegmentedPicker::ofCases<BroadcastNewsScope>(u"资讯播报范围"_s);
    m_broadcastScopeDetail = PreferenceStyle::label(QString(), 10, QFont::Normal, white(0.4), true);
    // Glyph and text share one container, so that refresh() can show or hide the whole warning
    // with a single call.
    m_jin10Warning = new QWidget;
    auto *warningRow = new QHBoxLayout(m_jin10Warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(4);
    warningRow->addWidget(PreferenceStyle::symbol(u"exclamationmark.triangle.fill"_s, 11, systemOrange(0.9)));
    warningRow->addWidget(PreferenceStyle::label(u"请先在上方新闻源中启用金十数据"_s, 10, QFont::Medium, systemOrange(0.9)));
    warningRow->addStretch();
    broadcast->add(makeBlock(u"资讯播报范围"_s, {m_broadcastScope, m_broadcastScopeDetail, m_jin10Warning}));
    broadcast->add(new Divider);
    m_headphonesOnly = new ToggleRow(u"仅在耳机播放"_s, u"默认开启；切换到扬声器会立即停止"_s, model.gain());
    broadcast->add(m_headphonesOnly);
    // Creates m_outputGlyph, m_outputStatus and m_preview as it builds the strip, so it has to run
    // before m_preview is connected and before the first refresh().
    broadcast->add(makeOutputRow());
    m_speechMissing = new QWidget;
    auto *missingRow = new QHBoxLayout(m_speechMissing);
    missingRow->setContentsMargins(0, 0, 0, 0);
    missingRow->setSpacing(4);
    missingRow->addWidget(PreferenceStyle::symbol(u"exclamationmark.triangle.fill"_s, 11, systemOrange(0.9)));
    m_speechMissingText = PreferenceStyle::label(QString(), 10, QFont::Medium, systemOrange(0.9));
    missingRow->addWidget(m_speechMissingText);
    missingRow->addStretch();
    broadcast->add(m_speechMissing);
    broadcast->add(PreferenceStyle::label(u"只播报客观资讯和本机估算数据，不提供价格预测、选股或买卖建议。"_s, 10,
                                          QFont::Normal, white(0.4), true));
    page->addWidget(broadcast);
    page->addStretch();

    connect(m_scope, &SegmentedPicker::picked, this, [this](int index) {
        m_model.setNewsHoldingsOnly(index == 1);
        refresh();
    });
    // activated reports only the user's choices, so selecting the stored interval in refresh()
    // does not write it back.
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_model.chooseNotificationInterval(index);
        refresh();
    });
    connect(m_liveBroadcast->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setLiveBroadcastEnabled(on);
        refresh();
    });
    connect(m_broadcastReturns->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setBroadcastReturnsEnabled(on);
        refresh();
    });
    connect(m_broadcastScope, &SegmentedPicker::picked, this, [this](int index) {
        m_model.chooseBroadcastNewsScope(Enum::allCases<BroadcastNewsScope>()[size_t(index)]);
        refresh();
    });
    connect(m_headphonesOnly->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setBroadcastHeadphonesOnly(on);
        refresh();
    });
    // Starts the preview without a refresh(), unlike the handlers that change a setting.
    connect(m_preview, &QAbstractButton::clicked, this, [this] { m_model.previewLiveBroadcast(); });
    refresh();
}

// Builds the strip with the output glyph, the status text and the preview button, and stores all
// three in members for refresh() to update. The strip is returned without a parent; the caller has
// to place it in a card.
QWidget *NewsSettingsPage::makeOutputRow()
{
    auto *strip = new OutputStatusStrip;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    m_outputGlyph = PreferenceStyle::symbol(u"speaker.wave.2"_s, 13, systemOrange());
    row->addWidget(m_outputGlyph);
    m_outputStatus = PreferenceStyle::label(QString(), 10, QFont::Medium, white(0.58));
    m_outputStatus->setAccessibleDescription(u"声音输出"_s);
    row->addWidget(m_outputStatus, 1);
    // Only the font is set here. The text colour is the gain colour, which refresh() fills in
    // before the page is first seen.
    FlatButton::Look look;
    look.font = PreferenceStyle::font(10, QFont::DemiBold);
    m_preview = new FlatButton(u"试听"_s, look);
    m_preview->setAccessibleName(u"试听"_s);
    row->addWidget(m_preview);
    return strip;
}

// Brings every control in line with one snapshot of the model. It is called at the end of
// construction and after each changed setting, and must not itself change a setting.
void NewsSettingsPage::refresh()
{
    const PreferencesPages::NewsPage page = m_model.newsPage();
    const QColor gain = m_model.gain();
    // Bounded by both lists, so a difference in length leaves the surplus chips untouched instead
    // of reading past an end.
    for (qsizetype i = 0; i < m_chips.size() && i < page.chips.size(); ++i) {
        const auto &chip = page.chips[i];
        m_chips[i]->setCheckedQuietly(chip.selected);
        m_chips[i]->setLook(chipLook(chip.selected, gain));
        m_chips[i]->setToolTip(chip.tooltip);
        m_chips[i]->setAccessibleDescription(chip.tooltip);
    }
    m_providerDescription->setText(page.providerDescription);
    m_scope->setCurrentIndex(page.holdingsOnly ? 1 : 0);
    m_scopeDetail->setText(page.scopeDetail);
    {
        // The block ends with these braces, so signals are held back for this one selection and
        // the box is audible again at once.
        const QSignalBlocker quiet(m_interval);
        m_interval->setCurrentIndex(page.intervalIndex);
    }
    m_intervalDetail->setText(page.intervalDetail);
    m_liveBroadcast->toggle()->setCheckedQuietly(page.liveBroadcastEnabled);
    m_broadcastReturns->toggle()->setCheckedQuietly(page.broadcastReturnsEnabled);
    m_broadcastScope->setCurrentIndex(page.broadcastScope == BroadcastNewsScope::importantEvents ? 0 : 1);
    m_broadcastScopeDetail->setText(page.broadcastScopeDetail);
    m_jin10Warning->setVisible(page.showsJin10Warning);
    m_headphonesOnly->toggle()->setCheckedQuietly(page.headphonesOnly);
    for (ToggleRow *row : {m_liveBroadcast, m_broadcastReturns, m_headphonesOnly})
        row->toggle()->setTint(gain);
    // Glyph and colour answer separate questions: the glyph tells which kind of output is in use,
    // the colour whether the broadcast is blocked. Speakers that are not blocked therefore show
    // the speaker glyph in the gain colour, and blocked ones show it in orange.
    m_outputGlyph->setSymbol(page.isHeadphoneOutput ? u"headphones"_s : u"speaker.wave.2"_s);
    m_outputGlyph->setColour(page.broadcastBlocked ? systemOrange() : gain);
    m_outputStatus->setText(page.outputStatusText);
    // Changes a copy of the button's present look, so the font chosen in makeOutputRow() survives
    // the recolouring.
    FlatButton::Look look = m_preview->look();
    look.text = gain;
    m_preview->setLook(look);
    m_preview->setEnabled(!page.broadcastBlocked);
    m_speechMissingText->setText(page.speechMissingNote);
    // An empty note means there is nothing to report, and the row goes with its warning glyph,
    // which would otherwise stand there alone.
    m_speechMissing->setVisible(!page.speechMissingNote.isEmpty());
}
