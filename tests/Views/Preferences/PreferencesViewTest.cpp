#include "MainView/PreferencesModel.h"
#include "Views/Preferences/PreferenceCards.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferencesView.h"

#include "MainView/MainViewTestSupport.h"
#include "PreferencesTestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class PreferencesViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        view = std::make_unique<PreferencesView>(store, viewSettings);
        view->resize(820, 680);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void choose(PreferencesCategory category)
    {
        PreferencesTest::press(view->sidebarRow(category));
        ASSERT_EQ(view->model().selectedCategory(), category);
    }

    QWidget *page() const { return view->page(view->model().selectedCategory()); }

    std::unique_ptr<PreferencesView> view;
};

} // namespace

TEST_F(PreferencesViewTest, everyPageRendersWithItsOwnCardsAndOnlyThatPageShows)
{
    const struct {
        PreferencesCategory category;
        QStringList cards;
    } pages[] = {
        {PreferencesCategory::market, {u"收益显示"_s, u"美股夜盘行情"_s}},
        {PreferencesCategory::news, {u"推送通知"_s, u"实时资讯播报"_s}},
        {PreferencesCategory::pet, {u"桌面快捷按钮"_s, u"收益动画"_s, u"头顶涨跌气泡"_s}},
        {PreferencesCategory::privacy, {u"本机数据"_s, u"匿名统计与第三方说明"_s}},
    };
    for (const auto &c : pages) {
        choose(c.category);
        QStringList shown;
        for (const SectionCard *card : page()->findChildren<SectionCard *>())
            shown.append(card->accessibleName());
        EXPECT_EQ(shown, c.cards);
        for (PreferencesCategory other : Enum::allCases<PreferencesCategory>())
            EXPECT_EQ(view->page(other)->isVisible(), other == c.category);
        const QImage image = PreferencesTest::render(view.get(), u"preferences-"_s + Enum::rawValue(c.category));
        // The window is dark everywhere: the bottom of the content column is the gradient, not a light default.
        EXPECT_LT(QColor(image.pixel(image.width() - 30, image.height() - 12)).lightness(), 40);
    }
}

TEST_F(PreferencesViewTest, theWindowCannotShrinkBelowItsMinimumAndItsHeaderScrollsWithThePage)
{
    EXPECT_EQ(view->minimumSize(), QSize(680, 500));
    view->resize(600, 400);
    EXPECT_EQ(view->size(), QSize(680, 500));
    choose(PreferencesCategory::news);
    // The news page is taller than the window: the column scrolls, the sidebar does not.
    QScrollArea *scroll = view->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroll->isAncestorOf(view->sidebarRow(PreferencesCategory::market)));
}
