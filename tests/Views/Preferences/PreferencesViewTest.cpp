/*
 * Opens the whole settings window on a real store and checks what each page shows, writes and
 * tells assistive technology. Most tests pick a page through its sidebar row, find the controls by
 * type and accessible name, operate them as a user would, and then read the store, the settings or
 * the drawn pixels. Control lookups by position depend on the order of the controls on the page,
 * so a name or count check often stands beside them. The sound test at the end builds its own
 * store, because its audio and speech services must be handed over at construction.
 */
#include "ViewModels/Preferences/PreferencesModel.h"
#include "Views/Preferences/PreferenceCards.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferencesView.h"

#include "ViewModels/MainViewTestSupport.h"
#include "PreferencesTestSupport.h"
#include "fakes/FakeSoundSystem.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The store, its settings and the view settings come from the base fixture. This class adds a
// window that is already on screen, which the visibility and focus checks need.
class PreferencesViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        view = std::make_unique<PreferencesView>(store, viewSettings);
        view->resize(820, 680);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Goes through the sidebar's accessible action instead of setting the model, so each page
    // change also tests the row. A failed assertion here leaves this helper but does not stop the
    // calling test.
    void choose(PreferencesCategory category)
    {
        PreferencesTest::press(view->sidebarRow(category));
        ASSERT_EQ(view->model().selectedCategory(), category);
    }

    // Looks up the selected page on each call, so a pointer kept from before choose() still refers
    // to the earlier page.
    QWidget *page() const { return view->page(view->model().selectedCategory()); }

    std::unique_ptr<PreferencesView> view;
};

} // namespace

TEST_F(PreferencesViewTest, everyPageRendersWithItsOwnCardsAndOnlyThatPageShows)
{
    // The card names are compared as an ordered list, so a card that is added, removed or moved on
    // a page fails the test.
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
        // Pages that are not selected stay in the widget tree and are merely hidden, which is why
        // page() can be asked for each of them.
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
    // Asking for 600 x 400 gives 680 x 500, as Qt raises a resize to the widget's minimum size.
    EXPECT_EQ(view->size(), QSize(680, 500));
    choose(PreferencesCategory::news);
    // The news page is taller than the window: the column scrolls, the sidebar does not.
    QScrollArea *scroll = view->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroll->isAncestorOf(view->sidebarRow(PreferencesCategory::market)));
}

TEST_F(PreferencesViewTest, switchingTheColourStyleRecoloursTheWholeWindowAtOnce)
{
    const QColor red = PriceColors::gainColor(PriceColorStyle::redUpGreenDown);
    const QColor green = PriceColors::gainColor(PriceColorStyle::greenUpRedDown);
    // Collects the tints of the switches on all pages, hidden ones included. A set with one colour
    // therefore proves that they all agree.
    const auto switchTints = [&] {
        QSet<QRgb> tints;
        for (const PreferenceSwitch *toggle : view->findChildren<PreferenceSwitch *>())
            tints.insert(toggle->tint().rgb());
        return tints;
    };
    EXPECT_EQ(switchTints(), QSet<QRgb>{red.rgb()});
    // No page is chosen first, since the window opens on the one with this picker. The name check
    // below catches a change in the order of the pickers.
    auto *styles = page()->findChildren<SegmentedPicker *>().at(1);
    ASSERT_EQ(styles->accessibleName(), u"涨跌颜色"_s);
    PreferencesTest::press(styles->option(1));
    EXPECT_EQ(store.preferences().priceColorStyle(), PriceColorStyle::greenUpRedDown);
    // A second Settings object reads the same file, so the choice must have been written out and
    // not just held by the store.
    EXPECT_EQ(Settings(settings.filePath()).readString(SettingsKeys::priceColorStyle), u"greenUpRedDown"_s);
    EXPECT_EQ(switchTints(), QSet<QRgb>{green.rgb()});
    QColor highlight = green;
    highlight.setAlphaF(0.78f);
    EXPECT_EQ(view->sidebarRow(PreferencesCategory::market)->look().fill, highlight);
    // The gain legend comes first and the loss legend second. Both must follow the new style, not
    // just the switches.
    const QList<ColorLegend *> legends = page()->findChildren<ColorLegend *>();
    ASSERT_EQ(legends.size(), 2);
    EXPECT_EQ(legends[0]->colour(), green);
    EXPECT_EQ(legends[1]->colour(), PriceColors::lossColor(PriceColorStyle::greenUpRedDown));
    // The switch draws its tint where it is on.
    PreferenceSwitch *includeUS = page()->findChildren<PreferenceSwitch *>().first();
    const QImage drawn = includeUS->grab().toImage();
    // Six pixels in from the left at half height lies on the coloured part of a switch that is on.
    EXPECT_EQ(QColor(drawn.pixel(6, drawn.height() / 2)).rgb(), green.rgb());
}

TEST_F(PreferencesViewTest, controlsOnEachPageWriteTheStoreAsTheUserUsesThem)
{
    choose(PreferencesCategory::news);
    auto *interval = page()->findChild<QComboBox *>();
    ASSERT_EQ(interval->accessibleName(), u"系统通知间隔"_s);
    EXPECT_EQ(interval->count(), 7);
    EXPECT_EQ(interval->itemText(1), u"每 1 分钟最多发 1 条"_s);
    // On Linux a menu reads its choice as its name; the caption above labels it.
    const auto labels = QAccessible::queryAccessibleInterface(interval)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), u"系统通知间隔"_s);
    // The key press needs the focus. Down moves the closed menu from its first entry to the
    // second, which stands for one minute.
    interval->setFocus();
    QTest::keyClick(interval, Qt::Key_Down);
    EXPECT_EQ(store.preferences().newsPushIntervalMinutes(), 1);
    // The only selected source stays selected.
    QList<FlatButton *> chips;
    // The page has other flat buttons too. Being checkable is what tells the source chips apart.
    for (FlatButton *button : page()->findChildren<FlatButton *>()) {
        if (button->isCheckable())
            chips.append(button);
    }
    ASSERT_EQ(chips.size(), 4);
    // Turning this chip off leaves jin10Flash as the one selected source, which sets up the
    // refusal that follows.
    PreferencesTest::press(chips[1]);
    EXPECT_EQ(store.preferences().newsProviders(), std::set{NewsProvider::jin10Flash});
    // press() expects a toggled signal even here: the chip does toggle, and is then set back to
    // checked because no source would be left.
    PreferencesTest::press(chips[2]);
    EXPECT_EQ(store.preferences().newsProviders(), std::set{NewsProvider::jin10Flash});
    EXPECT_TRUE(chips[2]->isChecked()) << "the refused press snaps back";
    EXPECT_EQ(chips[2]->toolTip(), u"至少保留一个新闻源"_s);

    choose(PreferencesCategory::pet);
    auto *quickButtons = page()->findChildren<PreferenceSwitch *>().first();
    ASSERT_EQ(quickButtons->accessibleName(), u"固定显示快捷按钮"_s);
    // A real mouse click this time, so the switch is tested by pointer as well as by accessible
    // action.
    QTest::mouseClick(quickButtons, Qt::LeftButton);
    EXPECT_TRUE(viewSettings.compactToolbarAlwaysVisible());
    auto *market = page()->findChildren<SegmentedPicker *>().last();
    PreferencesTest::press(market->option(1));
    EXPECT_EQ(store.preferences().returnBubbleMarket(), ReturnBubbleMarket::unitedStates);
}

TEST_F(PreferencesViewTest, aSidebarRowIsRingedOnlyWhenTheKeyboardBroughtTheFocus)
{
    // In 8-bit terms this is about (107, 163, 255). A pixel counts when each channel is within 30
    // of that, which lets blended edges in, and more than 20 such pixels make a ring.
    const QColor ring = QColor::fromRgbF(0.42f, 0.64f, 1.0f);
    const auto ringed = [&](QWidget *row) {
        const QImage image = row->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - ring.red()) < 30 && std::abs(c.green() - ring.green()) < 30
                     && std::abs(c.blue() - ring.blue()) < 30;
            }
        return n > 20;
    };
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    FlatButton *market = view->sidebarRow(PreferencesCategory::market);
    FlatButton *news = view->sidebarRow(PreferencesCategory::news);
    // Clicking away and back makes sure that the focus on the market row came from the mouse and
    // not from the window opening.
    QTest::mouseClick(market, Qt::LeftButton);
    QTest::mouseClick(news, Qt::LeftButton);
    QTest::mouseClick(market, Qt::LeftButton);
    ASSERT_TRUE(market->hasFocus());
    EXPECT_FALSE(ringed(market)) << "a click gives focus without a ring";
    // Tab moves on and Backtab returns, so the same row now gets its focus from the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(market->hasFocus());
    EXPECT_TRUE(ringed(market)) << "the keyboard's focus is ringed";
}

TEST_F(PreferencesViewTest, everyControlIsNamedForScreenReaders)
{
    for (PreferencesCategory category : Enum::allCases<PreferencesCategory>()) {
        choose(category);
        for (QWidget *widget : view->findChildren<QWidget *>()) {
            // Hidden widgets are skipped, so controls on other pages are checked when the outer
            // loop reaches their own page.
            if (!widget->isVisible() || !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << Enum::rawValue(category).toStdString() << ": " << widget->metaObject()->className();
        }
    }
    choose(PreferencesCategory::news);
    const QAccessibleInterface *row = QAccessible::queryAccessibleInterface(view->sidebarRow(PreferencesCategory::news));
    EXPECT_EQ(row->text(QAccessible::Description), u"新闻、通知与语音播报"_s);
    // The rows report themselves as radio buttons, with the chosen one checked, because one page
    // is selected at a time.
    EXPECT_EQ(row->role(), QAccessible::RadioButton);
    EXPECT_TRUE(row->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.get())->role(), QAccessible::Window);
}

TEST(PreferencesViewSound, theShownNewsPageWatchesTheOutputAndSaysSpeechIsMissing)
{
    FakeClock clock;
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    // Stored and committed before the store is built. It leads to the "always play" wording
    // expected below.
    settings.setBool(SettingsKeys::broadcastHeadphonesOnly, false);
    ASSERT_TRUE(settings.commit());
    CountingAudioRoute route;
    PetStoreServices services;
    services.makeAudioOutputMonitor = route.factory();
    services.speaker = std::make_unique<AbsentSpeech>();
    PetStore store(settings, std::move(services));
    ViewSettings viewSettings(settings);
    PreferencesView view(store, viewSettings);
    view.resize(820, 680);
    // The page is chosen in the model while the window is still hidden. Selection alone must not
    // start watching the audio output; that waits for the page to be on screen.
    view.model().selectCategory(PreferencesCategory::news);
    EXPECT_EQ(route.watching, 0) << "not on screen yet";

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(route.watching, 1);
    QStringList shown;
    for (const QLabel *label : view.page(PreferencesCategory::news)->findChildren<QLabel *>()) {
        // Labels that exist but are hidden are left out, so the texts below are ones a user can
        // see.
        if (label->isVisible())
            shown.append(label->text());
    }
    EXPECT_TRUE(shown.contains(u"耳机 · 始终播放"_s)) << shown.join(u" | ").toStdString();
    EXPECT_TRUE(shown.contains(u"语音组件未安装，无法播报"_s)) << shown.join(u" | ").toStdString();

    // Hiding the window must give up the watch that showing it took, bringing the count back to
    // zero.
    view.hide();
    EXPECT_EQ(route.watching, 0);
}
