/*
 * Shows the return display and price colour settings, with a line on the overnight quote source,
 * and passes each change to the preferences model. Control flows one way round: a handler calls
 * the model, then refresh() reads a fresh page snapshot back and writes it to every control, so
 * the controls show what the model holds and not what was clicked. The full reread matters because
 * settings affect each other's display; a new colour style, for instance, also recolours the
 * legend and the toggle.
 */
#include "ViewModels/Preferences/PreferencesModel.h"
#include "Views/Preferences/PreferenceCards.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferenceStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

MarketSettingsPage::MarketSettingsPage(PreferencesModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    // ---- 收益显示 ----
    auto *returns = new SectionCard(u"收益显示"_s, u"chart.line.uptrend.xyaxis"_s);
    m_displayMode = SegmentedPicker::ofCases<ReturnDisplayMode>(u"宠物收益展示"_s);
    m_noPositionsNote = PreferenceStyle::label(u"请先添加持仓，再选择需要展示收益的个股。"_s, 10, QFont::Normal, white(0.4), true);
    m_positionRow = new QWidget;
    auto *positionRow = new QHBoxLayout(m_positionRow);
    positionRow->setContentsMargins(0, 0, 0, 0);
    QLabel *pickerCaption = PreferenceStyle::label(u"选择展示个股"_s, 11, QFont::Normal, Qt::white);
    positionRow->addWidget(pickerCaption);
    m_positionPicker = new QComboBox;
    pickerCaption->setBuddy(m_positionPicker);
    m_positionPicker->setAccessibleName(u"选择展示个股"_s);
    PreferenceStyle::styleComboBox(m_positionPicker);
    positionRow->addWidget(m_positionPicker, 1);
    m_explanation = PreferenceStyle::label(QString(), 10, QFont::Normal, white(0.4), true);
    returns->add(makeBlock(u"宠物收益展示"_s, {m_displayMode, m_noPositionsNote, m_positionRow, m_explanation}));
    returns->add(new Divider);

    m_colorStyle = SegmentedPicker::ofCases<PriceColorStyle>(u"涨跌颜色"_s);
    auto *legend = new QWidget;
    auto *legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(10);
    m_gainLegend = new ColorLegend(u"涨"_s, model.gain());
    m_lossLegend = new ColorLegend(u"跌"_s, model.loss());
    legendRow->addWidget(m_gainLegend);
    legendRow->addWidget(m_lossLegend);
    legendRow->addStretch();
    returns->add(makeBlock(u"涨跌颜色"_s, {m_colorStyle, legend}));
    returns->add(new Divider);

    m_includeUS = new ToggleRow(u"总收益算入美股"_s, u"仅影响总收益模式；关闭后只统计 A 股和港股持仓"_s, model.gain());
    returns->add(m_includeUS);
    page->addWidget(returns);

    // ---- 美股夜盘行情 ----
    auto *overnight = new SectionCard(u"美股夜盘行情"_s, u"moon.stars.fill"_s);
    m_alpacaStatus = PreferenceStyle::label(QString(), 11, QFont::Medium, white(0.62), true);
    m_alpacaStatus->setAccessibleDescription(u"Alpaca 状态"_s);
    overnight->add(m_alpacaStatus);
    overnight->add(PreferenceStyle::label(
        u"默认使用新浪盘后收盘价；需要真实隔夜逐笔行情时，可在主页面顶栏的月亮图标里配置 Alpaca。"_s, 10, QFont::Normal,
        white(0.4), true));
    page->addWidget(overnight);
    page->addStretch();

    // Turns the segment's position back into an enum value through allCases(). refresh() makes the
    // opposite step with fixed positions, so reordering the enum's cases means changing both.
    connect(m_displayMode, &SegmentedPicker::picked, this, [this](int index) {
        m_model.chooseReturnDisplayMode(Enum::allCases<ReturnDisplayMode>()[size_t(index)]);
        refresh();
    });
    // QComboBox emits activated only for a choice made by the user, so the setCurrentIndex() in
    // refresh() does not come back here. The position refers to m_positionOptions, the list the
    // box was last filled from, and the range check drops an index of -1.
    connect(m_positionPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_positionOptions.size())
            m_model.chooseReturnDisplayPosition(m_positionOptions[index].id);
        refresh();
    });
    connect(m_colorStyle, &SegmentedPicker::picked, this, [this](int index) {
        m_model.choosePriceColorStyle(Enum::allCases<PriceColorStyle>()[size_t(index)]);
        refresh();
    });
    connect(m_includeUS->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setIncludeUSInReturn(on);
        refresh();
    });
    refresh();
}

// Writes the model's present state to the controls. It must stay free of side effects on the
// model, since each handler above ends by calling it.
void MarketSettingsPage::refresh()
{
    const PreferencesPages::MarketPage page = m_model.marketPage();
    m_displayMode->setCurrentIndex(page.displayMode == ReturnDisplayMode::totalPortfolio ? 0 : 1);
    m_noPositionsNote->setVisible(page.showsNoPositionsNote);
    m_positionRow->setVisible(page.showsPositionPicker);
    // Equal means the same ids and names in the same order. A renamed or moved position counts as
    // a change, because the box shows names and the handler looks ids up by position.
    const auto sameOptions = [&] {
        if (page.positionOptions.size() != m_positionOptions.size())
            return false;
        for (qsizetype i = 0; i < page.positionOptions.size(); ++i) {
            if (page.positionOptions[i].id != m_positionOptions[i].id
                || page.positionOptions[i].name != m_positionOptions[i].name)
                return false;
        }
        return true;
    };
    // clear() and the first addItem() move the current index by themselves, to -1 and then to 0.
    // Blocking keeps these passing values from being reported as changes.
    const QSignalBlocker quiet(m_positionPicker);
    // The box is refilled only when its options differ, so a refresh after an unrelated setting
    // leaves its items alone.
    if (!sameOptions()) {
        m_positionOptions = page.positionOptions;
        m_positionPicker->clear();
        for (const auto &option : std::as_const(m_positionOptions))
            m_positionPicker->addItem(option.name);
    }
    // Has to follow the refill, which leaves the first item current. With no positions, -1 selects
    // nothing.
    m_positionPicker->setCurrentIndex(page.positionOptions.isEmpty() ? -1 : page.selectedPositionIndex);
    m_explanation->setText(page.explanation);
    m_colorStyle->setCurrentIndex(page.colorStyle == PriceColorStyle::redUpGreenDown ? 0 : 1);
    // The gain and loss colours are read again from the model, since the style picked a moment ago
    // may have changed them.
    m_gainLegend->setColour(m_model.gain());
    m_lossLegend->setColour(m_model.loss());
    // Set quietly because toggled is wired to the handler that writes the setting and calls
    // refresh(); an audible change here would enter both again.
    m_includeUS->toggle()->setCheckedQuietly(page.includeUSInReturn);
    m_includeUS->toggle()->setTint(m_model.gain());
    m_alpacaStatus->setText(page.alpacaStatus);
}
