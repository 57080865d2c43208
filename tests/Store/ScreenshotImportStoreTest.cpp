/*
 * Follows a screenshot import from the picture file to the written holdings: reading, recognition,
 * the review of the rows, the search for their codes, and the apply or discard that ends it. A
 * fake recogniser hands out prepared answers, a fake HTTP service answers the code search, and the
 * test's clock decides when delayed ones arrive. The review's state lives in the store's holdings,
 * and a newer import, the example, a discard or the closing of the editor makes older work still
 * running write nothing. Tests therefore check what an overtaken task returns as well as the
 * message, the rows and the events. An apply matches rows to holdings by code, so rows need their
 * codes first.
 */
#include "UsageEventsSupport.h"

#include "Store/Import/ScreenshotImport.h"
#include "Store/Import/ScreenshotPreview.h"
#include "fakes/FakeScreenshotRecognizer.h"
#include "support/TestUnreadRows.h"
#include "support/WireAssertions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

// The path of the stock search, used both to set the service's answers and to count the requests
// made.
const QString kSearch = u"/s3/"_s;

// A row as recognition gives it when the page shows no code: a name and two figures, with the
// symbol unset.
Position recognised(const QString &name, double value, double change)
{
    return holding(name, std::nullopt, value, change);
}

QImage screenshotImage()
{
    QImage image(40, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A search answer with these hits (market, code, name), each of a supported kind.
QByteArray hits(const QList<std::tuple<QString, QString, QString>> &entries)
{
    // The hit (sh, 600519, 贵州茅台) becomes the record sh~600519~贵州茅台~py~ETF, while a us hit ends in
    // GP. Records are joined by ^ inside v_hint="...", so an empty list gives an empty pair of
    // quotes.
    QStringList records;
    for (const auto &[market, code, name] : entries)
        records.append(market + u'~' + code + u'~' + name + u"~py~"_s + (market == u"us"_s ? u"GP"_s : u"ETF"_s));
    return (u"v_hint=\""_s + records.join(u'^') + u"\";"_s).toUtf8();
}

QString keywordOf(const FakeHttpService::Request &request)
{
    // Fully decoded, so that Chinese keywords compare equal to the plain text in the tests.
    return request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
}

// The request line as sent, with the keyword percent-encoded: the counterpart of keywordOf for
// checks on the wire.
QByteArray searchLine(const QString &keyword)
{
    return "GET /s3/?q=" + QUrl::toPercentEncoding(keyword) + "&t=all HTTP/1.1";
}

// Writes each row as name/code. An unset code shows as "-" while a blank one keeps its spaces, so
// the two can be told apart: 无此股/- against 双胞胎/ followed by two spaces.
QStringList namesOf(const QList<Position> &positions)
{
    QStringList out;
    for (const Position &position : positions)
        out.append(position.name + u'/' + position.symbol.value_or(u"-"_s));
    return out;
}

// Starts a store with a recogniser the test can script. Answers are queued in recognizer->answers
// before the import that consumes them, one for each recognition.
class ScreenshotImportTest : public UsageEventsStoreTest {
protected:
    PetStore &startImporting(QList<Position> held = {})
    {
        auto owned = std::make_unique<FakeScreenshotRecognizer>();
        // The raw pointer is taken before ownership moves into the store's services. It is good
        // for as long as the store lives and must not be used after m_store is reset.
        recognizer = owned.get();
        PetStoreServices services;
        services.screenshotRecognizer = std::move(owned);
        PetStore &store = startHolding(m_clock.now(), std::move(held), {}, false, std::move(services));
        return store;
    }

    Holdings &import() { return m_store->holdings(); }

    // A picture file for the import to read.
    QString screenshotFile()
    {
        const QString path = m_files.filePath(u"holdings.png"_s);
        // Written on first use and then reused, so several imports in one test read the same file.
        if (!QFileInfo::exists(path))
            screenshotImage().save(path);
        return path;
    }

    FakeScreenshotRecognizer *recognizer = nullptr;
    QTemporaryDir m_files;
};

} // namespace

// ---- Recognition ----

TEST_F(ScreenshotImportTest, recognisedRowsFillTheReviewWithAStatusAndEvents)
{
    startImporting();
    const QList<Position> rows{recognised(u"纳指ETF"_s, 14013.2, 1.34), recognised(u"中概互联网ETF"_s, 9846.2, -1.55)};
    // The delay of 2 seconds keeps the recognition open on the test's clock, so the state in
    // between can be looked at.
    recognizer->answers.push_back({{rows, std::nullopt}, 2s});
    auto running = m_store->importPositionScreenshot(screenshotFile());

    // With no read delay set, the call has already read the file when it returns and stands
    // waiting in the recognition: the picture is shown, the rows are not.
    EXPECT_TRUE(import().isRecognizingScreenshot());
    EXPECT_EQ(import().screenshotImportMessage(), u"正在本机识别持仓截图…"_s);
    EXPECT_EQ(import().screenshot(), screenshotImage());
    m_clock.advance(2s);
    QCoro::waitFor(std::move(running));
    EXPECT_FALSE(import().isRecognizingScreenshot());
    EXPECT_EQ(import().importedPositions(), rows);
    EXPECT_EQ(import().screenshotImportMessage(), u"已识别 2 条仓位，请核对后更新；原有美股会保留"_s);
    EXPECT_EQ(events(2), (QStringList{u"ocr_import_start"_s, u"ocr_import_success 2"_s}));
    // The reading weighs a value in yuan beside a price in HK$ at the program's own rates.
    ASSERT_EQ(recognizer->contexts.size(), 1);
    EXPECT_EQ(recognizer->contexts.first().rates, m_store->market().currencyRates());
    // Zero for a picture that was read whole; the test with an incomplete file sees 0.5 here.
    EXPECT_EQ(recognizer->contexts.first().decodedDown, 0);
}

TEST_F(ScreenshotImportTest, failedOrEmptyRecognitionSaysSoAndKeepsTheImage)
{
    startImporting();
    // An infinite value cannot be stored, so this row is sorted out after recognition although the
    // recogniser itself reported it as read.
    const Position unusable = recognised(u"坏行"_s, std::numeric_limits<double>::infinity(), 1);
    recognizer->answers.push_back({ScreenshotRecognition::failed(u"engine error"_s)});
    recognizer->answers.push_back({{{unusable}, std::nullopt}});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"图片识别失败，请换一张更清晰的原图"_s);
    EXPECT_TRUE(import().importedPositions().isEmpty());
    // The picture stays after a failure, so the user can still see what was tried.
    EXPECT_FALSE(import().screenshot().isNull());
    EXPECT_FALSE(import().isRecognizingScreenshot());

    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"没有识别到完整仓位：「坏行」没能读全，可在下方卡片里补全"_s)
        << "a row with an infinite value is no row, but one the page showed";
    // The two outcomes are reported apart: an engine error as a failure, a reading without usable
    // rows as empty with a count of 0.
    EXPECT_EQ(events(4), (QStringList{u"ocr_import_start"_s, u"ocr_import_failure"_s, u"ocr_import_start"_s,
                                      u"ocr_import_empty 0"_s}));
}

TEST_F(ScreenshotImportTest, rowsReadOnlyInPartAreKeptForTheReviewUntilTheImportMovesOn)
{
    startImporting();
    // One good row and one with an infinite value, beside two rows the recogniser itself gave up
    // on. The review must end with one row and three labels, the rejected row last.
    ScreenshotRecognition read{{recognised(u"港铁公司"_s, 12677.47, -4.82), recognised(u"坏行"_s, std::numeric_limits<double>::infinity(), 1)},
                               std::nullopt};
    read.unreadRows = TestUnreadRows::fromLabels({u"恒生银行"_s, u"涨跌幅 +0.44% 的一行"_s});
    recognizer->answers.push_back({read});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().importedPositions(), QList<Position>{read.positions.first()});
    // A row whose figure could never be stored is one of them too.
    EXPECT_EQ(ScreenshotImport::labels(import().unreadScreenshotRows()), (QStringList{u"恒生银行"_s, u"涨跌幅 +0.44% 的一行"_s, u"坏行"_s}));

    // Any step that replaces the review must clear the unread rows too, or notes would name rows
    // of a picture no longer shown.
    m_store->loadPositionImportExample();
    EXPECT_EQ(ScreenshotImport::labels(import().unreadScreenshotRows()), QStringList());
}

TEST_F(ScreenshotImportTest, aRecogniserThatIsNotInstalledIsNamedAsTheCause)
{
    startImporting();
    ScreenshotRecognition missing = ScreenshotRecognition::failed(u"module missing"_s);
    // The flag selects the message. The error text stays the recogniser's own and is not shown;
    // without the flag the user would be told to pick a clearer picture, which could not help.
    missing.recognizerMissing = true;
    recognizer->answers.push_back({missing});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"文字识别组件未安装，无法识别截图"_s);
    EXPECT_FALSE(import().screenshot().isNull());
    EXPECT_FALSE(import().isRecognizingScreenshot());
}

TEST_F(ScreenshotImportTest, aDamagedRecogniserIsNamedAsTheCause)
{
    startImporting();
    ScreenshotRecognition damaged = ScreenshotRecognition::failed(u"model damaged"_s);
    // As with a missing recogniser, the flag and not the error text leads to the message, here the
    // advice to install again.
    damaged.recognizerDamaged = true;
    recognizer->answers.push_back({damaged});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"文字识别组件已损坏，请重新安装"_s);
    EXPECT_FALSE(import().isRecognizingScreenshot());
}

TEST_F(ScreenshotImportTest, aRecogniserThatBrokeOffIsNamedAndThePictureStays)
{
    startImporting();
    ScreenshotRecognition aborted = ScreenshotRecognition::failed(u"ended by signal 11"_s);
    // A recogniser that broke off may work the next time, so the message asks for another try, and
    // the event is still an ordinary failure.
    aborted.recognizerAborted = true;
    recognizer->answers.push_back({aborted});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"文字识别意外中止，请重试"_s);
    EXPECT_FALSE(import().screenshot().isNull());
    EXPECT_FALSE(import().isRecognizingScreenshot());
    EXPECT_EQ(events(2), (QStringList{u"ocr_import_start"_s, u"ocr_import_failure"_s}));
}

TEST_F(ScreenshotImportTest, aPictureFarThinnerThanAnyScreenIsRefusedInWords)
{
    startImporting();
    // Replaces the reading of the file: no picture comes back, and just the last flag is set, the
    // one that leads to the message about a picture too thin to be a screenshot. The import ends
    // there and returns false.
    recognizer->reader = [](QString, CancellationToken) -> QCoro::Task<ScreenshotPicture> {
        co_return ScreenshotPicture{QImage(), false, false, false, true};
    };
    EXPECT_FALSE(QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile())));
    EXPECT_EQ(import().screenshotImportMessage(), u"这张图片过于细长，不是屏幕截图，请换一张持仓页面的截图"_s);
    EXPECT_TRUE(recognizer->images.isEmpty()) << "nothing was handed to the recogniser";
}

TEST_F(ScreenshotImportTest, theStoreKeepsASmallCopyOfThePictureAndTheRecogniserGetsItWhole)
{
    startImporting();
    // A phone page in full size. The copy kept is 160 wide, and its height follows from the
    // proportions: 2532 * 160 / 1170 is about 346.
    QImage page(1170, 2532, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString path = m_files.filePath(u"phone.png"_s);
    ASSERT_TRUE(page.save(path));
    recognizer->answers.push_back({{{recognised(u"纳指ETF"_s, 1, 1)}, std::nullopt}});
    QCoro::waitFor(m_store->importPositionScreenshot(path));
    ASSERT_EQ(recognizer->images.size(), 1);
    EXPECT_EQ(recognizer->images.first().size(), page.size());
    EXPECT_EQ(import().screenshot().size(), QSize(160, 346));
    // The small copy still knows the size of the picture it was made from, so the original
    // measures are not lost with the pixels.
    EXPECT_EQ(ScreenshotPreview::pictureSize(import().screenshot()), page.size());
}

TEST_F(ScreenshotImportTest, leavingTheEditorOrDiscardingLetsTheRecogniserGo)
{
    PetStore &store = startImporting();
    store.session().setShowingEditor(true);
    recognizer->answers.push_back({{{recognised(u"纳指ETF"_s, 1, 1)}, std::nullopt}});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(recognizer->releases, 0) << "kept while the review is open, for a second picture";
    // The discard releases the recogniser once and closing the editor releases it again, hence the
    // count of 2 below. The release does not depend on whether a review is still there.
    store.discardImportedPositions();
    EXPECT_EQ(recognizer->releases, 1);
    store.session().setShowingEditor(false);
    EXPECT_EQ(recognizer->releases, 2);
}

TEST_F(ScreenshotImportTest, withoutARecogniserAnImportFails)
{
    // Starts the store without the fixture's services. recognizer stays null in this test, so
    // nothing here may go through it.
    startHolding(m_clock.now(), {}, {});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"图片识别失败，请换一张更清晰的原图"_s);
    EXPECT_FALSE(import().isRecognizingScreenshot());
}

TEST_F(ScreenshotImportTest, aSupersededRecognitionWritesNothing)
{
    startImporting();
    // The older import needs 3 seconds and the newer one 1, so the answers would arrive in the
    // reverse order of the calls. That is the case in which an unchecked late answer would
    // overwrite the newer rows.
    recognizer->answers.push_back({{{recognised(u"旧图"_s, 1, 1)}, std::nullopt}, 3s});
    recognizer->answers.push_back({{{recognised(u"新图"_s, 2, 2)}, std::nullopt}, 1s});
    auto first = m_store->importPositionScreenshot(screenshotFile());
    auto second = m_store->importPositionScreenshot(screenshotFile());
    m_clock.advance(1s);
    EXPECT_TRUE(QCoro::waitFor(std::move(second))) << "the current import ran to its end";
    EXPECT_EQ(namesOf(import().importedPositions()), QStringList{u"新图/-"_s});
    // Now at 3 seconds the older recognition would deliver. It has to notice that it was overtaken
    // and leave rows and message as they are.
    m_clock.advance(2s);
    EXPECT_FALSE(QCoro::waitFor(std::move(first))) << "the older one says it was superseded";
    EXPECT_EQ(namesOf(import().importedPositions()), QStringList{u"新图/-"_s});
    EXPECT_EQ(import().screenshotImportMessage(), u"已识别 1 条仓位，请核对后更新；原有美股会保留"_s);

    // A discard while recognising lowers the flag; the late rows never arrive.
    recognizer->answers.push_back({{{recognised(u"丢弃"_s, 3, 3)}, std::nullopt}, 1s});
    auto third = m_store->importPositionScreenshot(screenshotFile());
    // The flag must fall with the discard itself; the recognition still has a second to run, and
    // its end may no longer touch the review.
    m_store->discardImportedPositions();
    EXPECT_FALSE(import().isRecognizingScreenshot());
    m_clock.advance(1s);
    QCoro::waitFor(std::move(third));
    EXPECT_TRUE(import().importedPositions().isEmpty());
    EXPECT_TRUE(import().screenshot().isNull());
    EXPECT_FALSE(import().screenshotImportMessage());
}

// One review, one picture: a file that gives none ends the review of the last one, as a new picture would.
TEST_F(ScreenshotImportTest, aFileThatGivesNoPictureEndsTheReviewUnderWayAndSaysWhy)
{
    const Position held = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    startImporting({held});
    Position row = recognised(u"纳指ETF"_s, 14013.2, 1.34);
    row.symbol = u"sz159941"_s;
    ScreenshotRecognition read{{row}, std::nullopt};
    // The unread row names a bank that is not held, so it keeps nothing when the review is applied
    // at the end.
    read.unreadRows = TestUnreadRows::fromLabels({u"招商银行"_s});
    recognizer->answers.push_back({read});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    ASSERT_EQ(import().importedPositions().size(), 1);
    // The number of the review on screen. An apply carries it so that the rows written are those
    // the user was looking at.
    const quint64 shown = m_store->importReview();

    // Named like a picture but holding plain text, so the failure comes from the contents and not
    // from the file's name.
    QFile text(m_files.filePath(u"notes.png"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
    text.close();
    EXPECT_FALSE(QCoro::waitFor(m_store->importPositionScreenshot(text.fileName())));
    EXPECT_EQ(import().screenshotImportMessage(), u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
    EXPECT_TRUE(import().importedPositions().isEmpty()) << "the earlier picture's rows went with it";
    EXPECT_TRUE(import().unreadScreenshotRows().isEmpty());
    EXPECT_TRUE(import().screenshot().isNull());
    EXPECT_FALSE(import().isReadingScreenshot());
    // Even an import that yields no picture begins a new review number. Otherwise an apply asked
    // for before it would still count as current.
    EXPECT_NE(m_store->importReview(), shown);

    // An apply the user asked of the review that was shown writes nothing, now or once another is in.
    m_store->applyImportedPositionsPreservingUS(shown);
    EXPECT_EQ(import().positions(), QList<Position>{held});
    recognizer->answers.push_back({read});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    ASSERT_EQ(import().importedPositions().size(), 1);
    // There is a review with rows again, and with equal ones, but the number is the old one, so
    // the apply must not take them.
    m_store->applyImportedPositionsPreservingUS(shown);
    EXPECT_EQ(import().positions(), QList<Position>{held}) << "another picture's rows are not the ones asked for";
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), QList<Position>{held});
    // With the current number the row is written. 中信证券 is not in the picture and is not a US
    // holding, so it goes.
    m_store->applyImportedPositionsPreservingUS(m_store->importReview());
    EXPECT_EQ(namesOf(import().positions()), QStringList{u"纳指ETF/sz159941"_s}) << "the review shown applies";
    EXPECT_EQ(events(5), (QStringList{u"ocr_import_start"_s, u"ocr_import_success 1"_s, u"ocr_import_start"_s,
                                      u"ocr_import_success 1"_s, u"ocr_import_apply 1"_s}))
        << "no import began for the file without a picture, and one apply was made";
}

// While another file is read the review shown stays, but nothing of it is applied.
TEST_F(ScreenshotImportTest, nothingIsAppliedWhileAnotherFileIsRead)
{
    startImporting();
    Position row = recognised(u"纳指ETF"_s, 14013.2, 1.34);
    row.symbol = u"sz159941"_s;
    import().setImportedPositions({row});
    // Keeps the file reading open for 2 seconds, so the apply below meets a review that is still
    // shown but about to be replaced.
    recognizer->readDelay = 2s;
    recognizer->answers.push_back({{{}, std::nullopt}});
    auto reading = m_store->importPositionScreenshot(screenshotFile());
    ASSERT_TRUE(import().isReadingScreenshot());
    // Made without a review number, so it is the reading under way that stops it and not a number
    // out of date.
    m_store->applyImportedPositionsPreservingUS();
    EXPECT_TRUE(import().positions().isEmpty());
    // Lets the reading finish, so that no task is left waiting when the test ends.
    m_clock.advance(2s);
    QCoro::waitFor(std::move(reading));
}

TEST_F(ScreenshotImportTest, aPictureWhoseFileEndedEarlySaysSoWithItsRowsOrInTheirPlace)
{
    const Position held = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    startImporting({held});
    recognizer->readsIncomplete = true;
    Position row = recognised(u"纳指ETF"_s, 14013.2, 1.34);
    row.symbol = u"sz159941"_s;
    // Three imports follow, each taking one answer: two that find a row and one that finds none.
    recognizer->answers.push_back({{{row}, std::nullopt}});
    recognizer->answers.push_back({{{row}, std::nullopt}});
    recognizer->answers.push_back({{{}, std::nullopt}});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_TRUE(import().screenshotIsIncomplete());
    EXPECT_EQ(import().importedPositions().size(), 1);
    // Where the file's data ended goes to the reading: nothing under it is a whole row.
    ASSERT_FALSE(recognizer->contexts.isEmpty());
    EXPECT_DOUBLE_EQ(recognizer->contexts.last().decodedDown, 0.5);
    // The part of the picture that was lost may have shown it.
    m_store->applyImportedPositionsPreservingUS();
    // 中信证券 is held but not among the rows. In a whole picture that would remove it; with a part
    // missing, its absence proves nothing and it stays after the row from the picture.
    EXPECT_EQ(namesOf(import().positions()), (QStringList{u"纳指ETF/sz159941"_s, u"中信证券/sh600030"_s}));
    EXPECT_FALSE(import().screenshotIsIncomplete()) << "the import moved on";

    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));

    // With no row to show, the message has to name the incomplete file as the cause instead of
    // calling the page empty.
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(), u"图片不完整（文件没有传完），请换一张完整的原图"_s);
    m_store->discardImportedPositions();
    EXPECT_FALSE(import().screenshotIsIncomplete());
}

// A reading without holdings is not a failure. The rows that were seen are named in the message,
// joined by 、, so the user knows what to complete by hand.
TEST_F(ScreenshotImportTest, aPageThatReadsNoHoldingNamesTheRowsItSaw)
{
    startImporting();
    ScreenshotRecognition read{{}, std::nullopt};
    read.unreadRows = TestUnreadRows::fromLabels({u"招商银行"_s, u"涨跌幅 +0.44% 的一行"_s});
    recognizer->answers.push_back({read});
    QCoro::waitFor(m_store->importPositionScreenshot(screenshotFile()));
    EXPECT_EQ(import().screenshotImportMessage(),
              u"没有识别到完整仓位：「招商银行、涨跌幅 +0.44% 的一行」没能读全，可在下方卡片里补全"_s);
    EXPECT_EQ(events(2), (QStringList{u"ocr_import_start"_s, u"ocr_import_empty 0"_s}));
}

TEST_F(ScreenshotImportTest, leavingTheEditorStopsTheReadingAndTheRecognitionAtOnce)
{
    PetStore &store = startImporting();
    store.session().setShowingEditor(true);
    recognizer->answers.push_back({{{recognised(u"纳指ETF"_s, 1, 1)}, std::nullopt}, 5s});
    auto recognising = store.importPositionScreenshot(screenshotFile());
    // Waits until the recognition itself is running, so that closing the editor stops that stage
    // and not the reading of the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return import().isRecognizingScreenshot(); }, 5000));
    store.session().setShowingEditor(false);
    EXPECT_FALSE(import().isRecognizingScreenshot());
    // The clock has not moved, so the 5 seconds of the answer cannot have passed. The task returns
    // because it was cancelled, and with false.
    EXPECT_FALSE(QCoro::waitFor(std::move(recognising)));
    EXPECT_EQ(recognizer->cancelledRecognitions, 1) << "the recognition itself was stopped, not only ignored";
    EXPECT_TRUE(import().importedPositions().isEmpty()) << "no review arrives for an editor that is gone";
    EXPECT_TRUE(import().screenshot().isNull());
    EXPECT_FALSE(import().screenshotImportMessage());

    // A file still being read is dropped; the review already there stays.
    const Position kept = recognised(u"甲"_s, 1, 1);
    import().setImportedPositions({kept});
    store.session().setShowingEditor(true);
    // The second half stops the earlier stage: the file is still being read, so the older review
    // has not been replaced yet and must survive.
    recognizer->readDelay = 5s;
    auto reading = store.importPositionScreenshot(screenshotFile());
    EXPECT_TRUE(import().isReadingScreenshot());
    store.session().setShowingEditor(false);
    EXPECT_FALSE(import().isReadingScreenshot());
    EXPECT_FALSE(QCoro::waitFor(std::move(reading)));
    EXPECT_EQ(recognizer->cancelledReads, 1);
    EXPECT_EQ(import().importedPositions(), QList<Position>{kept});
    // The single picture is the one from the first half; the cancelled reading handed nothing on.
    EXPECT_EQ(recognizer->images.size(), 1) << "nothing more was recognised";
}

TEST_F(ScreenshotImportTest, aNewerFileOrTheExampleTakesOverFromOneStillBeingRead)
{
    PetStore &store = startImporting();
    recognizer->readDelay = 2s;
    auto older = store.importPositionScreenshot(screenshotFile());
    // Applies to the newer import alone. The older one has already begun its 2-second reading and
    // is still in it when the newer one finishes.
    recognizer->readDelay = 0s;
    recognizer->answers.push_back({{{recognised(u"新图"_s, 2, 2)}, std::nullopt}});
    EXPECT_TRUE(QCoro::waitFor(store.importPositionScreenshot(screenshotFile())));
    // Returns without the clock being advanced, so the older reading was ended by the newer import
    // and did not run out its delay.
    EXPECT_FALSE(QCoro::waitFor(std::move(older)));
    EXPECT_EQ(namesOf(import().importedPositions()), QStringList{u"新图/-"_s});

    recognizer->readDelay = 2s;
    auto dropped = store.importPositionScreenshot(screenshotFile());
    // The example takes over like a newer file does: the reading ends with false and the example's
    // three rows stand.
    store.loadPositionImportExample();
    EXPECT_FALSE(QCoro::waitFor(std::move(dropped)));
    EXPECT_TRUE(import().importIsExample());
    EXPECT_EQ(import().importedPositions().size(), 3);
}

// ---- Example, apply, discard ----

TEST_F(ScreenshotImportTest, theExampleAppliedReplacesAPortfolioWithoutUSHoldings)
{
    // Shares its code with one of the example's rows, so that row must take this holding's id; 旧仓
    // matches none and goes.
    const Position held = holding(u"纳指ETF广发"_s, u"sz159941"_s, 1, 1);
    PetStore &store = startImporting({held, holding(u"旧仓"_s, u"sh600000"_s)});
    store.loadPositionImportExample();
    EXPECT_TRUE(import().screenshot().isNull());
    EXPECT_EQ(import().screenshotImportMessage(), u"这是虚构示例数据；可以体验更新流程，不会要求登录"_s);
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()),
              (QStringList{u"纳指科技ETF景顺/sz159509"_s, u"纳指ETF广发/sz159941"_s, u"中概互联网ETF/sh513050"_s}));
    EXPECT_EQ(import().positions()[1].id, held.id);
    EXPECT_EQ(import().screenshotImportMessage(), u"已用虚构示例替换旧仓位"_s) << "made-up data, said so";
    EXPECT_TRUE(import().importedPositions().isEmpty());
    EXPECT_TRUE(import().screenshot().isNull());
    EXPECT_FALSE(import().importIsExample());

    // Rows recognised after the example are the user's own.
    store.loadPositionImportExample();
    // Loaded again to set the mark that the next recognition has to clear. If it stayed, the
    // user's own rows would be announced as made-up data.
    EXPECT_TRUE(import().importIsExample());
    recognizer->answers.push_back({{{recognised(u"甲"_s, 1, 1)}, std::nullopt}, 0s});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    EXPECT_FALSE(import().importIsExample());
    QList<Position> rows = import().importedPositions();
    // A recognised row has no code yet and an apply would be refused, so one is filled in here.
    rows[0].symbol = u"sh600001"_s;
    import().setImportedPositions(rows);
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(import().screenshotImportMessage(), u"已清空旧仓位并写入截图仓位"_s);
}

// One holding for each outcome: 甲股份 matched by code, 苹果 matched through a bare ticker, 特斯拉
// unmatched but kept as a US holding, 乙股份 unmatched and removed.
TEST_F(ScreenshotImportTest, applyingKeepsUSHoldingsTheirAlertsAndSavesAtOnce)
{
    Position x = holding(u"甲股份"_s, u"sh600001"_s, 5000, 0.5);
    x.quantity = 100;
    x.costPrice = 10;
    Position aapl = holding(u"苹果"_s, u"usAAPL"_s, 2000, -1);
    aapl.quantity = 5;
    const Position tsla = holding(u"特斯拉"_s, u"usTSLA"_s, 900, 2);
    const Position gone = holding(u"乙股份"_s, u"sz000002"_s);
    PetStore &store = startImporting({x, aapl, tsla, gone});
    PriceAlerts alerts;
    for (const Position &position : {x, aapl, tsla, gone})
        alerts.insert(position.id, PriceAlertRule{position.id, 1, 2, true, std::nullopt});
    import().setPriceAlerts(alerts);

    Position rowX = recognised(u"甲股份"_s, 5200, 1.2);
    // Spaces and capitals must not keep the row from matching sh600001. Without the match the
    // holding would get a new id and lose its quantity, cost and alert.
    rowX.symbol = u" SH600001 "_s;
    Position rowY = recognised(u"丙股份"_s, 800, -0.3);
    rowY.symbol = u"sz000003"_s;
    Position rowApple = recognised(u"苹果公司"_s, 2100, 0.5);
    // A bare ticker: it is matched to the held usAAPL and written under that code.
    rowApple.symbol = u"aapl"_s;
    import().setImportedPositions({rowX, rowY, rowApple});
    store.applyImportedPositionsPreservingUS();

    // The rows come first in their own order, then the holdings that were kept.
    EXPECT_EQ(namesOf(import().positions()), (QStringList{u"甲股份/sh600001"_s, u"丙股份/sz000003"_s,
                                                          u"苹果公司/usAAPL"_s, u"特斯拉/usTSLA"_s}));
    // The row gives the value, here 5200 in place of 5000, while the id, quantity and cost price
    // come from the holding, since the screenshot row carries none of them.
    const Position &appliedX = import().positions()[0];
    EXPECT_EQ(appliedX.id, x.id);
    EXPECT_EQ(appliedX.quantity, 100.0);
    EXPECT_EQ(appliedX.costPrice, 10.0);
    EXPECT_EQ(appliedX.value, 5200);
    // 丙股份 matched no holding, so its quantity stays unset; it is not filled with zero.
    EXPECT_FALSE(import().positions()[1].quantity);
    const Position &appliedApple = import().positions()[2];
    EXPECT_EQ(appliedApple.id, aapl.id) << "the row naming a held US code takes its place";
    EXPECT_EQ(appliedApple.quantity, 5.0);
    EXPECT_EQ(appliedApple.value, 2100);
    EXPECT_EQ(appliedApple.change, 0.5);
    EXPECT_EQ(import().screenshotImportMessage(), u"已写入截图仓位，并保留 1 条美股仓位"_s) << "特斯拉 alone was kept";
    // An alert belongs to an id, so it survives with its holding. 乙股份 is gone and its alert must
    // go as well, while the new row has none.
    EXPECT_EQ(QSet<QUuid>(import().priceAlerts().keyBegin(), import().priceAlerts().keyEnd()),
              (QSet<QUuid>{x.id, aapl.id, tsla.id})) << "only the alert of the holding that went is dropped";
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), import().positions()) << "saved at once";
    EXPECT_TRUE(store.market().isLoadingMarket()) << "a refresh with trends started";
    serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}, {u"usTSLA"_s, {300, 1, 0.5}}, {u"sh600001"_s, {52, 1, 2}},
                 {u"sz000003"_s, {8, 0, 0}}});
    settle();
    // One request for the quotes of all the holdings together, but one minute trend for each of
    // the four.
    EXPECT_EQ(service.count(batchPath()), 1);
    EXPECT_EQ(service.count(kMinuteTrend), 4);
    EXPECT_EQ(events(1), QStringList{u"ocr_import_apply 3"_s});
}

TEST_F(ScreenshotImportTest, aRowWithTheBareCodeOfAHoldingReplacesItAndTheRestGo)
{
    const Position citic = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1);
    moutai.quantity = 5;
    PetStore &store = startImporting({citic, moutai});
    import().setPriceAlerts({{citic.id, PriceAlertRule{citic.id, 1, 2, true, std::nullopt}},
                             {moutai.id, PriceAlertRule{moutai.id, 1, 2, true, std::nullopt}}});
    Position row = recognised(u"贵州茅台"_s, 9100, 1.5);
    // The code without its market must match sh600519. If it did not, the same stock would be
    // written as a new holding without its 5 shares.
    row.symbol = u"600519"_s;

    import().setImportedPositions({row});
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()), QStringList{u"贵州茅台/sh600519"_s}) << "one 贵州茅台, and no 中信证券";
    EXPECT_EQ(import().positions()[0].id, moutai.id);
    EXPECT_EQ(import().positions()[0].quantity, 5.0);
    EXPECT_EQ(store.totalPositionValue(), 9100) << "counted once";
    // The alert of 中信证券 leaves with the holding, while that of 贵州茅台 stays because the id was
    // carried over.
    EXPECT_EQ(QSet<QUuid>(import().priceAlerts().keyBegin(), import().priceAlerts().keyEnd()), QSet<QUuid>{moutai.id});
    EXPECT_EQ(import().screenshotImportMessage(), u"已清空旧仓位并写入截图仓位"_s);
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), import().positions());
}

TEST_F(ScreenshotImportTest, rowsWithoutACodeBlockTheApplyAndAreNamed)
{
    const Position held = holding(u"旧仓"_s, u"sh600000"_s);
    PetStore &store = startImporting({held});
    Position blank = recognised(u"甲"_s, 1, 1);
    // A code of nothing but spaces counts as missing, like one that was not set at all.
    blank.symbol = u"   "_s;
    Position coded = recognised(u"丙"_s, 1, 1);
    coded.symbol = u"sh600519"_s;
    import().setImportedPositions({blank, coded, recognised(u"乙"_s, 1, 1)});
    store.applyImportedPositionsPreservingUS();
    // The rows without a code are named in the order of the review; 丙 has one and is left out. One
    // incomplete row is enough to stop the whole apply, so a portfolio is not written in part.
    EXPECT_EQ(import().screenshotImportMessage(), u"请先为「甲、乙」手动输入证券代码"_s);
    EXPECT_EQ(import().positions(), QList<Position>{held});
    EXPECT_EQ(import().importedPositions().size(), 3);
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), QList<Position>{held});

    import().setImportedPositions({});
    // With no rows the apply returns before it does anything, so even the message of the attempt
    // before is still there.
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(import().screenshotImportMessage(), u"请先为「甲、乙」手动输入证券代码"_s) << "no rows: nothing at all";
}

TEST_F(ScreenshotImportTest, rowsSharingAUSCodeBlockTheApplyAndNothingIsDropped)
{
    const Position held = holding(u"旧仓"_s, u"sh600000"_s);
    PetStore &store = startImporting({held});
    Position first = recognised(u"苹果公司"_s, 2100, 0.5);
    first.symbol = u"usAAPL"_s;
    Position second = recognised(u"苹果"_s, 900, 0.5);
    // usAAPL and aapl are one security once the market is added. Compared as typed they would look
    // different, and two rows would compete for one holding.
    second.symbol = u"aapl"_s;
    import().setImportedPositions({first, second});
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(import().screenshotImportMessage(), u"「苹果公司、苹果」的代码都是 usAAPL，请改正后再更新"_s);
    EXPECT_EQ(import().positions(), QList<Position>{held});
    EXPECT_EQ(import().importedPositions().size(), 2);
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), QList<Position>{held});

    // The change makes the codes differ. The message named the clash between these rows, so it has
    // to vanish with the clash, without another apply.
    store.setImportedPositionSymbol(second.id, u"usAPLE"_s);
    EXPECT_FALSE(import().screenshotImportMessage()) << "resolved: nothing left to say";
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()), (QStringList{u"苹果公司/usAAPL"_s, u"苹果/usAPLE"_s}));
}

TEST_F(ScreenshotImportTest, aStatusNamingRowsFollowsTheirEditsUntilAnotherTakesItsPlace)
{
    PetStore &store = startImporting();
    const QList<Position> rows{recognised(u"甲"_s, 1, 1), recognised(u"乙"_s, 1, 1), recognised(u"丙"_s, 1, 1),
                               recognised(u"丁"_s, 1, 1), recognised(u"戊"_s, 1, 1)};
    import().setImportedPositions(rows);
    store.applyImportedPositionsPreservingUS();
    // Beyond three rows the message names the first three and gives the total, here 5.
    EXPECT_EQ(import().screenshotImportMessage(), u"请先为「甲、乙、丙等 5 条」手动输入证券代码"_s);

    store.setImportedPositionSymbol(rows[0].id, u"sh600001"_s);
    store.setImportedPositionSymbol(rows[2].id, u"sh600003"_s);
    // Two of the five rows now have codes. The three left are few enough to be named in full, so
    // the count disappears.
    EXPECT_EQ(import().screenshotImportMessage(), u"请先为「乙、丁、戊」手动输入证券代码"_s);
    QList<Position> edited = import().importedPositions();
    // The message is put together again from the rows, so a new name shows up in it at once.
    edited[1].name = u"乙醇"_s;
    import().setImportedPositions(edited);
    EXPECT_EQ(import().screenshotImportMessage(), u"请先为「乙醇、丁、戊」手动输入证券代码"_s);
    // Rows 1, 3 and 4 are those still without a code; they get sh600002, sh600004 and sh600005, so
    // no two codes clash and the message can go.
    for (const qsizetype i : {1, 3, 4})
        store.setImportedPositionSymbol(rows[i].id, u"sh60000"_s + QString::number(i + 1));
    EXPECT_FALSE(import().screenshotImportMessage());

    // A resolution's list of rows it could not match follows the same way.
    service.on(kSearch, Reply::text(""));
    import().setImportedPositions({recognised(u"无此股"_s, 1, 1), recognised(u"也没有"_s, 1, 1)});
    // Each search answers with empty text, so neither row finds a code and both are named.
    QCoro::waitFor(store.resolveImportedPositionSymbols());
    EXPECT_EQ(import().screenshotImportMessage(), u"未能确认「无此股、也没有」的证券代码，请手动输入后再更新"_s);
    store.setImportedPositionSymbol(import().importedPositions()[0].id, u"sz000001"_s);
    EXPECT_EQ(import().screenshotImportMessage(), u"未能确认「也没有」的证券代码，请手动输入后再更新"_s);

    // Another status in its place is left alone.
    import().setScreenshotImportMessage(u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
    // This edit would have emptied the list of unmatched rows. The message shown is no longer
    // about them, so it must be neither rewritten nor cleared.
    store.setImportedPositionSymbol(import().importedPositions()[1].id, u"sz000002"_s);
    EXPECT_EQ(import().screenshotImportMessage(), u"无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"_s);
}

// ---- Code resolution ----

// A row that shows its code or ticker is looked up by it and takes the name the search gives; the name the
// screenshot showed is what notes call it, so one the code disagrees with can be named.
TEST_F(ScreenshotImportTest, theCodeAPageShowsDecidesTheRowsSecurityAndName)
{
    PetStore &store = startImporting();
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        const QString keyword = keywordOf(request);
        if (keyword == u"688389"_s)
            return Reply::text(hits({{u"sh"_s, u"688389"_s, u"普门科技"_s}}));
        // Two hits for one keyword: the one whose code equals the code asked for is taken, not the
        // neighbour 000852.
        if (keyword == u"000851"_s)
            return Reply::text(hits({{u"sz"_s, u"000851"_s, u"*ST高鸿"_s}, {u"sz"_s, u"000852"_s, u"石化机械"_s}}));
        // The search gives US codes with a suffix; AAPL.OQ has to end up as usAAPL.
        if (keyword == u"AAPL"_s)
            return Reply::text(hits({{u"us"_s, u"AAPL.OQ"_s, u"苹果"_s}}));
        if (keyword == u"贵州茅台"_s)
            return Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        // Whatever else is asked fails. A lookup by a misread name would show in the list of
        // keywords below, and 300999 stands for a code the search cannot confirm.
        return Reply::text("", 500);
    });
    const auto coded = [](const QString &name, const QString &code) {
        Position row = recognised(name, 1000, 1);
        row.symbol = code;
        return row;
    };
    recognizer->answers.push_back({{{coded(u"曾门科技"_s, u"688389"_s), coded(u"SI高鸿"_s, u"000851"_s),
                                     coded(u"Apple"_s, u"AAPL"_s), recognised(u"贵州茅台"_s, 9000, 1),
                                     coded(u"无名股"_s, u"300999"_s)},
                                    std::nullopt}});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    QCoro::waitFor(store.resolveImportedPositionSymbols());

    QStringList asked;
    for (const auto &request : service.requests())
        asked.append(keywordOf(request));
    EXPECT_EQ(asked, (QStringList{u"688389"_s, u"000851"_s, u"AAPL"_s, u"贵州茅台"_s, u"300999"_s}))
        << "each code once, never the misread name";
    EXPECT_EQ(namesOf(import().importedPositions()),
              (QStringList{u"普门科技/sh688389"_s, u"*ST高鸿/sz000851"_s, u"苹果/usAAPL"_s, u"贵州茅台/sh600519"_s,
                           u"无名股/300999"_s}))
        << "a code the search does not know stays as shown, with the name read";
    // 300999 was not confirmed, but the row has a code to be going on with, so no row is named as
    // unmatched.
    EXPECT_EQ(import().screenshotImportMessage(), u"证券代码已自动匹配，请核对后更新仓位"_s);
    // Compares the names now in the rows with those the screenshot showed. 贵州茅台 agrees, and 无名股
    // kept its name because nothing was found, so three of the five rows remain.
    const QList<ScreenshotImport::NameDisagreement> named =
        ScreenshotImport::nameDisagreements(import().importedPositions(), import().importedRowNames());
    QStringList shown;
    for (const ScreenshotImport::NameDisagreement &one : named)
        shown.append(one.shown + u'→' + one.name);
    EXPECT_EQ(shown, (QStringList{u"曾门科技→普门科技"_s, u"SI高鸿→*ST高鸿"_s, u"Apple→苹果"_s}));

    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()).first(), u"普门科技/sh688389"_s) << "written under the code's name";
}

// A row the screenshot shows but recognition could not read whole is completed in the review and joins it.
TEST_F(ScreenshotImportTest, anUnreadRowCompletedInTheReviewJoinsTheRows)
{
    // Already held under the prefixed code of the cut row, so completing that row must lead back
    // to this holding.
    const Position kingboard = holding(u"景旺电子"_s, u"sh603228"_s, 700, 1);
    PetStore &store = startImporting({kingboard});
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        if (keywordOf(request) == u"603228"_s)
            return Reply::text(hits({{u"sh"_s, u"603228"_s, u"景旺电子"_s}}));
        return Reply::text("", 500);
    });
    // The page's edge cut this row off: the code and the change are there, the name and the value
    // are not.
    PositionScreenshotOCR::UnreadRow cut;
    cut.code = u"603228"_s;
    cut.change = -3.58;
    cut.changeText = u"-3.58%"_s;
    cut.cause = PositionScreenshotOCR::UnreadCause::cutByEdge;
    Position moutai = recognised(u"贵州茅台"_s, 9000, 1);
    moutai.symbol = u"sh600519"_s;
    ScreenshotRecognition read{{moutai}, std::nullopt};
    read.unreadRows = {cut};
    read.listContinues.above = true;
    recognizer->answers.push_back({read});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    ASSERT_EQ(import().unreadScreenshotRows().size(), 1);
    EXPECT_EQ(import().screenshotListContinues(), read.listContinues);
    // A copy for the test to fill in. Changes to it reach the review through
    // editUnreadScreenshotRow.
    ScreenshotImport::UnreadReviewRow draft = import().unreadScreenshotRows().first();
    EXPECT_EQ(draft.symbol, u"603228"_s);
    EXPECT_EQ(draft.change, -3.58);
    EXPECT_FALSE(store.includeUnreadScreenshotRow(draft.id)) << "no name or value yet";

    draft.name = u"景旺电子"_s;
    draft.value = 737.4;
    store.editUnreadScreenshotRow(draft);
    // The label is still made from what was read, the change of -3.58%, and not from the name just
    // typed.
    EXPECT_EQ(ScreenshotImport::labels(import().unreadScreenshotRows()), QStringList{u"涨跌幅 -3.58% 的一行"_s})
        << "notes still call it as the screenshot showed it";
    ASSERT_TRUE(store.includeUnreadScreenshotRow(draft.id));
    EXPECT_TRUE(import().unreadScreenshotRows().isEmpty());
    ASSERT_EQ(import().importedPositions().size(), 2);
    // Including the row starts the search for its code by itself, without a task to wait on, so
    // the flag is watched instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isResolvingImportedSymbols(); }, 5000));
    EXPECT_EQ(namesOf(import().importedPositions()), (QStringList{u"贵州茅台/sh600519"_s, u"景旺电子/sh603228"_s}))
        << "its code is looked up as any row's";
    EXPECT_EQ(import().importedPositions()[1].value, 737.4);

    store.applyImportedPositionsPreservingUS();
    ASSERT_EQ(import().positions().size(), 2);
    // 603228 became sh603228 through the search, and with that code the row takes over the held
    // stock's id while its value is the 737.4 typed above.
    EXPECT_EQ(import().positions()[1].id, kingboard.id) << "the held stock it is, with the figures typed";
    EXPECT_EQ(import().positions()[1].value, 737.4);
    EXPECT_EQ(import().screenshotListContinues(), PositionScreenshotOCR::ListContinues()) << "the import moved on";
}

// Where the list goes on beyond the picture, the held stocks it does not show stay.
TEST_F(ScreenshotImportTest, heldStocksBeyondThePictureAreKept)
{
    const Position dynanonic = holding(u"德方纳米"_s, u"sz300769"_s, 5000, 1);
    PetStore &store = startImporting({dynanonic});
    Position moutai = recognised(u"贵州茅台"_s, 9000, 1);
    moutai.symbol = u"sh600519"_s;
    ScreenshotRecognition read{{moutai}, std::nullopt};
    // The list goes on below the picture, so a held stock missing from the rows may simply be
    // further down. Without this mark 德方纳米 would be removed.
    read.listContinues.below = true;
    recognizer->answers.push_back({read});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()), (QStringList{u"贵州茅台/sh600519"_s, u"德方纳米/sz300769"_s}));
    EXPECT_EQ(import().positions()[1], dynanonic);
    // The message gives the reason for keeping a holding; here it lies outside the picture, which
    // is worded differently from a US holding or a row read in part.
    EXPECT_EQ(import().screenshotImportMessage(), u"已写入截图仓位，并保留 1 条截图之外的仓位"_s);
}

TEST_F(ScreenshotImportTest, aTypedCodeNamesTheRowAfterTheSearchOrTheHeldStockNeverTheMisreadName)
{
    Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 9000, 1);
    moutai.quantity = 10;
    const Position wuliangye = holding(u"五粮液"_s, u"sz000858"_s, 800, 1);
    PetStore &store = startImporting({moutai, wuliangye});
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        // Both hits carry the digits 600519, the wrong market first. The name must come from the
        // hit whose market fits the code, so taking the first would give 别的市场.
        if (keywordOf(request) == u"600519"_s)
            return Reply::text(hits({{u"sz"_s, u"600519"_s, u"别的市场"_s}, {u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        return Reply::text("", 500);
    });
    const QList<Position> rows{recognised(u"贵州条台"_s, 9100, 1.5), recognised(u"五粮夜"_s, 810, -1),
                               recognised(u"泸州老究"_s, 700, 2)};
    import().setImportedPositions(rows);

    store.setImportedPositionSymbol(rows[0].id, u" 600519 "_s);
    // The spaces are gone but no market is added yet; the bare code is what the review shows.
    EXPECT_EQ(import().importedPositions()[0].symbol, u"600519"_s);
    QCoro::waitFor(store.nameImportedPositionFromCode(rows[0].id));
    EXPECT_EQ(import().importedPositions()[0].name, u"贵州茅台"_s) << "the search's name for that very code";
    ASSERT_FALSE(service.requests().isEmpty());
    EXPECT_EQ(keywordOf(service.requests().last()), u"600519"_s) << "the code without its market";

    // The search answers this code with an error, so the name has to come from the holding with
    // the same code.
    store.setImportedPositionSymbol(rows[1].id, u"sz000858"_s);
    QCoro::waitFor(store.nameImportedPositionFromCode(rows[1].id));
    EXPECT_EQ(import().importedPositions()[1].name, u"五粮液"_s) << "the search failed: the held stock's name";

    // Neither the search nor a holding knows this code, so the name that was read stays, misread
    // or not.
    store.setImportedPositionSymbol(rows[2].id, u"sz000568"_s);
    QCoro::waitFor(store.nameImportedPositionFromCode(rows[2].id));
    EXPECT_EQ(import().importedPositions()[2].name, u"泸州老究"_s) << "nothing knows the code";

    // Applied before its lookup ran: still the held stock's name.
    const Position early = recognised(u"贵州条台"_s, 9100, 1.5);
    import().setImportedPositions({import().importedPositions()[1], import().importedPositions()[2], early});
    store.setImportedPositionSymbol(early.id, u"600519"_s);
    store.applyImportedPositionsPreservingUS();
    EXPECT_EQ(namesOf(import().positions()),
              (QStringList{u"五粮液/sz000858"_s, u"泸州老究/sz000568"_s, u"贵州茅台/sh600519"_s}));
    EXPECT_EQ(import().positions()[2].id, moutai.id);
    // The id is the held stock's, the value the row's. The name was corrected from the holding
    // during the apply, since no search had run for this row.
    EXPECT_EQ(import().positions()[2].value, 9100);
}

TEST_F(ScreenshotImportTest, eachTypedCodeIsLookedUpOnceAndTheLookupIsDoneOnlyOnceItsNameIsIn)
{
    PetStore &store = startImporting();
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        if (keywordOf(request) == u"600519"_s)
            return Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        return Reply::text("", 500);
    });
    // The middle row arrives with its code and nobody types one for it, so it must cause no
    // lookup.
    const QList<Position> rows{recognised(u"贵州条台"_s, 9100, 1.5), holding(u"五粮液"_s, u"sz000858"_s, 810, -1),
                               recognised(u"泸州老究"_s, 700, 2)};
    import().setImportedPositions(rows);
    store.setImportedPositionSymbol(rows[0].id, u"600519"_s);
    store.setImportedPositionSymbol(rows[2].id, u"sz000568"_s);
    // The name the row has each time the flag changes.
    QList<std::pair<bool, QString>> seen;
    // Records the name at the very moment the flag changes. A check after the wait could not tell
    // whether the flag fell before or after the name was set.
    QObject::connect(&import(), &Holdings::isNamingImportedRowsChanged, &import(),
                     [&] { seen.append({import().isNamingImportedRows(), import().importedPositions()[0].name}); });

    // Leaving the field asks, and an apply asks again for every typed code.
    store.nameImportedPositionFromCode(rows[0].id);
    // The first lookup is still under way. This call has to recognise its code as already asked
    // for and add a request for the other typed code alone.
    store.nameImportedRowsFromTypedCodes();
    EXPECT_TRUE(import().isNamingImportedRows());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !import().isNamingImportedRows(); }, 5000));
    QStringList keywords;
    for (const auto &request : service.requests())
        keywords.append(keywordOf(request));
    // Sorted because the order in which the two lookups reach the service is not part of what is
    // tested.
    keywords.sort();
    EXPECT_EQ(keywords, (QStringList{u"000568"_s, u"600519"_s})) << "one lookup per typed code, the held code none";
    EXPECT_EQ(seen.last(), std::pair(false, u"贵州茅台"_s)) << "the name is in before the lookup counts as done";
    EXPECT_EQ(namesOf(import().importedPositions()),
              (QStringList{u"贵州茅台/600519"_s, u"五粮液/sz000858"_s, u"泸州老究/sz000568"_s}));

    // Typing over the middle row's code makes it a typed code, so this time it is looked up and
    // the flag rises again.
    store.setImportedPositionSymbol(rows[1].id, u"sz000001"_s);
    store.nameImportedRowsFromTypedCodes();
    EXPECT_TRUE(import().isNamingImportedRows());
    store.discardImportedPositions();
    EXPECT_FALSE(import().isNamingImportedRows()) << "a discarded review waits for nothing";
}

TEST_F(ScreenshotImportTest, codesAreFoundOneQueryAfterAnotherWithoutTouchingThePublishedSearch)
{
    PetStore &store = startImporting();
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        const QString keyword = keywordOf(request);
        if (keyword == u"纳指科技ETF景顺"_s || keyword == u"纳指科技"_s)
            return Reply::text(hits({{u"sz"_s, u"159509"_s, u"纳指科技ETF景顺"_s}, {u"sh"_s, u"513390"_s, u"纳指科技ETF"_s}}));
        if (keyword == u"茅台"_s)
            return Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        // Two hits with the very name asked for and nothing to choose between them. The row must
        // stay without a code, since a guess could name the wrong stock.
        if (keyword == u"双胞胎"_s)
            return Reply::text(hits({{u"sz"_s, u"000001"_s, u"双胞胎"_s}, {u"sh"_s, u"000002"_s, u"双胞胎"_s}}));
        return Reply::text("", 500);
    });
    // The user's own search, shown in the editor's search panel.
    QCoro::waitFor(store.market().searchStocks(u"茅台"_s));
    const QList<StockSearchResult> shown = store.market().stockSearchResults();
    ASSERT_EQ(shown.size(), 1);
    // The user's own search is dropped from the record, so that the count below covers the
    // resolution alone.
    service.clearRequests();
    QSignalSpy resultsChanged(&store.market(), &MarketFeed::stockSearchResultsChanged);
    QSignalSpy searchingChanged(&store.market(), &MarketFeed::isSearchingStocksChanged);
    QSignalSpy errorChanged(&store.market(), &MarketFeed::stockSearchErrorChanged);

    Position typed = recognised(u"自填"_s, 1, 1);
    typed.symbol = u"sh600000"_s;
    Position blank = recognised(u"双胞胎"_s, 1, 1);
    blank.symbol = u"  "_s;
    import().setImportedPositions({recognised(u"纳指科技ETF景顺"_s, 1, 1), typed, blank, recognised(u"无此股"_s, 1, 1)});
    QCoro::waitFor(store.resolveImportedPositionSymbols());

    // The row that already had a code is untouched, and the blank code keeps its two spaces
    // because no match was found to replace it.
    EXPECT_EQ(namesOf(import().importedPositions()),
              (QStringList{u"纳指科技ETF景顺/sz159509"_s, u"自填/sh600000"_s, u"双胞胎/  "_s, u"无此股/-"_s}));
    EXPECT_EQ(import().screenshotImportMessage(), u"未能确认「双胞胎、无此股」的证券代码，请手动输入后再更新"_s);
    EXPECT_FALSE(import().isResolvingImportedSymbols());
    // Four requests for three rows: 纳指科技ETF景顺 is asked by its full name and then by the shorter
    // 纳指科技, the others once each. The row with a code is not asked at all.
    const QStringList asked{u"纳指科技ETF景顺"_s, u"纳指科技"_s, u"双胞胎"_s, u"无此股"_s};
    ASSERT_EQ(service.requests().size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i)
        EXPECT_TRUE(Wire::sent(service, service.requests()[i], searchLine(asked[i]), {{"User-Agent", "Tallypup/0.5"}}));
    EXPECT_EQ(store.market().stockSearchResults(), shown);
    // Not one signal of the published search fired, so the panel does not even flicker while the
    // rows are being looked up.
    EXPECT_EQ(resultsChanged.size() + searchingChanged.size() + errorChanged.size(), 0);
}

TEST_F(ScreenshotImportTest, aCodeTypedWhileItsSearchRunsIsKept)
{
    PetStore &store = startImporting();
    Reply slow = Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
    slow.delay = 2s;
    service.on(kSearch, slow);
    const Position row = recognised(u"贵州茅台"_s, 1, 1);
    import().setImportedPositions({row});
    auto resolving = store.resolveImportedPositionSymbols();
    // The request must be out before the code is typed, otherwise the row would simply be left out
    // of the search.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.count(kSearch) == 1; }, 5000));
    EXPECT_TRUE(import().isResolvingImportedSymbols());
    Position typed = row;
    // The same row by its id, now with a code. The answer that arrives 2 seconds later must check
    // the row again and not write sh600519 over it.
    typed.symbol = u"sh600000"_s;
    import().setImportedPositions({typed});
    m_clock.advance(2s);
    QCoro::waitFor(std::move(resolving));
    EXPECT_EQ(import().importedPositions(), QList<Position>{typed});
    EXPECT_EQ(import().screenshotImportMessage(), u"证券代码已自动匹配，请核对后更新仓位"_s);
}

TEST_F(ScreenshotImportTest, aResolutionStopsWhenTheImportMovesOnOrAnotherTakesOver)
{
    PetStore &store = startImporting();
    Reply slow = Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
    slow.delay = 2s;
    service.on(kSearch, slow);
    // Two rows, so that there is a second query to be left out once the resolution has been
    // stopped.
    const QList<Position> rows{recognised(u"贵州茅台"_s, 1, 1), recognised(u"五粮液"_s, 1, 1)};

    const auto stopsAfterFirstRequest = [&](const std::function<void()> &moveOn) {
        import().setImportedPositions(rows);
        service.clearRequests();
        auto resolving = store.resolveImportedPositionSymbols();
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.count(kSearch) == 1; }, 5000));
        moveOn();
        // Two answers of 2 seconds each: long enough for the second query to be made if the
        // resolution went on, so a count of 1 means it stopped.
        m_clock.advance(4s);
        QCoro::waitFor(std::move(resolving));
        EXPECT_EQ(service.count(kSearch), 1) << "no query after the first";
    };

    stopsAfterFirstRequest([&] { store.discardImportedPositions(); });
    EXPECT_FALSE(import().screenshotImportMessage()) << "the discard's state stays";
    EXPECT_FALSE(import().isResolvingImportedSymbols());
    EXPECT_TRUE(import().importedPositions().isEmpty());

    stopsAfterFirstRequest([&] { store.loadPositionImportExample(); });
    EXPECT_EQ(import().screenshotImportMessage(), u"这是虚构示例数据；可以体验更新流程，不会要求登录"_s);
    EXPECT_EQ(import().importedPositions().size(), 3);

    // A second resolution over the same rows takes over; the first writes nothing.
    int asked = 0;
    // The first request is left without an answer for good and the later ones are answered, which
    // keeps the first resolution open while the second runs.
    service.on(kSearch, [&](const FakeHttpService::Request &) {
        Reply reply = Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        if (++asked == 1)
            reply.failure = Reply::Failure::NeverAnswer;
        return reply;
    });
    import().setImportedPositions(rows);
    auto first = store.resolveImportedPositionSymbols();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000));
    // Attached after the first resolution has begun, so the one change counted below is the result
    // of the second.
    QSignalSpy messages(&import(), &Holdings::screenshotImportMessageChanged);
    QCoro::waitFor(store.resolveImportedPositionSymbols());
    // No answer ever comes for its request, so it can return only because the second resolution
    // ended it.
    QCoro::waitFor(std::move(first));
    // The search offers 贵州茅台 for 五粮液 too. A hit with another name is not taken, and the row stays
    // without a code.
    EXPECT_EQ(namesOf(import().importedPositions()), (QStringList{u"贵州茅台/sh600519"_s, u"五粮液/-"_s}));
    EXPECT_EQ(import().screenshotImportMessage(), u"未能确认「五粮液」的证券代码，请手动输入后再更新"_s);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(import().isResolvingImportedSymbols());
}

TEST_F(ScreenshotImportTest, rowsReadInPartSurviveTheCodeSearchAndAHeldStockAmongThemStays)
{
    const Position bank = holding(u"招商银行"_s, u"sh600036"_s, 800, 0.4);
    const Position gone = holding(u"中信证券"_s, u"sh600030"_s, 3000, 1);
    PetStore &store = startImporting({bank, gone});
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        if (keywordOf(request) == u"贵州茅台"_s)
            return Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        return Reply::text("", 500);
    });
    ScreenshotRecognition read{{recognised(u"贵州茅台"_s, 9100, 1.5)}, std::nullopt};
    // The label is the name of a held bank: the page showed it, but its figures could not be read.
    read.unreadRows = TestUnreadRows::fromLabels({u"招商银行"_s});
    recognizer->answers.push_back({read});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    QCoro::waitFor(store.resolveImportedPositionSymbols());
    EXPECT_EQ(namesOf(import().importedPositions()), QStringList{u"贵州茅台/sh600519"_s});
    EXPECT_EQ(ScreenshotImport::labels(import().unreadScreenshotRows()), QStringList{u"招商银行"_s}) << "still named in the review";

    store.applyImportedPositionsPreservingUS();
    // Neither held stock is among the rows. 招商银行 stays because an unread row names it, with its
    // old figures, while 中信证券 was not seen anywhere in a whole picture and goes.
    EXPECT_EQ(namesOf(import().positions()), (QStringList{u"贵州茅台/sh600519"_s, u"招商银行/sh600036"_s}));
    EXPECT_EQ(import().screenshotImportMessage(), u"已写入截图仓位，并保留 1 条截图里没能读全的仓位"_s);
    EXPECT_EQ(ScreenshotImport::labels(import().unreadScreenshotRows()), QStringList()) << "the import moved on";
}

TEST_F(ScreenshotImportTest, rowsTheSearchGivesOneCodeBlockTheApplyNamedAsTheScreenshotShowedThem)
{
    Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 16880, 1);
    moutai.quantity = 100;
    PetStore &store = startImporting({moutai});
    service.on(kSearch, [](const FakeHttpService::Request &request) {
        // Answers each name that contains 茅台, so the ordinary row and the one marked 融资 both end
        // up with sh600519 and the same name.
        if (keywordOf(request).contains(u"茅台"_s))
            return Reply::text(hits({{u"sh"_s, u"600519"_s, u"贵州茅台"_s}}));
        return Reply::text("", 500);
    });
    recognizer->answers.push_back(
        {{{recognised(u"贵州茅台"_s, 16880, 1), recognised(u"贵州茅台（融资）"_s, 17860, 1)}, std::nullopt}});
    QCoro::waitFor(store.importPositionScreenshot(screenshotFile()));
    QCoro::waitFor(store.resolveImportedPositionSymbols());
    ASSERT_EQ(namesOf(import().importedPositions()), (QStringList{u"贵州茅台/sh600519"_s, u"贵州茅台/sh600519"_s}));

    store.applyImportedPositionsPreservingUS();
    // Both rows are now called 贵州茅台, and naming them so would not help. The message uses the names
    // the screenshot showed, by which the user can find them.
    EXPECT_EQ(import().screenshotImportMessage(), u"「贵州茅台、贵州茅台（融资）」的代码都是 sh600519，请改正后再更新"_s);
    // The holding has 100 shares. Had both rows been matched to it, each would have taken over
    // those shares.
    EXPECT_EQ(import().positions(), QList<Position>{moutai}) << "never two holdings of 100 shares";

    // A name the user types is what notes call the row from then on.
    store.setImportedPositionName(import().importedPositions()[1].id, u"茅台酒"_s);
    EXPECT_EQ(import().screenshotImportMessage(), u"「贵州茅台、茅台酒」的代码都是 sh600519，请改正后再更新"_s);
    // Another code for the second row ends the clash, and the message goes with it.
    store.setImportedPositionSymbol(import().importedPositions()[1].id, u"sz000858"_s);
    EXPECT_FALSE(import().screenshotImportMessage());
}

TEST_F(ScreenshotImportTest, aStoreThatGoesWhileASearchRunsIsLeftAlone)
{
    PetStore &store = startImporting();
    Reply stalled;
    // The search stays open, so the resolution is certain to be waiting on it when the store is
    // destroyed.
    stalled.failure = Reply::Failure::NeverAnswer;
    service.on(kSearch, stalled);
    import().setImportedPositions({recognised(u"贵州茅台"_s, 1, 1)});
    auto resolving = store.resolveImportedPositionSymbols();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.count(kSearch) == 1; }, 5000));
    // Destroys the store with the task still suspended. The fixture's import() goes through
    // m_store and must not be used from here on.
    m_store.reset();
    // The task has to come to its end without the store it was started on; a wait that never
    // returned would show that the destruction had left it hanging.
    QCoro::waitFor(std::move(resolving));
}
