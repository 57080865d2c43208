/*
 * Tests the preferences window in two layers. The category and page functions are called directly
 * and turn plain values into texts; PreferencesModel is then driven like the window's controls,
 * with results checked on the pages it builds and in the settings file on disk. The last tests
 * build their own store, because they replace its services for audio output and speech. They
 * follow how the model starts and stops watching the output as pages are shown, hidden and
 * destroyed.
 */
#include "ViewModels/Preferences/PreferencesCategory.h"
#include "ViewModels/Preferences/PreferencesModel.h"
#include "ViewModels/Preferences/PreferencesPages.h"

#include "ViewModels/MainViewTestSupport.h"

#include "Foundation/Identifiers.h"
#include "fakes/FakeSoundSystem.h"


using namespace Qt::Literals::StringLiterals;
namespace Pages = PreferencesPages;
namespace Keys = SettingsKeys;
using P = NewsProvider;

TEST(PreferencesCategory, fourCategoriesInSidebarOrderWithTheirTexts)
{
    const struct {
        PreferencesCategory category;
        const char *raw;
        QString title, subtitle, icon;
    } cases[] = {
        {PreferencesCategory::market, "market", u"行情与持仓"_s, u"收益范围、颜色与行情源"_s, u"chart.line.uptrend.xyaxis"_s},
        {PreferencesCategory::news, "news", u"资讯设置"_s, u"新闻、通知与语音播报"_s, u"newspaper.fill"_s},
        {PreferencesCategory::pet, "pet", u"宠物反馈"_s, u"快捷按钮、收益动画与头顶气泡"_s, u"pawprint.fill"_s},
        {PreferencesCategory::privacy, "privacy", u"隐私与数据"_s, u"本机数据与第三方说明"_s, u"lock.shield.fill"_s},
    };
    // The loop indexes the enum's cases by table position, so a differing count must stop the test
    // before it reads past the end.
    ASSERT_EQ(Enum::allCases<PreferencesCategory>().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(Enum::allCases<PreferencesCategory>()[i], c.category);
        EXPECT_EQ(Enum::rawValue(c.category), QString::fromLatin1(c.raw));
        EXPECT_EQ(Enum::fromRawValue<PreferencesCategory>(QString::fromLatin1(c.raw)), c.category);
        EXPECT_EQ(PreferencesCategories::title(c.category), c.title);
        EXPECT_EQ(PreferencesCategories::subtitle(c.category), c.subtitle);
        EXPECT_EQ(PreferencesCategories::icon(c.category), c.icon);
    }
    // Raw values are matched with their case, so a capital letter makes the text unknown.
    EXPECT_FALSE(Enum::fromRawValue<PreferencesCategory>(u"Market"));
}

TEST(PreferencesPages, newsTextsFollowTheSelection)
{
    // Sources are named in one fixed order, whatever order the set is written in: jin10Flash
    // before clsTelegraph here still reads 财联社、金十数据. One source has a text of its own, several
    // share the merging text, and none asks for a choice.
    const struct {
        std::set<NewsProvider> selected;
        QString description;
    } descriptions[] = {
        {{}, u"请至少选择一个新闻源。"_s},
        {{P::eastMoney}, u"只读取东方财富全球快讯，新闻链接保持东方财富来源。"_s},
        {{P::clsTelegraph}, u"只读取财联社公开电报页并跳转财联社原文；公开发行前请确认内容授权。"_s},
        {{P::jin10Flash}, u"只读取金十数据公开快讯并跳转金十详情页；公开发行前请确认内容授权。"_s},
        {{P::sinaFinance}, u"只读取新浪财经滚动资讯并跳转新浪财经原文。"_s},
        {{P::jin10Flash, P::clsTelegraph}, u"合并财联社、金十数据快讯并按标题去重；某个来源失败时不会冒用其他来源。"_s},
        {{P::sinaFinance, P::jin10Flash, P::clsTelegraph, P::eastMoney},
         u"合并东方财富、财联社、金十数据、新浪财经快讯并按标题去重；某个来源失败时不会冒用其他来源。"_s},
    };
    for (const auto &c : descriptions)
        EXPECT_EQ(Pages::newsProviderDescription(c.selected), c.description);

    // Zero means no limit and has its own wording; for other values the minutes go into the label
    // while the detail stays the same.
    const struct {
        int minutes;
        QString label, detail;
    } intervals[] = {
        {0, u"不限制（发现即通知）"_s, u"发现新资讯后立即通知；同一轮多个新闻源的新内容会合并。"_s},
        {1, u"每 1 分钟最多发 1 条"_s, u"多个新闻源的新内容会合并，单次最多发送 1 条系统通知。"_s},
        {15, u"每 15 分钟最多发 1 条"_s, u"多个新闻源的新内容会合并，单次最多发送 1 条系统通知。"_s},
    };
    for (const auto &c : intervals) {
        EXPECT_EQ(Pages::notificationIntervalLabel(c.minutes), c.label);
        EXPECT_EQ(Pages::notificationIntervalDetail(c.minutes), c.detail);
    }
    EXPECT_EQ(Pages::notificationIntervals(), (QList<int>{0, 1, 5, 10, 15, 30, 60}));

    // With holdings only, the text depends on whether eastMoney is selected: with it, news is
    // polled per holding; without it, the chosen sources are merely filtered.
    EXPECT_EQ(Pages::newsScopeDetail(false, {P::eastMoney}), u"显示所选新闻源的全部财经快讯。"_s);
    EXPECT_EQ(Pages::newsScopeDetail(true, {P::eastMoney}), u"轮询持仓个股新闻，并补充标题含持仓名称或代码的财经快讯。"_s);
    EXPECT_EQ(Pages::newsScopeDetail(true, {P::jin10Flash}), u"仅保留已选新闻源中标题或正文包含持仓名称、代码的内容。"_s);

    // The three tooltips cover a source that is the last one selected, one selected among several,
    // and one not selected.
    EXPECT_EQ(Pages::newsProviderTooltip({P::jin10Flash}, P::jin10Flash), u"至少保留一个新闻源"_s);
    EXPECT_EQ(Pages::newsProviderTooltip({P::jin10Flash, P::eastMoney}, P::jin10Flash), u"取消此新闻源"_s);
    EXPECT_EQ(Pages::newsProviderTooltip({P::jin10Flash}, P::eastMoney), u"启用此新闻源"_s);
}

TEST(PreferencesPages, thePrivacyPageSaysWhatEventsHoldAndWhetherAnyAreSent)
{
    // An empty collector address stands for a build that sends nothing, and the page must say so.
    // Paths under the given home folder are shortened to ~.
    const auto shipped = Pages::privacyPage(QUrl(), u"/home/ann/.config/tallypup"_s, u"/home/ann/.local/share/tallypup"_s,
                                            u"/home/ann"_s);
    EXPECT_TRUE(shipped.localData.contains(u"~/.config/tallypup"_s));
    EXPECT_TRUE(shipped.localData.contains(u"~/.local/share/tallypup"_s));
    for (const QString &part : {u"安装编号"_s, u"应用版本"_s, u"不含任何持仓名称、代码、数量、价格或金额"_s, u"不读取 MAC 地址"_s,
                                u"本版本没有配置统计地址，不发送任何事件。"_s})
        EXPECT_TRUE(shipped.usageEvents.contains(part)) << part.toStdString();
    EXPECT_FALSE(shipped.usageEvents.contains(u"Mac"_s));
    EXPECT_EQ(shipped.privacyPolicy.scheme(), u"https"_s);
    EXPECT_EQ(shipped.privacyPolicy.path(), u"/tallypup/privacy"_s);
    EXPECT_EQ(shipped.componentNotices.scheme(), u"https"_s);

    // With an address set, the page names its host and drops the claim that nothing is sent.
    // Folders outside the home folder keep their full path.
    const auto configured = Pages::privacyPage(QUrl(u"https://collector.example/api/tallypup/events"_s), u"/srv/c"_s,
                                               u"/srv/d"_s, u"/home/ann"_s);
    EXPECT_TRUE(configured.usageEvents.contains(u"collector.example"_s));
    EXPECT_FALSE(configured.usageEvents.contains(u"不发送任何事件"_s));
    EXPECT_TRUE(configured.localData.contains(u"/srv/c"_s));
}

namespace {

class PreferencesModelTest : public MainViewFixture {
protected:
    // A stored value as text, read from disk by a fresh reader.
    QString stored(const SettingKey &key) const
    {
        // Opening the path anew, not asking the live settings object, shows only what has already
        // reached the disk. A change still held in memory would read as absent.
        const Settings disk(settings.filePath());
        switch (key.type) {
        // The readers return an optional, so a stored false gives "false" and a key never written
        // gives an empty string. Tests rely on that difference to show that nothing was stored.
        case SettingType::Bool: return disk.readBool(key) ? (*disk.readBool(key) ? u"true"_s : u"false"_s) : QString();
        case SettingType::Integer: return disk.readInteger(key) ? QString::number(*disk.readInteger(key)) : QString();
        // The entries keep their stored order, so a test also pins the order in which a list is
        // written.
        case SettingType::StringList: return disk.readStringList(key).value_or(QStringList()).join(u',');
        default: return disk.readString(key).value_or(QString());
        }
    }

    // Declared in the derived class, the model is built after the fixture's store and view
    // settings and destroyed before them.
    PreferencesModel model{store, viewSettings};
};

} // namespace

// The settings file is new, so whatever the pages show here comes from defaults. Changing a
// default in the store therefore shows up in this test.
TEST_F(PreferencesModelTest, theStoresDefaultsAsThePagesShowThem)
{
    const Pages::NewsPage news = model.newsPage();
    QStringList selected;
    for (const auto &chip : news.chips) {
        if (chip.selected)
            selected.append(chip.label);
    }
    EXPECT_EQ(selected, (QStringList{u"财联社"_s, u"金十数据"_s}));
    EXPECT_EQ(news.providerDescription, u"合并财联社、金十数据快讯并按标题去重；某个来源失败时不会冒用其他来源。"_s);
    EXPECT_FALSE(news.holdingsOnly);
    // The page gives a position in notificationIntervals(), not minutes; position 0 is the
    // unlimited choice.
    EXPECT_EQ(news.intervalIndex, 0);
    EXPECT_TRUE(news.liveBroadcastEnabled);
    EXPECT_FALSE(news.broadcastReturnsEnabled);
    EXPECT_EQ(news.broadcastScopeDetail, u"只播放金十标记为重要的事件，减少普通快讯打扰。"_s);
    EXPECT_FALSE(news.showsJin10Warning);
    EXPECT_TRUE(news.headphonesOnly);
    // Headphones only is on by default and no headphones are reported, so speech is held back and
    // the status ends in the waiting text.
    EXPECT_TRUE(news.broadcastBlocked);
    EXPECT_TRUE(news.outputStatusText.endsWith(u" · 等待耳机"_s));

    const Pages::PetPage pet = model.petPage();
    EXPECT_FALSE(pet.toolbarAlwaysVisible);
    EXPECT_TRUE(pet.returnAnimationEnabled);
    // The index is turned back into a duration through the same list the page offers, which checks
    // that the two agree.
    EXPECT_EQ(Pages::returnAnimationIntervalLabel(Pages::returnAnimationIntervals()[pet.returnAnimationIntervalIndex]),
              u"最近 30 秒"_s);
    EXPECT_TRUE(pet.returnChangeBubbleEnabled);
    EXPECT_TRUE(pet.bubbleMarketStatusText.startsWith(u"A股 · "_s));

    const Pages::MarketPage market = model.marketPage();
    EXPECT_EQ(market.displayMode, ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(market.showsPositionPicker);
    EXPECT_EQ(market.explanation, u"宠物数字、情绪动画和涨跌气泡使用全部持仓的加权收益率。"_s);
    EXPECT_TRUE(market.includeUSInReturn);
    EXPECT_EQ(model.selectedCategory(), PreferencesCategory::market);
}

TEST_F(PreferencesModelTest, eachControlStoresItsValueUnderItsKeyAtOnce)
{
    // The rows run in order on one model, so each starts from what the earlier ones left. Interval
    // choices are list positions: 4 in {0, 1, 5, 10, 15, 30, 60} stores 15. Toggling eastMoney
    // adds it to the two default sources, and the list is written with eastMoney first.
    const struct {
        const char *what;
        std::function<void(PreferencesModel &)> change;
        const SettingKey &key;
        QString stored;
    } cases[] = {
        {"colour style", [](PreferencesModel &m) { m.choosePriceColorStyle(PriceColorStyle::greenUpRedDown); },
         Keys::priceColorStyle, u"greenUpRedDown"_s},
        {"US in the total", [](PreferencesModel &m) { m.setIncludeUSInReturn(false); }, Keys::includeUSInReturn, u"false"_s},
        {"news source", [](PreferencesModel &m) { m.toggleNewsProvider(NewsProvider::eastMoney); }, Keys::newsProviders,
         u"eastMoney,clsTelegraph,jin10Flash"_s},
        {"holdings only", [](PreferencesModel &m) { m.setNewsHoldingsOnly(true); }, Keys::newsHoldingsOnly, u"true"_s},
        {"interval", [](PreferencesModel &m) { m.chooseNotificationInterval(4); }, Keys::newsPushInterval, u"15"_s},
        {"broadcast off", [](PreferencesModel &m) { m.setLiveBroadcastEnabled(false); }, Keys::liveBroadcastEnabled, u"false"_s},
        {"returns spoken", [](PreferencesModel &m) { m.setBroadcastReturnsEnabled(true); }, Keys::broadcastReturnsEnabled, u"true"_s},
        {"broadcast scope", [](PreferencesModel &m) { m.chooseBroadcastNewsScope(BroadcastNewsScope::allJin10); },
         Keys::broadcastNewsScope, u"allJin10"_s},
        {"speakers too", [](PreferencesModel &m) { m.setBroadcastHeadphonesOnly(false); }, Keys::broadcastHeadphonesOnly, u"false"_s},
        {"animation off", [](PreferencesModel &m) { m.setReturnAnimationEnabled(false); }, Keys::returnAnimationEnabled, u"false"_s},
        {"60 s window", [](PreferencesModel &m) { m.chooseReturnAnimationInterval(1); }, Keys::returnAnimationInterval, u"60"_s},
        {"bubble off", [](PreferencesModel &m) { m.setReturnChangeBubbleEnabled(false); }, Keys::returnChangeBubbleEnabled, u"false"_s},
        {"bubble market", [](PreferencesModel &m) { m.chooseReturnBubbleMarket(ReturnBubbleMarket::unitedStates); },
         Keys::returnBubbleMarket, u"unitedStates"_s},
        {"quick buttons", [](PreferencesModel &m) { m.setCompactToolbarAlwaysVisible(true); },
         Keys::compactToolbarAlwaysVisible, u"true"_s},
    };
    // No event loop runs between the change and the read, so a control that delayed its write
    // would fail here.
    for (const auto &c : cases) {
        c.change(model);
        EXPECT_EQ(stored(c.key), c.stored) << c.what;
    }
}

TEST_F(PreferencesModelTest, theQuickButtonSwitchWritesItsOwnSettingAndNoStorePreference)
{
    model.setCompactToolbarAlwaysVisible(true);
    EXPECT_EQ(stored(Keys::compactToolbarAlwaysVisible), u"true"_s);
    EXPECT_TRUE(viewSettings.compactToolbarAlwaysVisible());
    // The switch belongs to ViewSettings. If its key were also among the store's preferences, this
    // loop would find "true" there; a write that saved unrelated defaults along with it would show
    // up too.
    for (const PreferenceBase *preference : store.preferences().all())
        EXPECT_EQ(stored(preference->key()), QString()) << QString(preference->key().name).toStdString();
}

TEST_F(PreferencesModelTest, theLastNewsSourceCannotBeSwitchedOff)
{
    // The defaults are two sources, so the first toggle leaves jin10Flash alone. That is asserted,
    // since the second toggle tests the refusal only if one source is left.
    model.toggleNewsProvider(NewsProvider::clsTelegraph);
    ASSERT_EQ(stored(Keys::newsProviders), u"jin10Flash"_s);
    model.toggleNewsProvider(NewsProvider::jin10Flash);
    EXPECT_EQ(store.preferences().newsProviders(), std::set{NewsProvider::jin10Flash});
    const Pages::NewsPage page = model.newsPage();
    // Chips keep their fixed order with unselected sources included, so 金十数据 stays at position 2
    // although it is the single one selected.
    EXPECT_EQ(page.chips[2].tooltip, u"至少保留一个新闻源"_s);
    EXPECT_EQ(page.providerDescription, u"只读取金十数据公开快讯并跳转金十详情页；公开发行前请确认内容授权。"_s);
}

TEST_F(PreferencesModelTest, theReturnDisplayChoiceFollowsTheHoldings)
{
    // The list is held by value, so held[1].id can still be used after the store has removed that
    // position.
    const QList<Position> held = store.holdings().positions();
    // Position 1 is chosen below, so the holdings a new store starts with must number at least
    // two.
    ASSERT_GE(held.size(), 2);
    model.chooseReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    Pages::MarketPage page = model.marketPage();
    EXPECT_EQ(page.displayMode, ReturnDisplayMode::selectedPosition);
    EXPECT_TRUE(page.showsPositionPicker);
    // No holding has been chosen yet, and the page falls back to the first.
    EXPECT_EQ(page.selectedPositionIndex, 0);
    EXPECT_EQ(page.explanation, u"宠物数字、情绪动画和涨跌气泡只使用所选个股的今日涨跌幅。"_s);

    model.chooseReturnDisplayPosition(held[1].id);
    EXPECT_EQ(model.marketPage().selectedPositionIndex, 1);
    EXPECT_EQ(stored(Keys::returnDisplayPositionID), Identifiers::uuidText(held[1].id));

    // The chosen holding is deleted elsewhere: back to the total, picker gone.
    store.removePosition(held[1].id);
    page = model.marketPage();
    EXPECT_EQ(page.displayMode, ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(page.showsPositionPicker);

    // Without holdings the choice of one cannot stand.
    // A copy: each removal replaces the store's list.
    const QList<Position> remaining = store.holdings().positions();
    for (const Position &position : remaining)
        store.removePosition(position.id);
    // The request is refused, not kept for later: the mode stays on the total, so the picker's
    // note about missing holdings is not shown either.
    model.chooseReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    page = model.marketPage();
    EXPECT_EQ(page.displayMode, ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(page.showsNoPositionsNote);
    EXPECT_EQ(page.explanation, u"宠物数字、情绪动画和涨跌气泡使用全部持仓的加权收益率。"_s);
}

// The output is watched while two conditions hold together: the window is shown and its category
// is news. The steps below change one at a time, and the counter must follow between 0 and 1.
TEST(PreferencesModelRoute, theOpenNewsPageWatchesTheOutputWhileHeadphonesOnlyIsOff)
{
    FakeClock clock;
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    // Written and committed before the store is built, so the store starts with headphones only
    // already off.
    settings.setBool(Keys::broadcastHeadphonesOnly, false);
    ASSERT_TRUE(settings.commit());
    CountingAudioRoute route;
    PetStoreServices services;
    // The factory has to be in the services before they are moved into the store. The route is
    // declared ahead of the store and outlives it, so the count can be read to the end.
    services.makeAudioOutputMonitor = route.factory();
    PetStore store(settings, std::move(services));
    ViewSettings viewSettings(settings);
    // Held by pointer so that the model can be destroyed while the store and the counter live on.
    auto model = std::make_unique<PreferencesModel>(store, viewSettings);
    EXPECT_EQ(route.watching, 0);

    model->setShown(true);
    EXPECT_EQ(route.watching, 0) << "the market page shows no output";
    model->selectCategory(PreferencesCategory::news);
    EXPECT_EQ(route.watching, 1);
    EXPECT_EQ(model->newsPage().outputStatusText, u"耳机 · 始终播放"_s);
    model->setShown(false);
    EXPECT_EQ(route.watching, 0);
    // Once the watch ends, the last known output is no longer shown; the status returns to
    // detecting.
    EXPECT_EQ(model->newsPage().outputStatusText, u"正在检测声音输出… · 始终播放"_s);
    // The category survives hiding, so showing the window again resumes the watch without another
    // selection.
    model->setShown(true);
    EXPECT_EQ(route.watching, 1);
    model->selectCategory(PreferencesCategory::pet);
    EXPECT_EQ(route.watching, 0);
    model->selectCategory(PreferencesCategory::news);
    // The model goes while it is still watching, without setShown(false) first, so its destruction
    // alone has to release the watch.
    model.reset();
    EXPECT_EQ(route.watching, 0) << "a window that goes lets go";
}

TEST(PreferencesModelRoute, theNewsPageSaysWhenSpeechIsNotInstalled)
{
    FakeClock clock;
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    ViewSettings viewSettings(settings);
    {
        // The scope ends the first store before a second one is opened on the same settings. With
        // default services the note stays empty, which proves that the text below comes from the
        // replaced speaker.
        PetStore store(settings);
        EXPECT_EQ(PreferencesModel(store, viewSettings).newsPage().speechMissingNote, QString());
    }
    PetStoreServices services;
    services.speaker = std::make_unique<AbsentSpeech>();
    PetStore store(settings, std::move(services));
    EXPECT_EQ(PreferencesModel(store, viewSettings).newsPage().speechMissingNote, u"语音组件未安装，无法播报"_s);
}
