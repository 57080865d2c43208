/*
 * Holds two settings pages and the link button one of them uses. The pet page sends each change to
 * the preferences model and then rereads a snapshot in refresh(), so its controls show the model's
 * state. The privacy page shows fixed texts and two links, and has nothing to reread but the gain
 * colour. Both take that colour from the model when built and again on refresh(), so a changed
 * colour style reaches them only through that call.
 */
#include "ViewModels/Preferences/PreferencesModel.h"
#include "Views/Preferences/PreferenceCards.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Platform/UrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

// Makes a button that looks like a link and opens the address when clicked. The address is also
// given as tooltip and accessible description, so the user can learn where it leads before
// clicking. Without a parent, the button belongs to nobody until it is added to a layout or a
// widget.
FlatButton *makeLink(const QString &text, const QUrl &address, const QColor &colour, int pixels, QFont::Weight weight,
                     QWidget *parent)
{
    FlatButton::Look look;
    look.font = PreferenceStyle::font(pixels, weight);
    look.text = colour;
    auto *link = new FlatButton(text, look, parent);
    link->setAccessibleName(text);
    link->setAccessibleDescription(address.toString());
    link->setToolTip(address.toString());
    // The address is captured by value, because the reference passed in may be gone by the time of
    // the click. With the link itself as context, the connection ends when the button is
    // destroyed.
    QObject::connect(link, &QAbstractButton::clicked, link, [address] { UrlOpener::open(address); });
    return link;
}

// ---- Pet page ----

PetSettingsPage::PetSettingsPage(PreferencesModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    auto *toolbar = new SectionCard(u"桌面快捷按钮"_s, u"pin.fill"_s);
    m_toolbarAlwaysVisible = new ToggleRow(u"固定显示快捷按钮"_s,
                                           u"关闭后，只有鼠标移到宠物身上时才显示通知、调试和设置按钮"_s, model.gain());
    toolbar->add(m_toolbarAlwaysVisible);
    page->addWidget(toolbar);

    auto *animation = new SectionCard(u"收益动画"_s, u"sparkles"_s);
    m_returnAnimation = new ToggleRow(u"宠物随着收益率播放特殊动画"_s, u"关闭后收益变化不会打断默认轮播"_s, model.gain());
    animation->add(m_returnAnimation);
    animation->add(new Divider);
    QStringList intervals;
    // Segments follow the order of returnAnimationIntervals(). Only positions are exchanged with
    // the model, in the handler and in refresh(), so a segment added or moved here alone would
    // select the wrong interval.
    for (int seconds : PreferencesPages::returnAnimationIntervals())
        intervals.append(PreferencesPages::returnAnimationIntervalLabel(seconds));
    m_animationInterval = new SegmentedPicker(u"收益动画统计周期"_s, intervals);
    animation->add(makeBlock(u"收益动画统计周期"_s, {m_animationInterval}));
    page->addWidget(animation);

    auto *bubble = new SectionCard(u"头顶涨跌气泡"_s, u"bubble.left.and.bubble.right.fill"_s);
    m_bubble = new ToggleRow(u"显示宠物头顶涨跌气泡"_s, u"所选市场开盘时按统计周期显示"_s, model.gain());
    bubble->add(m_bubble);
    bubble->add(new Divider);
    // Caption and picker are stacked by hand, because the caption's line also carries the market
    // status at its far end.
    auto *marketColumn = new QWidget;
    auto *column = new QVBoxLayout(marketColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *caption = new QHBoxLayout;
    caption->addWidget(PreferenceStyle::label(u"气泡跟随市场"_s, 10, QFont::DemiBold, white(0.6)));
    caption->addStretch();
    m_bubbleStatus = PreferenceStyle::label(QString(), 9, QFont::Medium, white(0.38));
    m_bubbleStatus->setAccessibleDescription(u"所选市场状态"_s);
    caption->addWidget(m_bubbleStatus);
    column->addLayout(caption);
    m_bubbleMarket = SegmentedPicker::ofCases<ReturnBubbleMarket>(u"气泡跟随市场"_s);
    column->addWidget(m_bubbleMarket);
    bubble->add(marketColumn);
    bubble->add(PreferenceStyle::label(u"气泡仅在所选市场正常交易时显示；盘前、午休、盘后和休市都会暂停。"_s, 10,
                                       QFont::Normal, white(0.4), true));
    page->addWidget(bubble);
    page->addStretch();

    // Handlers here share one pattern: write to the model, then refresh(). The refresh sets the
    // toggles quietly, so it does not lead back into a handler.
    connect(m_toolbarAlwaysVisible->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setCompactToolbarAlwaysVisible(on);
        refresh();
    });
    connect(m_returnAnimation->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setReturnAnimationEnabled(on);
        refresh();
    });
    connect(m_animationInterval, &SegmentedPicker::picked, this, [this](int index) {
        m_model.chooseReturnAnimationInterval(index);
        refresh();
    });
    connect(m_bubble->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        m_model.setReturnChangeBubbleEnabled(on);
        refresh();
    });
    // Position to enum value goes through allCases(), while refresh() goes back with fixed
    // positions, mainlandChina being 0 and any other value 1. The two have to agree on the order
    // of the cases.
    connect(m_bubbleMarket, &SegmentedPicker::picked, this, [this](int index) {
        m_model.chooseReturnBubbleMarket(Enum::allCases<ReturnBubbleMarket>()[size_t(index)]);
        refresh();
    });
    refresh();
}

// Rewrites all controls from one snapshot, including the status of the market chosen for the
// bubble, so picking another market updates the status text and its colour at once.
void PetSettingsPage::refresh()
{
    const PreferencesPages::PetPage page = m_model.petPage();
    const QColor gain = m_model.gain();
    m_toolbarAlwaysVisible->toggle()->setCheckedQuietly(page.toolbarAlwaysVisible);
    m_returnAnimation->toggle()->setCheckedQuietly(page.returnAnimationEnabled);
    m_animationInterval->setCurrentIndex(page.returnAnimationIntervalIndex);
    m_bubble->toggle()->setCheckedQuietly(page.returnChangeBubbleEnabled);
    for (ToggleRow *row : {m_toolbarAlwaysVisible, m_returnAnimation, m_bubble})
        row->toggle()->setTint(gain);
    m_bubbleStatus->setText(page.bubbleMarketStatusText);
    // The gain colour marks an open market. The closed colour repeats the grey the label was built
    // with, and must be set explicitly because an earlier refresh may have left the gain colour.
    PreferenceStyle::setTextColour(m_bubbleStatus, page.bubbleMarketOpen ? gain : white(0.38));
    m_bubbleMarket->setCurrentIndex(page.bubbleMarket == ReturnBubbleMarket::mainlandChina ? 0 : 1);
}

// ---- Privacy page ----

PrivacySettingsPage::PrivacySettingsPage(PreferencesModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The texts and addresses come from a call that does not involve the model, and they are read
    // once; refresh() does not renew them.
    const PreferencesPages::PrivacyPage texts = PreferencesPages::privacyPage();
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    auto *local = new SectionCard(u"本机数据"_s, u"internaldrive.fill"_s);
    local->add(PreferenceStyle::label(texts.localData, 11, QFont::Normal, white(0.56), true));
    page->addWidget(local);

    auto *usage = new SectionCard(u"匿名统计与第三方说明"_s, u"hand.raised.fill"_s);
    usage->add(PreferenceStyle::label(texts.usageEvents, 11, QFont::Normal, white(0.56), true));
    auto *links = new QWidget;
    auto *row = new QHBoxLayout(links);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // The links are kept in m_links because they need recolouring later. They are made without a
    // parent and get one when they are added to the row and the row's widget is placed in the
    // card.
    m_links.append(makeLink(u"隐私政策 ↗"_s, texts.privacyPolicy, model.gain(), 11, QFont::DemiBold));
    m_links.append(makeLink(u"第三方说明 ↗"_s, texts.componentNotices, model.gain(), 11, QFont::DemiBold));
    for (FlatButton *link : std::as_const(m_links))
        row->addWidget(link);
    row->addStretch();
    usage->add(links);
    page->addWidget(usage);
    page->addStretch();
}

// Recolours the links with the present gain colour, changing a copy of each look so that its font
// is kept. The constructor need not call this, as it builds the links with the colour of that
// moment.
void PrivacySettingsPage::refresh()
{
    for (FlatButton *link : std::as_const(m_links)) {
        FlatButton::Look look = link->look();
        look.text = m_model.gain();
        link->setLook(look);
    }
}
