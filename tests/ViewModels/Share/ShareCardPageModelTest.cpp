/*
 * Drives the share-card page model through opening, the two reveal switches, copying, saving and
 * showing the saved file. The fixture puts the page on a real main view model, replaces the
 * renderer with one that logs each card and returns a flat image, and replaces the clipboard and
 * file manager with a recording fake. Saving still writes real files under the test home, so the
 * folders and the user-dirs.dirs file there are shared state that SetUp resets before each test.
 * Expectations compare feedback texts, files on disk and the recorded calls.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Share/ShareCardPage.h"
#include "ViewModels/Shared/Palette.h"
#include "support/TestEnvironment.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace {

// The lookup result is dereferenced unchecked, so the raw name has to be one that PetAppearance
// knows.
PetAppearance sprout()
{
    return *PetAppearance::fromRawValue(QStringLiteral("sprout"));
}

class FakeShareServices final : public SharePosterServices {
public:
    bool copyImage(const QImage &image) override
    {
        // Recorded before the answer is given, so a refused copy counts too: the list holds
        // attempts, not successes.
        copied.append(image.size());
        return clipboardTakesImages;
    }
    void showInFolder(const QString &filePath) override { shown.append(filePath); }

    bool clipboardTakesImages = true;
    QList<QSize> copied;
    QStringList shown;
};

class ShareCardPageModelTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        downloads = TestEnvironment::home() + u"/Downloads"_s;
        pictures = TestEnvironment::home() + u"/Pictures"_s;
        QDir(downloads).removeRecursively();
        QDir(pictures).removeRecursively();
        // A user-dirs.dirs left by an earlier test would redirect the pictures folder; the
        // failed-write test, for one, leaves it pointing at /proc.
        QFile::remove(TestEnvironment::home() + u"/config/user-dirs.dirs"_s);
        // With this folder present, a plain save lands in Pictures. Tests of the fallbacks have to
        // remove it first.
        ASSERT_TRUE(QDir().mkpath(pictures));
        // Each poster a little different, so a file shows which save wrote it.
        page.setRenderer([this](const ShareCard &card) {
            // Appended before the fill below, so the first poster gets red 1, the second red 2,
            // and their PNG bytes differ.
            rendered.append(card);
            QImage image(SharePoster::posterSize * SharePoster::renderScale, QImage::Format_RGB32);
            image.fill(QColor(int(rendered.size()), 0, 0));
            return image;
        });
    }

    void TearDown() override
    {
        QDir(downloads).removeRecursively();
        QDir(pictures).removeRecursively();
    }

    static QByteArray contents(const QString &path)
    {
        // An unreadable file gives the same empty array as an empty one, so check that the file
        // exists before comparing contents.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MainViewModel view{store, debugState, viewSettings, false};
    FakeShareServices services;
    // Declared after the view and the services because it is built from both and must be destroyed
    // before them.
    ShareCardPageModel page{view, &services};
    QList<ShareCard> rendered;
    QString downloads;
    QString pictures;
};

} // namespace

TEST_F(ShareCardPageModelTest, everyOpeningStartsWithNothingRevealedAndAnEmptyLine)
{
    QSignalSpy showing(&page, &ShareCardPageModel::showingShareCardChanged);
    page.openShareCard();
    page.setShareShowsProfitAmount(true);
    page.setShareIncludePositions(true);
    page.copyShareCard();
    EXPECT_FALSE(page.shareFeedback().isEmpty());
    page.closeShareCard();
    // Closing keeps the choices until the next opening.
    EXPECT_TRUE(page.shareShowsProfitAmount());

    page.openShareCard();
    EXPECT_TRUE(page.showingShareCard());
    EXPECT_FALSE(page.shareShowsProfitAmount());
    EXPECT_FALSE(page.shareIncludePositions());
    EXPECT_EQ(page.shareFeedback(), QString());
    // One signal each for the opening, the closing and the second opening.
    EXPECT_EQ(showing.size(), 3);
}

TEST_F(ShareCardPageModelTest, thePosterHidesAmountAndHoldingsUntilTheSwitchesRevealThem)
{
    const Position small = holding(u"小盘股"_s, 1000, u"sz000001"_s);
    Position large = holding(u"大市值"_s, 90000, u"sh600519"_s);
    // The large holding gets no quote, so this stored change is what its row must show.
    large.change = 0.7;
    const Position middle = holding(u"中盘股"_s, 5000, u"sz300750"_s);
    const Position smallest = holding(u"微盘股"_s, 10, u"sz000002"_s);
    // Four holdings, out of order, for a poster that lists three: by value they rank 90000, 5000,
    // 1000, 10, so the last one drops out.
    store.holdings().setPositions({small, large, middle, smallest});
    quote(middle, 2.5);
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    page.openShareCard();

    ShareCard card = page.shareCardContent();
    EXPECT_FALSE(card.showsProfitAmount);
    EXPECT_TRUE(card.positions.isEmpty());
    EXPECT_EQ(card.returnRate, store.totalReturn());
    // The amount is filled in even while the switch is off, and only showsProfitAmount tells the
    // drawing code to hide it. Holdings work differently: they are left out of the card
    // altogether.
    EXPECT_EQ(card.profitAmount, store.estimatedDayProfit());
    EXPECT_EQ(card.mood, view.shareMood());
    EXPECT_EQ(card.appearance, sprout());
    EXPECT_EQ(card.date, clock.now());

    page.setShareShowsProfitAmount(true);
    page.setShareIncludePositions(true);
    card = page.shareCardContent();
    EXPECT_TRUE(card.showsProfitAmount);
    ASSERT_EQ(card.positions.size(), 3);
    // Picked by stored value; shown with the live change where there is one, else the stored one.
    EXPECT_EQ(card.positions[0].name, u"大市值"_s);
    EXPECT_EQ(card.positions[0].change, 0.7);
    EXPECT_EQ(card.positions[1].name, u"中盘股"_s);
    EXPECT_EQ(card.positions[1].change, 2.5);
    EXPECT_EQ(card.positions[2].name, u"小盘股"_s);
}

TEST_F(ShareCardPageModelTest, aCopyIsReportedOnlyWhenTheClipboardHoldsThePoster)
{
    page.openShareCard();
    page.copyShareCard();
    EXPECT_EQ(services.copied, QList<QSize>{QSize(1080, 1320)});
    EXPECT_EQ(page.shareFeedback(), u"已复制，去微信/群聊里直接粘贴吧"_s);

    services.clipboardTakesImages = false;
    page.copyShareCard();
    EXPECT_EQ(page.shareFeedback(), u"复制失败：剪贴板没有收到图片"_s);

    // A null image must stop both actions before they reach a service or the disk. That is why the
    // copy count below stays at 2, one success and one refusal, and Pictures stays empty.
    page.setRenderer([](const ShareCard &) { return QImage(); });
    page.copyShareCard();
    EXPECT_EQ(page.shareFeedback(), u"生成图片失败"_s);
    page.saveShareCard();
    EXPECT_EQ(page.shareFeedback(), u"生成图片失败"_s);
    EXPECT_EQ(services.copied.size(), 2);
    EXPECT_TRUE(QDir(pictures).isEmpty());
}

TEST_F(ShareCardPageModelTest, savesAPngIntoPicturesWithoutOpeningItAndASecondSaveInTheSameSecondKeepsTheFirst)
{
    // A fixed clock puts both saves in the same second, so they compete for the same name,
    // 20260309-100405.
    clock.setNow(QDateTime(QDate(2026, 3, 9), QTime(10, 4, 5)));
    // Downloads exists as well, so its being empty at the end proves that Pictures is preferred.
    ASSERT_TRUE(QDir().mkpath(downloads));
    page.openShareCard();
    page.saveShareCard();
    const QString first = pictures + u"/豆丁伙伴-晒收益-20260309-100405.png"_s;
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(page.shareFeedback(), u"已保存到「Pictures」文件夹"_s);
    EXPECT_EQ(page.feedbackColor(), Palette::systemGreen());
    EXPECT_EQ(services.shown, QStringList()) << "saving opens no file manager";
    EXPECT_EQ(page.lastSavedFile(), first);
    QImageReader reader(first);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(1080, 1320));
    // Read before the second save, to prove later that the first file was not overwritten.
    const QByteArray firstBytes = contents(first);

    page.saveShareCard();
    const QString second = pictures + u"/豆丁伙伴-晒收益-20260309-100405-2.png"_s;
    ASSERT_TRUE(QFile::exists(second));
    EXPECT_EQ(contents(first), firstBytes);
    EXPECT_NE(contents(second), firstBytes);
    // Hidden files are listed too, so a leftover temporary file would raise the count above 2.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(QDir(downloads).isEmpty());

    page.showSavedFileInFolder();
    EXPECT_EQ(services.shown, QStringList{second});
    // The poster is drawn from the moment of the action.
    EXPECT_EQ(rendered.last().date, clock.now());
}

// Never a temporary folder: the pictures folder, else an existing downloads folder, else the pictures folder made.
TEST_F(ShareCardPageModelTest, aHomeWithoutAPicturesFolderSavesIntoDownloadsOrMakesOne)
{
    const QString home = TestEnvironment::home();
    const QString chinesePictures = home + u"/图片"_s;
    // Each row gives the text of user-dirs.dirs, whether Downloads exists, and the folder and
    // message expected. A pictures entry that is just the home folder counts as having none, so
    // that row falls through to Downloads.
    const struct {
        const char *what;
        QByteArray userDirs;
        bool withDownloads;
        QString folder, feedback;
    } cases[] = {
        {"named pictures folder", "XDG_PICTURES_DIR=\"$HOME/图片\"\n", true, chinesePictures, u"已保存到「图片」文件夹"_s},
        {"only downloads", "", true, downloads, u"已保存到「Downloads」文件夹"_s},
        {"pictures turned off", "XDG_PICTURES_DIR=\"$HOME/\"\n", true, downloads, u"已保存到「Downloads」文件夹"_s},
        {"neither", "", false, pictures, u"已保存到「Pictures」文件夹"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp created Pictures, and it has to go or the rows that expect Downloads would never
        // reach that fallback.
        QDir(pictures).removeRecursively();
        QDir(downloads).removeRecursively();
        QDir(chinesePictures).removeRecursively();
        if (c.folder == chinesePictures) {
            ASSERT_TRUE(QDir().mkpath(chinesePictures));
        }
        if (c.withDownloads) {
            ASSERT_TRUE(QDir().mkpath(downloads));
        }
        QFile dirs(home + u"/config/user-dirs.dirs"_s);
        // WriteOnly truncates, so nothing of the previous row's setting survives; rows with no
        // text leave an empty file.
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(c.userDirs);
        dirs.close();

        // Opening clears the last saved path, so the check below cannot pass on the previous row's
        // file.
        page.openShareCard();
        page.saveShareCard();
        ASSERT_FALSE(page.lastSavedFile().isEmpty()) << page.shareFeedback().toStdString();
        EXPECT_EQ(QFileInfo(page.lastSavedFile()).absolutePath(), QFileInfo(c.folder).absoluteFilePath());
        EXPECT_EQ(page.shareFeedback(), c.feedback);
        if (!c.withDownloads) {
            // Qt keeps each class of permission in its own hex digit, and 0x0077 selects the group
            // and other bits.
            EXPECT_EQ((QFileInfo(c.folder).permissions() & 0x0077).toInt(), 0) << "a folder made is the owner's";
        }
    }
    QFile::remove(home + u"/config/user-dirs.dirs"_s);
    // Neither SetUp nor TearDown removes this folder, so the test does it itself.
    QDir(chinesePictures).removeRecursively();
    EXPECT_TRUE(services.shown.isEmpty());
}

TEST_F(ShareCardPageModelTest, aFailedWriteSaysWhyAndRevealsNothing)
{
    // A folder no one can write in, root included.
    QFile dirs(TestEnvironment::home() + u"/config/user-dirs.dirs"_s);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"/proc\"\n");
    dirs.close();
    page.openShareCard();
    page.saveShareCard();
    EXPECT_TRUE(page.shareFeedback().startsWith(u"保存失败："_s)) << page.shareFeedback().toStdString();
    // The prefix is five characters long, so anything longer means a reason follows it.
    EXPECT_GT(page.shareFeedback().size(), 5);
    EXPECT_EQ(page.feedbackColor(), Palette::systemOrange());
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_EQ(page.lastSavedFile(), QString());
}

TEST_F(ShareCardPageModelTest, thePageWorksOnItsMainViewCopysOwnShareState)
{
    // Built on the same stores as the fixture's view, so whatever shows up here would have leaked
    // through shared state.
    MainViewModel otherCopy{store, debugState, viewSettings, true};
    QSignalSpy state(&page, &ShareCardPageModel::stateChanged);
    QSignalSpy showing(&page, &ShareCardPageModel::showingShareCardChanged);

    // The dashboard's share button opens it through the view's sheets.
    view.sheets().openShareCard();
    EXPECT_TRUE(page.showingShareCard());
    ASSERT_EQ(showing.size(), 1);
    EXPECT_TRUE(showing.last().first().toBool());

    page.setShareIncludePositions(true);
    EXPECT_TRUE(view.sheets().shareIncludePositions());
    view.sheets().setShareShowsProfitAmount(true);
    EXPECT_TRUE(page.shareShowsProfitAmount());
    EXPECT_TRUE(page.shareCardContent().showsProfitAmount);
    // Only a lower bound, which leaves room for further notifications such as those from opening.
    EXPECT_GE(state.size(), 2);
    page.saveShareCard();
    EXPECT_EQ(view.sheets().shareFeedback(), u"已保存到「Pictures」文件夹"_s);
    EXPECT_FALSE(page.lastSavedFile().isEmpty());
    // The other copy of the main view keeps its own.
    EXPECT_FALSE(otherCopy.sheets().showingShareCard());
    EXPECT_FALSE(otherCopy.sheets().shareIncludePositions());
    EXPECT_TRUE(otherCopy.sheets().shareFeedback().isEmpty());

    view.sheets().dismiss(SheetKind::shareCard);
    EXPECT_FALSE(page.showingShareCard());
    // Reopened from the dashboard: nothing revealed, nothing said, nothing saved yet.
    view.sheets().openShareCard();
    EXPECT_FALSE(page.shareShowsProfitAmount());
    EXPECT_FALSE(page.shareIncludePositions());
    EXPECT_TRUE(page.shareFeedback().isEmpty());
    EXPECT_TRUE(page.lastSavedFile().isEmpty());
    // The opening, the dismissal through the sheets and the reopening each reach the page as one
    // change.
    EXPECT_EQ(showing.size(), 3);
}
