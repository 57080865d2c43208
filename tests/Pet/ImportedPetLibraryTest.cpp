/*
 * Imports pet packs into a temporary library folder and checks what is refused, what is stored and
 * what a reopened library finds. importFolder() reads pet.json and the sprite sheet, and returns
 * either a record or an error with the text for the user; on success the files lie under the pet's
 * id and the pet is registered. A refused or failed import must leave no entry behind, hidden ones
 * included. The registry is global, so the fixture empties it after each test.
 */
#include "Pet/ImportedPetLibrary.h"

#include "Foundation/StrictJson.h"
#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetAppearance.h"
#include "PetSheetFixtures.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a comparison with real content fails instead of
// crashing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT leaves only this helper; the calling test carries on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The CRC-32 that PNG requires after each chunk, computed bit by bit. 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header promises a picture of the given size, with no pixels.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // A chunk is its length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data. QDataStream writes big-endian by default, as PNG demands.
    auto chunk = [&bytes](const char *type, const QByteArray &data) {
        QByteArray body(type, 4);
        body += data;
        QDataStream out(&bytes, QIODevice::Append);
        out << quint32(data.size());
        bytes += body;
        QDataStream(&bytes, QIODevice::Append) << crc32(body);
    };
    QByteArray header;
    // After the size come 8 bits per channel, colour type 6 (RGB with alpha), and the standard
    // compression and filter methods with no interlacing.
    QDataStream(&header, QIODevice::WriteOnly) << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0)
                                               << quint8(0);
    chunk("IHDR", header);
    chunk("IDAT", QByteArray());
    chunk("IEND", QByteArray());
    return bytes;
}

// Sheets are encoded once per format and width and kept for the whole run. Repeated calls return
// the same bytes, which lets the import test compare the stored file with a fresh call.
QByteArray atlasBytes(const char *format, QSize size = SpriteSheetFile::atlasSize)
{
    static QHash<QString, QByteArray> made;
    const QString key = QString::fromLatin1(format) + QString::number(size.width());
    if (!made.contains(key)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PetSheetFixtures::atlas(size).save(&buffer, format);
        made.insert(key, bytes);
    }
    return made.value(key);
}

class ImportedPetLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { ImportedPetRegistry::configure({}, QString()); }

    QString base() const { return root.path() + QStringLiteral("/ImportedPets"); }

    // A pack folder with a manifest and, unless told otherwise, a good sheet.
    QString pack(const QString &folderName, const QByteArray &manifest, const QByteArray &sheet = atlasBytes("PNG"),
                 const QString &sheetName = QStringLiteral("spritesheet.webp"))
    {
        // The counter gives each pack its own parent, so a folder name can be used again
        // unchanged; the name matters because the id and the pet's name may come from it.
        const QString folder = root.path() + QStringLiteral("/packs/") + QString::number(++packs) + u'/' + folderName;
        QDir().mkpath(folder);
        // A null array means the file is not written at all; a merely empty one would produce an
        // empty file.
        if (!manifest.isNull())
            writeFile(folder + QStringLiteral("/pet.json"), manifest);
        if (!sheet.isNull())
            writeFile(folder + u'/' + sheetName, sheet);
        return folder;
    }

    // Success gives an empty string, which makes this usable both for comparing messages and as
    // text on a failed ASSERT.
    static QString errorOf(const std::variant<ImportedPetRecord, ImportedPetError> &outcome)
    {
        const auto *error = std::get_if<ImportedPetError>(&outcome);
        return error ? error->message : QString();
    }

    QStringList libraryEntries() const
    {
        // Hidden entries are listed because a staging folder may start with a dot. A library
        // folder that does not exist yet gives an empty list.
        return QDir(base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    int packs = 0;
};

} // namespace

TEST_F(ImportedPetLibraryTest, refusedPacksLeaveTheLibraryAlone)
{
    // Only the last part of spritesheetPath is used, so "art/sheet.png" is looked for as sheet.png
    // beside pet.json, and a blank path means spritesheet.webp. With "{}" the id comes from the
    // folder name, and 熊猫 has no character an id may keep. Clashes with built-in pets are found
    // after normalising, so "Lucky Cat" meets lucky_cat.
    struct Case {
        const char *folder;
        QByteArray manifest;
        QByteArray sheet;
        const char *sheetName;
        QString expected;
        // For messages that end in the parser's own wording, which is not pinned here.
        bool prefixOnly = false;
    } cases[] = {
        {"p", QByteArray(), atlasBytes("PNG"), "spritesheet.webp", u"所选文件夹中缺少 pet.json"_s},
        {"p", "{not json", atlasBytes("PNG"), "spritesheet.webp", u"pet.json 无法解析："_s, true},
        {"p", R"({"name":7})", atlasBytes("PNG"), "spritesheet.webp", u"pet.json 无法解析："_s, true},
        {"p", R"({"spritesheetPath":"art/sheet.png"})", atlasBytes("PNG"), "spritesheet.webp", u"所选文件夹中缺少 sheet.png"_s},
        {"p", R"({"spritesheetPath":"   "})", atlasBytes("PNG"), "other.webp", u"所选文件夹中缺少 spritesheet.webp"_s},
        {"p", R"({"id":"a"})", atlasBytes("PNG", QSize(768, 936)), "spritesheet.webp", u"动作图集尺寸应为 1536×1872，当前为 768×936"_s},
        {"p", R"({"spritesheetPath":"x.png"})", "not an image at all", "x.png", u"无法读取 spritesheet.webp"_s},
        // A header that promises an enormous picture is refused before decoding.
        {"p", R"({"id":"a"})", pngHeader(60000, 60000), "spritesheet.webp", u"动作图集尺寸应为 1536×1872，当前为 60000×60000"_s},
        // The right size in the header but the pixels cut short.
        {"p", R"({"id":"a"})", atlasBytes("PNG").left(600), "spritesheet.webp", u"无法读取 spritesheet.webp"_s},
        {"熊猫", "{}", atlasBytes("PNG"), "spritesheet.webp", u"pet.json 的 id 无法转换成有效宠物 ID"_s},
        {"p", R"({"id":"Robot"})", atlasBytes("PNG"), "spritesheet.webp", u"“robot”与内置宠物 ID 重复"_s},
        {"p", R"({"id":"Lucky Cat"})", atlasBytes("PNG"), "spritesheet.webp", u"“lucky_cat”与内置宠物 ID 重复"_s},
        {"p", "{\"name\":\"" + QByteArray(80, 'x') + "\"}", atlasBytes("PNG"), "spritesheet.webp", u"宠物名称过长（最多 64 个字）"_s},
        {"p", "{\"description\":\"" + QByteArray(300 * 1024, 'x') + "\"}", atlasBytes("PNG"), "spritesheet.webp",
         u"pet.json 过大（超过 256 KB），不像宠物包的说明文件"_s},
    };
    ImportedPetLibrary library(base());
    for (const Case &c : cases) {
        const QString folder = pack(QString::fromUtf8(c.folder), c.manifest, c.sheet, QString::fromUtf8(c.sheetName));
        const QString error = errorOf(library.importFolder(folder));
        if (c.prefixOnly) {
            EXPECT_TRUE(error.startsWith(c.expected)) << error.toStdString();
        } else {
            EXPECT_EQ(error, c.expected);
        }
        // Checked after every case, as all of them share one library and a leftover would
        // otherwise be blamed on a later pack.
        EXPECT_TRUE(libraryEntries().isEmpty()) << error.toStdString();
    }
    EXPECT_TRUE(library.pets().isEmpty());
}

TEST_F(ImportedPetLibraryTest, importCopiesThePackAndRegistersThePet)
{
    ImportedPetLibrary library(base());
    // The id is cleaned to my_pet, and nameZh wins over displayName. The sheet holds WebP data
    // under a .png name, so the import has to go by the content and not the extension.
    const QByteArray manifest = R"({"id":" My Pet! ","displayName":"Bear","nameZh":"小熊","description":" 爱吃蜂蜜 ","spritesheetPath":"art/sheet.png"})";
    const QString folder = pack(QStringLiteral("bear-pack"), manifest, atlasBytes("WEBP"), QStringLiteral("sheet.png"));

    // Under this umask a plainly created folder would get mode 0755, so the 0700 expected below
    // must be set by the import. The old umask is put back before the first ASSERT, which could
    // leave the test early.
    const mode_t umask = ::umask(022);
    const auto outcome = library.importFolder(folder);
    ::umask(umask);
    ASSERT_TRUE(std::holds_alternative<ImportedPetRecord>(outcome)) << errorOf(outcome).toStdString();
    const ImportedPetRecord record = std::get<ImportedPetRecord>(outcome);
    EXPECT_EQ(record.id, QStringLiteral("my_pet"));
    EXPECT_EQ(record.name, QStringLiteral("小熊"));
    EXPECT_EQ(record.tagline, QStringLiteral("爱吃蜂蜜"));
    EXPECT_EQ(record.frameCounts, ImportedPetLibrary::standardFrameCounts());

    EXPECT_EQ(libraryEntries(), QStringList{QStringLiteral("my_pet")}) << "no staging folder is left";
    const QString stored = base() + QStringLiteral("/my_pet/");
    EXPECT_EQ(readFile(stored + QStringLiteral("pet.json")), manifest);
    // The sheet is stored under one fixed name, whatever the pack called it, and byte for byte
    // without re-encoding.
    EXPECT_EQ(readFile(stored + QStringLiteral("spritesheet.webp")), atlasBytes("WEBP"));
    EXPECT_EQ(ImportedPetRecord::decode(Json::parseObject(readFile(stored + QStringLiteral("imported-pet.json")))), record);
    EXPECT_EQ(TestEnvironment::posixMode(stored), 0700u) << "the user's own folder, whatever the umask";

    ASSERT_EQ(library.pets().size(), 1);
    const auto pet = PetAppearance::fromRawValue(QStringLiteral("my_pet"));
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->name(), QStringLiteral("小熊"));
    // Frame count and image are reached through PetAppearance, which shows that the import
    // registered the pet and did not just copy files.
    EXPECT_EQ(pet->animationFrameCount(PetAnimationAction::happy), 9);
    EXPECT_EQ(pet->image(QStringLiteral("skin_my_pet_jump_2")).pixelColor(9, 9), PetSheetFixtures::cellColour(4, 2));

    // A second library over the same folder finds it again.
    ImportedPetLibrary reopened(base());
    EXPECT_EQ(reopened.pets(), library.pets());
}

TEST_F(ImportedPetLibraryTest, theSamePetTwice)
{
    ImportedPetLibrary library(base());
    const QString folder = pack(QStringLiteral("dup"), R"({"id":"dup"})");
    ASSERT_TRUE(std::holds_alternative<ImportedPetRecord>(library.importFolder(folder)));
    // This refusal comes from the known id; further down, with the record removed, the folder's
    // name alone is enough.
    EXPECT_EQ(errorOf(library.importFolder(folder)), u"已经导入过 ID 为“dup”的宠物"_s);

    // The record gone but its folder still there: refused, folder untouched.
    QFile::remove(base() + QStringLiteral("/dup/imported-pet.json"));
    // A new library reads the folder afresh, and without imported-pet.json the pet is not listed.
    ImportedPetLibrary reopened(base());
    EXPECT_TRUE(reopened.pets().isEmpty());
    EXPECT_TRUE(errorOf(reopened.importFolder(folder)).startsWith(u"宠物库中已有同名文件夹"_s));
    EXPECT_EQ(QDir(base() + QStringLiteral("/dup")).entryList(QDir::Files),
              (QStringList{QStringLiteral("pet.json"), QStringLiteral("spritesheet.webp")}));
    EXPECT_EQ(libraryEntries(), QStringList{QStringLiteral("dup")});
}

TEST_F(ImportedPetLibraryTest, aFailedCopyLeavesNothingHalfImported)
{
    ImportedPetLibrary library(base());
    for (const char *failing : {"pet.json", "spritesheet.webp"}) {
        // The copier refuses one target name and really copies the rest. Whichever file is copied
        // first, one of the two runs fails with the other file already in place, so the clean-up
        // has something to remove.
        library.setFileCopier([failing](const QString &from, const QString &to) {
            return !to.endsWith(QString::fromLatin1(failing)) && QFile::copy(from, to);
        });
        EXPECT_FALSE(errorOf(library.importFolder(pack(QStringLiteral("half"), "{}"))).isEmpty());
        EXPECT_TRUE(libraryEntries().isEmpty()) << failing;
    }
    EXPECT_TRUE(library.pets().isEmpty());
}

TEST_F(ImportedPetLibraryTest, namesTaglinesAndOrder)
{
    // The name is nameZh if present, then a folder name in Chinese, then the trimmed displayName,
    // then the folder name as it is. Blank values count as absent, as n4 shows. Without a
    // description the tagline is built from the chosen name.
    struct Case {
        const char *folder;
        QByteArray manifest;
        QString name;
        QString tagline;
    } cases[] = {
        {"n1", R"({"id":"n1","displayName":"Bear","nameZh":"小熊"})", u"小熊"_s, u"小熊陪你盯盘"_s},
        {"熊仔", R"({"id":"n2","displayName":"Bear"})", u"熊仔"_s, u"熊仔陪你盯盘"_s},
        {"bear-pack", R"({"id":"n3","displayName":" Bear "})", u"Bear"_s, u"Bear陪你盯盘"_s},
        {"plain", R"({"id":"n4","name":"  ","chineseName":""})", u"plain"_s, u"plain陪你盯盘"_s},
        {"pet10", R"({"id":"n5"})", u"pet10"_s, u"pet10陪你盯盘"_s},
        {"pet2", R"({"id":"n6"})", u"pet2"_s, u"pet2陪你盯盘"_s},
    };
    ImportedPetLibrary library(base());
    for (const Case &c : cases) {
        const auto outcome = library.importFolder(pack(QString::fromUtf8(c.folder), c.manifest));
        ASSERT_TRUE(std::holds_alternative<ImportedPetRecord>(outcome)) << errorOf(outcome).toStdString();
        EXPECT_EQ(std::get<ImportedPetRecord>(outcome).name, c.name);
        EXPECT_EQ(std::get<ImportedPetRecord>(outcome).tagline, c.tagline);
    }
    QStringList names;
    for (const ImportedPetRecord &pet : library.pets())
        names.append(pet.name);
    // Digits are compared as numbers. Plain text order would put pet10 first, and so would the
    // order of import.
    EXPECT_LT(names.indexOf(u"pet2"_s), names.indexOf(u"pet10"_s));
}

TEST_F(ImportedPetLibraryTest, normalisedIds)
{
    // Letters are lowered, each run of other characters becomes one underscore, and underscores at
    // the ends are dropped: "__A--b__" gives a_b. An id that would begin with a digit gets the
    // prefix pet_. Ä is not turned into A but dropped, and text with nothing left has no id.
    struct Case {
        const char *raw;
        std::optional<QString> id;
    } cases[] = {
        {"My Pet!", u"my_pet"_s}, {"2048 Cat", u"pet_2048_cat"_s}, {"__A--b__", u"a_b"_s},
        {"Ärger", u"rger"_s},     {"熊猫", std::nullopt},            {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportedPetLibrary::normalizedID(QString::fromUtf8(c.raw)), c.id) << c.raw;
}

TEST_F(ImportedPetLibraryTest, hiddenAndBrokenEntriesAreSkipped)
{
    const ImportedPetRecord good{u"kept"_s, u"留下"_s, u"t"_s, ImportedPetLibrary::standardFrameCounts()};
    // The folder's name differs from the id on purpose: the record inside decides, so a renamed
    // folder still loads as "kept".
    writeFile(base() + QStringLiteral("/renamed-by-hand/imported-pet.json"), good.encodedFile());
    // Valid JSON but without the other fields of a record; it must not stop the good entry from
    // loading.
    writeFile(base() + QStringLiteral("/broken/imported-pet.json"), "{\"id\":\"x\"}");
    // The record itself is valid, so only the leading dot of the folder keeps it out.
    writeFile(base() + QStringLiteral("/.import-leftover/imported-pet.json"), good.encodedFile());
    ImportedPetLibrary library(base());
    ASSERT_EQ(library.pets().size(), 1);
    EXPECT_EQ(library.pets().first().id, u"kept"_s);
}
