/*
 * Manages a folder of imported pets and takes new packs into it. An import first checks the
 * manifest, the sheet, the ID and the texts, and only then assembles a copy in a hidden staging
 * folder that is renamed to the pet's ID. A reload afterwards rebuilds the list from the records
 * on disk, hands it to the registry and emits the signal. The same reload runs at construction, so
 * the disk is the one source for the list, and failures travel back as messages rather than
 * exceptions.
 */
#include "Pet/ImportedPetLibrary.h"

#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "Foundation/StrictJson.h"
#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetAppearance.h"
#include "Pet/PetLog.h"
#include "Pet/SpriteSheetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kManifestName = u"pet.json"_s;
const QString kSheetName = u"spritesheet.webp"_s;
const QString kRecordName = u"imported-pet.json"_s;
// The leading dot hides a staging folder from reload on Unix. A normalized ID cannot contain a
// dot, so a finished pet's folder never matches this prefix.
const QString kStagingPrefix = u".import-"_s;

ImportedPetError fail(const QString &message)
{
    return ImportedPetError{message};
}

// Blank text is treated like a missing field, so callers can fall back with a single test.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

void removeStagingFolders(const QString &base)
{
    const QDir dir(base);
    // Without the Hidden flag the dot folders would not be listed. Every folder with the prefix is
    // deleted, so two imports must not run on the same library at once.
    const auto leftovers = dir.entryInfoList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : leftovers)
        QDir(info.absoluteFilePath()).removeRecursively();
}

} // namespace

ImportedPetSourceManifest ImportedPetSourceManifest::decode(const QByteArray &json)
{
    const Json::ObjectReader reader(Json::parseObject(json));
    ImportedPetSourceManifest manifest;
    manifest.id = reader.optionalString("id"_L1);
    manifest.displayName = reader.optionalString("displayName"_L1);
    manifest.displayNameZh = reader.optionalString("displayNameZh"_L1);
    manifest.name = reader.optionalString("name"_L1);
    manifest.nameZh = reader.optionalString("nameZh"_L1);
    manifest.chineseName = reader.optionalString("chineseName"_L1);
    manifest.description = reader.optionalString("description"_L1);
    manifest.spritesheetPath = reader.optionalString("spritesheetPath"_L1);
    return manifest;
}

ImportedPetLibrary::ImportedPetLibrary(QString baseDirectory, QObject *parent)
    : QObject(parent)
    , m_baseDirectory(std::move(baseDirectory))
    , m_copy([](const QString &from, const QString &to) { return QFile::copy(from, to); })
{
    // The signal sent by this first load comes before anyone can connect to it; new users must
    // read pets() themselves.
    reload();
}

ImportedPetLibrary &ImportedPetLibrary::shared()
{
    static ImportedPetLibrary library;
    return library;
}

QString ImportedPetLibrary::defaultDirectory()
{
    return Paths::dataDirectory() + u"/ImportedPets"_s;
}

QMap<QString, int> ImportedPetLibrary::standardFrameCounts()
{
    return {{u"idle"_s, 6}, {u"runright"_s, 8}, {u"runleft"_s, 8}, {u"waving"_s, 4},
            {u"jump"_s, 5}, {u"failed"_s, 8}, {u"waiting"_s, 6}, {u"run"_s, 6},
            {u"review"_s, 6}, {u"happy"_s, 9}, {u"sad"_s, 8}};
}

void ImportedPetLibrary::setFileCopier(std::function<bool(const QString &, const QString &)> copier)
{
    m_copy = std::move(copier);
}

void ImportedPetLibrary::reload()
{
    QList<ImportedPetRecord> records;
    const QDir dir(m_baseDirectory);
    // Hidden entries (our half-built imports among them) are skipped.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Plain files and folders without a record fail to open here and are passed over.
        QFile file(dir.filePath(entry) + u'/' + kRecordName);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maximumManifestBytes)
            continue;
        // A record that cannot be decoded is left out without stopping the others.
        if (auto record = Json::attempt(lcPet(), file.fileName(),
                                        [&] { return ImportedPetRecord::decode(Json::parseObject(file.readAll())); }))
            records.append(*record);
    }
    m_pets = ImportedPetRecords::sortedByName(records);
    // The registry is updated before the signal, so listeners that consult it find the new list.
    ImportedPetRegistry::configure(m_pets, m_baseDirectory);
    emit petsChanged();
}

// Each run of other characters becomes one underscore, and those at the ends are stripped: "My
// Cat!!" gives "my_cat_" and then "my_cat". "007" becomes "pet_007", while a purely Chinese text
// shrinks to nothing and yields no ID.
std::optional<QString> ImportedPetLibrary::normalizedID(const QString &raw)
{
    QString id;
    const QString lowered = raw.toLower();
    for (char32_t scalar : lowered.toUcs4()) {
        if ((scalar >= U'0' && scalar <= U'9') || (scalar >= U'a' && scalar <= U'z'))
            id.append(QChar(char16_t(scalar)));
        else if (!id.endsWith(u'_'))
            id.append(u'_');
    }
    while (id.startsWith(u'_'))
        id.remove(0, 1);
    while (id.endsWith(u'_'))
        id.chop(1);
    if (id.isEmpty())
        return std::nullopt;
    if (id.front().isDigit())
        id.prepend(u"pet_"_s);
    return id;
}

QString ImportedPetLibrary::resolvedName(const ImportedPetSourceManifest &manifest, const QString &fallback)
{
    QStringList candidates;
    // The order sets the priority, but a Chinese character outranks it: with chineseName "Mimi"
    // and displayName "小猫" the result is "小猫". Without any Chinese candidate it would be "Mimi".
    for (const auto &field : {manifest.chineseName, manifest.displayNameZh, manifest.nameZh, manifest.displayName,
                              manifest.name, std::optional<QString>(fallback)})
        if (const auto text = trimmedText(field))
            candidates.append(*text);
    static const QRegularExpression han(u"[\\p{Han}]"_s);
    for (const QString &candidate : std::as_const(candidates))
        if (han.match(candidate).hasMatch())
            return candidate;
    return candidates.isEmpty() ? fallback : candidates.first();
}

std::variant<ImportedPetRecord, ImportedPetError> ImportedPetLibrary::importFolder(const QString &folder)
{
    const QDir pack(folder);
    // Cleaning the path drops a trailing slash, which would leave the file name empty:
    // "/packs/cat/" gives "cat".
    const QString folderName = QFileInfo(QDir::cleanPath(pack.absolutePath())).fileName();

    const QString manifestPath = pack.filePath(kManifestName);
    if (!QFileInfo::exists(manifestPath))
        return fail(u"所选文件夹中缺少 pet.json"_s);
    QFile manifestFile(manifestPath);
    if (manifestFile.size() > maximumManifestBytes)
        return fail(u"pet.json 过大（超过 256 KB），不像宠物包的说明文件"_s);
    if (!manifestFile.open(QIODevice::ReadOnly))
        return fail(u"无法读取 pet.json："_s + manifestFile.errorString());
    ImportedPetSourceManifest manifest;
    try {
        manifest = ImportedPetSourceManifest::decode(manifestFile.readAll());
    } catch (const Json::DecodeError &error) {
        return fail(u"pet.json 无法解析："_s + QString::fromStdString(error.what()));
    }

    const auto sheetPathText = trimmedText(manifest.spritesheetPath);
    // Only the last part of the path is kept, so "../art/cat.webp" is looked up as "cat.webp"
    // directly in the pack folder. A path ending in a slash gives an empty name and is refused
    // below.
    const QString sheetName = sheetPathText ? QFileInfo(*sheetPathText).fileName() : kSheetName;
    const QString sheetPath = pack.filePath(sheetName);
    if (sheetName.isEmpty() || !QFileInfo(sheetPath).isFile())
        return fail(u"所选文件夹中缺少 "_s + sheetName);
    if (QFileInfo(sheetPath).size() > SpriteSheetFile::maximumFileBytes)
        return fail(u"动作图集文件过大（超过 64 MB），无法导入"_s);
    // The size comes from the header; nothing is decoded until it is right.
    const SpriteSheetFile::Header header = SpriteSheetFile::header(sheetPath);
    if (!header.readable || !header.size.isValid())
        return fail(u"无法读取 spritesheet.webp"_s);
    if (header.size != SpriteSheetFile::atlasSize)
        return fail(u"动作图集尺寸应为 1536×1872，当前为 "_s + QString::number(header.size.width()) + u'×' +
                    QString::number(header.size.height()));
    // A correct header can precede damaged pixel data, so the whole sheet is decoded once as a
    // test and the result dropped.
    if (SpriteSheetFile::loadAtlas(sheetPath).isNull())
        return fail(u"无法读取 spritesheet.webp"_s);

    const QString rawID = trimmedText(manifest.id).value_or(folderName);
    const auto id = normalizedID(rawID);
    if (!id)
        return fail(u"pet.json 的 id 无法转换成有效宠物 ID"_s);
    // The length includes an added "pet_" prefix, so an ID of 61 digits reaches 65 and is refused.
    if (id->size() > maximumIdLength)
        return fail(u"pet.json 的 id 过长（最多 %1 个字符）"_s.arg(maximumIdLength));
    for (const PetAppearance &builtIn : PetAppearance::allCases())
        if (builtIn.rawValue() == *id)
            return fail(u"“"_s + *id + u"”与内置宠物 ID 重复"_s);
    for (const ImportedPetRecord &pet : std::as_const(m_pets))
        if (pet.id == *id)
            return fail(u"已经导入过 ID 为“"_s + *id + u"”的宠物"_s);

    const QString name = resolvedName(manifest, folderName);
    // QString counts UTF-16 units, so a rare character outside the basic plane counts as two.
    if (name.size() > maximumNameLength)
        return fail(u"宠物名称过长（最多 %1 个字）"_s.arg(maximumNameLength));
    const auto description = trimmedText(manifest.description);
    if (description && description->size() > maximumDescriptionLength)
        return fail(u"宠物简介过长（最多 %1 个字）"_s.arg(maximumDescriptionLength));

    ImportedPetRecord record{*id, name, description.value_or(name + u"陪你盯盘"_s), standardFrameCounts()};
    return install(folder, sheetPath, record);
}

// Expects a record that importFolder has already checked, since its ID becomes the folder name.
std::variant<ImportedPetRecord, ImportedPetError> ImportedPetLibrary::install(const QString &folder, const QString &sheetPath,
                                                                              const ImportedPetRecord &record)
{
    if (!SafeFile::makePrivateDirectory(m_baseDirectory))
        return fail(u"无法创建宠物库文件夹："_s + m_baseDirectory);
    const QDir base(m_baseDirectory);
    const QString target = base.filePath(record.id);
    // Also catches a folder whose record could not be read, which is missing from m_pets and so
    // passed the duplicate test.
    if (QFileInfo::exists(target))
        return fail(u"宠物库中已有同名文件夹，未作改动："_s + target);

    // Clears what an import interrupted midway may have left behind.
    removeStagingFolders(m_baseDirectory);
    const QString staging = base.filePath(kStagingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto abandon = [&staging](const QString &message) {
        QDir(staging).removeRecursively();
        return fail(message);
    };
    if (!QDir().mkdir(staging, SafeFile::kOwnerOnlyDirectory))
        return fail(u"无法在宠物库中创建文件夹："_s + staging);
    if (!m_copy(QDir(folder).filePath(kManifestName), staging + u'/' + kManifestName))
        return abandon(u"复制 pet.json 失败"_s);
    // The copy gets the fixed sheet name whatever the pack called it, so "cat.webp" is stored as
    // "spritesheet.webp".
    if (!m_copy(sheetPath, staging + u'/' + kSheetName))
        return abandon(u"复制动作图集失败"_s);
    QString writeError;
    if (!SafeFile::write(staging + u'/' + kRecordName, record.encodedFile(), {}, &writeError))
        return abandon(u"写入 imported-pet.json 失败："_s + writeError);
    // Staging lies in the same parent folder as the target, so completing the import is a rename
    // and not another copy. It comes last, so a folder under a pet's ID holds all three files.
    if (!QDir().rename(staging, target))
        return abandon(u"无法把宠物放入宠物库："_s + target);

    // Reading back from disk updates the list and the registry before the caller gets the record.
    reload();
    return record;
}
