/*
 * Drives the share page with real clicks and key presses, then checks the outcome in the model,
 * the preview's card, the clipboard and the folder the PNG is written to. The fixture opens the
 * share card on the model, shows the page and waits for it to be exposed before a test body runs.
 * The poster folder sits under the test home and is deleted after each test, so the save test can
 * expect exactly one file in it.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Platform/ImageClipboard.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Share/ShareCardPage.h"
#include "Views/Share/ShareCardView.h"
#include "support/TestEnvironment.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The real clipboard; the file manager is only recorded.
class ClipboardOnly final : public SharePosterServices {
public:
    bool copyImage(const QImage &image) override { return ImageClipboard::copy(image); }
    void showInFolder(const QString &filePath) override { shown.append(filePath); }
    QStringList shown;
};

class ShareCardPageTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        pictures = TestEnvironment::home() + u"/Pictures"_s;
        ASSERT_TRUE(QDir().mkpath(pictures));
        model.openShareCard();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    void TearDown() override { QDir(pictures).removeRecursively(); }

    MainViewModel view{store, debugState, viewSettings, false};
    ClipboardOnly services;
    // The model takes the address of services and the page takes the model, so the declaration
    // order matters: members are built from top to bottom and destroyed in reverse.
    ShareCardPageModel model{view, &services};
    ShareCardPage page{model};
    QString pictures;
};

} // namespace

TEST_F(ShareCardPageTest, theSwitchesChangeThePreviewAtOnceAndEveryOpeningTurnsThemOff)
{
    page.grab().save(QCoreApplication::applicationDirPath() + u"/share-page-offscreen.png"_s);
    EXPECT_EQ(page.width(), 356);
    EXPECT_EQ(page.preview()->size(), QSize(281, 343));
    EXPECT_FALSE(page.amountSwitch()->isChecked());
    EXPECT_FALSE(page.preview()->card().showsProfitAmount);
    EXPECT_TRUE(page.preview()->card().positions.isEmpty());
    EXPECT_FALSE(page.showInFolderButton()->isEnabled());

    QTest::mouseClick(page.amountSwitch(), Qt::LeftButton);
    QTest::mouseClick(page.holdingsSwitch(), Qt::LeftButton);
    EXPECT_TRUE(model.shareShowsProfitAmount());
    EXPECT_TRUE(model.shareIncludePositions());
    EXPECT_TRUE(page.preview()->card().showsProfitAmount);
    // The poster lists at most three holdings: five in the store give 3, two give 2. The template
    // argument is spelled out because the literal 3 is an int and size() is a qsizetype, which
    // std::min cannot deduce together.
    EXPECT_EQ(page.preview()->card().positions.size(), std::min<qsizetype>(3, store.holdings().positions().size()));
    // With nothing to report the label holds a single space, not an empty string.
    EXPECT_EQ(page.feedbackLabel()->text(), u" "_s);

    // Opening again while the page exists resets both choices in the model, and the same page's
    // switches and preview follow without being rebuilt.
    model.openShareCard();
    EXPECT_FALSE(page.amountSwitch()->isChecked());
    EXPECT_FALSE(page.holdingsSwitch()->isChecked());
    EXPECT_FALSE(page.preview()->card().showsProfitAmount);

    // A screen reader toggles without a click; the poster follows all the same.
    page.holdingsSwitch()->toggle();
    EXPECT_TRUE(model.shareIncludePositions());
    EXPECT_FALSE(page.preview()->card().positions.isEmpty());
}

TEST_F(ShareCardPageTest, copyPutsThePosterOnTheClipboardAndSaysSo)
{
    page.copyButton()->click();
    EXPECT_EQ(page.feedbackLabel()->text(), u"已复制，去微信/群聊里直接粘贴吧"_s);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(1080, 1320));
}

TEST_F(ShareCardPageTest, saveWritesThePngAndThenOffersToShowItAgain)
{
    page.saveButton()->click();
    EXPECT_EQ(page.feedbackLabel()->text(), u"已保存到「Pictures」文件夹"_s);
    // Success reads green, whatever the mood's colour (here the red of a gain).
    ASSERT_EQ(model.moodColor().red(), 255);
    const QImage line = page.feedbackLabel()->grab().toImage();
    line.save(QCoreApplication::applicationDirPath() + u"/share-page-saved-offscreen.png"_s);
    int green = 0;
    int red = 0;
    for (int y = 0; y < line.height(); ++y) {
        for (int x = 0; x < line.width(); ++x) {
            const QColor c = line.pixelColor(x, y);
            // Each comparison adds 0 or 1. The margin of 60 leaves grey text and faint edges out:
            // (40, 200, 90) counts as green because 200 > 100, while (120, 120, 120) counts for
            // neither.
            green += c.green() > c.red() + 60;
            red += c.red() > c.green() + 60;
        }
    }
    EXPECT_GT(green, 40);
    EXPECT_EQ(red, 0);
    const QStringList files = QDir(pictures).entryList(QDir::Files);
    // Stops the test here if nothing was saved, since first() below needs a non-empty list.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(u"豆丁伙伴-晒收益-"_s));
    const QImage saved(QDir(pictures).filePath(files.first()));
    ASSERT_EQ(saved.size(), QSize(1080, 1320));
    // The saved poster is the preview's, at twice the size: its background's top-left colour.
    EXPECT_EQ(QColor(saved.pixel(0, 0)), QColor(33, 36, 48));
    EXPECT_TRUE(services.shown.isEmpty()) << "saving opens no file manager";

    ASSERT_TRUE(page.showInFolderButton()->isEnabled());
    page.showInFolderButton()->click();
    EXPECT_EQ(services.shown, QStringList{QDir(pictures).filePath(files.first())});
}

TEST_F(ShareCardPageTest, theCloseButtonAndEscapeCloseThePage)
{
    QSignalSpy closing(&page, &ShareCardPage::dismissRequested);
    page.closeButton()->click();
    EXPECT_FALSE(model.showingShareCard());
    model.openShareCard();
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_FALSE(model.showingShareCard());
    // One signal for the button and one for Escape; a doubled emission from either would show up
    // here.
    EXPECT_EQ(closing.size(), 2);
}
