/*
 * Drives the index search from keystroke to displayed rows, with a fake clock for the typing pause
 * and a fake HTTP service for the replies. A test types through IndexSearch, moves the clock with
 * settle(), and reads the store's results as rows from IndexSettingsSheet::sections(). The
 * requests the service recorded show how often, and with what text, the network was asked.
 */
#include "ViewModels/Preferences/IndexSettingsSheet.h"

#include "Foundation/Endpoints.h"

#include "ViewModels/MainViewTestSupport.h"
#include "fakes/FakeHttpService.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;

namespace {

class IndexSettingsSheetTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // The wildcard sends every service to the fake one, and Analytics gets an empty address of
        // its own so that its traffic does not land there.
        Endpoints::setOverrides({{u"*"_s, service.baseUrl()}, {QString(Endpoints::Service::Analytics), QUrl()}});
        service.on(u"/s3/"_s, Reply::text(TestEnvironment::dataFile(u"stockSearch/index-hits.txt"_s)));
    }

    // Lets the clock and the network run until the store's search is over.
    void settle(std::chrono::milliseconds advance)
    {
        clock.advance(advance);
        // The clock is fake but the local HTTP exchange takes real time, hence the wait of up to 3
        // s. The events processed afterwards deliver what the finished search has queued.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store.market().isSearchingStocks(); }, 3000));
        QCoreApplication::processEvents();
    }

    QList<QString> targets() const
    {
        QList<QString> out;
        for (const auto &request : service.requests(u"/s3/"_s))
            out.append(QString::fromLatin1(request.target));
        return out;
    }

    FakeHttpService service;
    IndexSearch search{store.market()};
};

QStringList symbols(const QList<IndexSettingsSheet::Row> &rows)
{
    // Folding the mark into the text lets one list comparison cover order, symbol and watched
    // state.
    QStringList out;
    for (const auto &row : rows)
        out.append(row.index.symbol + (row.watched ? u"✓"_s : QString()));
    return out;
}

} // namespace

TEST_F(IndexSettingsSheetTest, keystrokesCloserThanThePauseSendOneRequestForTheTrimmedText)
{
    // Each keystroke restarts the 300 ms pause. 897 ms pass in total, yet no request goes out
    // until one more millisecond completes the pause after the last text.
    for (const QString &text : {u"上"_s, u"上证"_s, u" 上证 "_s}) {
        search.runSearch(text);
        clock.advance(299ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(targets().isEmpty());
    settle(1ms);
    EXPECT_EQ(targets(), QList<QString>{u"/s3/?q=%E4%B8%8A%E8%AF%81&t=all"_s});
    // The index bar keeps the service's indices; holdings never see them.
    EXPECT_EQ(symbols(IndexSettingsSheet::sections(store.market()).searchHits),
              (QStringList{u"sh000001✓"_s, u"usDJI"_s, u"hkHSI"_s, u"sh510300"_s}));
    // A direct store search replaces the results that sections() reads, this time without the
    // indices.
    QCoro::waitFor(store.market().searchStocks(u"上证"_s));
    EXPECT_EQ(symbols(IndexSettingsSheet::sections(store.market()).searchHits), QStringList{u"sh510300"_s});
}

TEST_F(IndexSettingsSheetTest, blankTextClearsAtOnceAndAWithdrawnKeystrokeSendsNothing)
{
    search.runSearch(u"恒生"_s);
    settle(300ms);
    ASSERT_EQ(service.count(u"/s3/"_s), 1);
    ASSERT_FALSE(store.market().stockSearchResults().isEmpty());

    search.runSearch(u" \n "_s);
    EXPECT_TRUE(store.market().stockSearchResults().isEmpty()) << "cleared without waiting";
    search.runSearch(u"道"_s);
    clock.advance(100ms);
    search.runSearch(QString());
    // A second is well past the pause, so a keystroke that was still pending would have raised the
    // count to 2.
    settle(1s);
    EXPECT_EQ(service.count(u"/s3/"_s), 1);
    EXPECT_TRUE(store.market().stockSearchResults().isEmpty());
}

TEST_F(IndexSettingsSheetTest, aSearchStillWaitingEndsWithTheSheet)
{
    auto sheetSearch = std::make_unique<IndexSearch>(store.market());
    sheetSearch->runSearch(u"恒生"_s);
    // Destroying the search inside the pause must cancel it; the store lives on, so a late request
    // would still be counted.
    sheetSearch.reset();
    settle(1s);
    EXPECT_EQ(service.count(u"/s3/"_s), 0);
}

TEST_F(IndexSettingsSheetTest, everyRowOfAnIndexShowsTheSameMark)
{
    // This replaces the default watch list, which is why sh000001 carries no tick further down
    // although it had one in the first search test.
    store.market().setWatchIndices({{u"hkHSI"_s, u"恒生指数"_s}});
    search.runSearch(u"恒生"_s);
    settle(300ms);
    const IndexSettingsSheet::Sections sections = IndexSettingsSheet::sections(store.market());
    EXPECT_EQ(sections.selectedHeader, u"已选 · 1（点勾去除）"_s);
    EXPECT_EQ(symbols(sections.selected), QStringList{u"hkHSI✓"_s});
    EXPECT_TRUE(symbols(sections.searchHits).contains(u"hkHSI✓"_s));
    ASSERT_EQ(sections.catalogue.size(), 4);
    EXPECT_EQ(sections.catalogue[2].title, u"港股"_s);
    EXPECT_EQ(symbols(sections.catalogue[2].rows), (QStringList{u"hkHSI✓"_s, u"hkHSTECH"_s}));
    EXPECT_EQ(symbols(sections.catalogue[0].rows).first(), u"sh000001"_s);

    store.market().setWatchIndices({});
    EXPECT_EQ(IndexSettingsSheet::sections(store.market()).selectedHeader, u"已选 · 0（点勾去除）"_s);
    EXPECT_EQ(IndexSettingsSheet::emptyNote(), u"暂无，勾选下方指数或搜索添加"_s);
}
