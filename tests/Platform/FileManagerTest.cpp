/*
 * Checks that showing a file asks the desktop's file manager over D-Bus to select it, and that its
 * folder is opened when no file manager is there. A fake manager on the private bus records the
 * calls, and a recording opener the URLs. The last test copies an image to the clipboard and reads
 * it back.
 */
#include "Platform/FileManager.h"
#include "Platform/ImageClipboard.h"

#include "support/PrivateBus.h"
#include "support/RecordingUrlOpener.h"

#include <QClipboard>
#include <QDBusContext>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file manager on the private bus that records what it was asked to show.
class FakeFileManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FakeFileManager(QDBusConnection bus)
    {
        // True only if both steps worked; without the name the object is not registered at all.
        registered = bus.registerService(u"org.freedesktop.FileManager1"_s) &&
                     bus.registerObject(u"/org/freedesktop/FileManager1"_s, this, QDBusConnection::ExportAllSlots);
    }

    bool registered = false;
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    // Called over the bus, so its name and argument types must match the FileManager1 interface.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shown.append(uris);
        startupIds.append(startupId);
    }
};

class FileManagerTest : public PrivateBus {
protected:
    std::optional<FileManager::Shown> show(const QString &path, QDBusConnection bus)
    {
        std::optional<FileManager::Shown> how;
        FileManager::showItem(path, [&how](FileManager::Shown shown) { how = shown; }, bus);
        // The fake manager lives in this process too, so the event loop has to run both for its
        // slot to be called and for the answer to come back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return how.has_value(); }, 8000));
        return how;
    }
};

} // namespace

TEST_F(FileManagerTest, theFileManagerIsAskedToSelectTheFile)
{
    FakeFileManager manager(connect(u"manager"_s));
    ASSERT_TRUE(manager.registered);
    const QString path = u"/home/someone/下载/豆丁伙伴-晒收益-20260309-100405.png"_s;
    EXPECT_EQ(show(path, connect(u"app"_s)), FileManager::Shown::selected);
    ASSERT_EQ(manager.shown.size(), 1);
    // The path arrives as a file URL with its UTF-8 bytes percent-encoded: 下载 becomes
    // %E4%B8%8B%E8%BD%BD.
    EXPECT_EQ(manager.shown.first(),
              QStringList{u"file:///home/someone/%E4%B8%8B%E8%BD%BD/%E8%B1%86%E4%B8%81%E4%BC%99%E4%BC%B4-%E6%99%92%E6%94%B6%E7%9B%8A-"
                          "20260309-100405.png"_s});
    EXPECT_EQ(manager.startupIds, QStringList{QString()});
}

TEST_F(FileManagerTest, withoutAFileManagerTheFolderIsOpenedInstead)
{
    RecordingUrlOpener opener;
    EXPECT_EQ(show(u"/tmp/posters/豆丁伙伴-晒收益-20260309-100405.png"_s, connect(u"app"_s)), FileManager::Shown::folderOpened);
    // The file's own name is dropped and only its folder is opened.
    EXPECT_EQ(opener.opened(), "file:///tmp/posters\n");
}

TEST(ImageClipboard, aCopyIsConfirmedByReadingTheClipboardBack)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(ImageClipboard::copy(image));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(20, 10));
    // A null image gives false, so a caller cannot report a copy that holds nothing.
    EXPECT_FALSE(ImageClipboard::copy(QImage()));
}

#include "FileManagerTest.moc"
