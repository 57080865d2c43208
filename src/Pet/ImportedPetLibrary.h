#pragma once

#include "Pet/ImportedPetRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The manifest "pet.json" of a pet pack. Every field is optional text.
struct ImportedPetSourceManifest {
    std::optional<QString> id;
    std::optional<QString> displayName;
    std::optional<QString> displayNameZh;
    std::optional<QString> name;
    std::optional<QString> nameZh;
    std::optional<QString> chineseName;
    std::optional<QString> description;
    std::optional<QString> spritesheetPath;

    // Throws Json::DecodeError for bad JSON or a field that is not text.
    static ImportedPetSourceManifest decode(const QByteArray &json);
};

// Why an import was refused, in words the user can act on.
struct ImportedPetError {
    QString message;
};

// The pets imported from pet packs: a folder per pet under the library folder
// holding a copy of the manifest, the sheet as "spritesheet.webp" and the
// record "imported-pet.json". Keeps the registry in step with the folder.
// Nothing in the application starts an import yet. Main thread only.
class ImportedPetLibrary : public QObject {
    Q_OBJECT
public:
    // Limits that keep a hostile or broken pack from doing harm.
    static constexpr qint64 maximumManifestBytes = 256 * 1024;
    static constexpr int maximumNameLength = 64;
    static constexpr int maximumIdLength = 64;
    static constexpr int maximumDescriptionLength = 200;

    // Reads the library folder at once.
    explicit ImportedPetLibrary(QString baseDirectory = defaultDirectory(), QObject *parent = nullptr);

    // The application's library, made on first use.
    static ImportedPetLibrary &shared();
    // "ImportedPets" in the application's data folder.
    static QString defaultDirectory();
    // The frames every imported pet has.
    static QMap<QString, int> standardFrameCounts();

    QString baseDirectory() const { return m_baseDirectory; }
    // By name, as people sort.
    const QList<ImportedPetRecord> &pets() const { return m_pets; }

    // Checks the pack in `folder`, copies it in and returns the new record.
    // Nothing is written before every check has passed, and a failed copy
    // leaves nothing behind: the pet is assembled in a hidden folder and
    // renamed into place only when complete.
    std::variant<ImportedPetRecord, ImportedPetError> importFolder(const QString &folder);

    // Lower-case ASCII letters and digits in runs joined by "_", starting
    // with a letter; none when nothing is left.
    static std::optional<QString> normalizedID(const QString &raw);
    // The first name with a Chinese character, else the first non-blank one.
    static QString resolvedName(const ImportedPetSourceManifest &manifest, const QString &fallback);

    // Replaces the file copy (tests make it fail).
    void setFileCopier(std::function<bool(const QString &from, const QString &to)> copier);

signals:
    void petsChanged();

private:
    void reload();
    std::variant<ImportedPetRecord, ImportedPetError> install(const QString &folder, const QString &sheetPath,
                                                             const ImportedPetRecord &record);

    QString m_baseDirectory;
    QList<ImportedPetRecord> m_pets;
    std::function<bool(const QString &, const QString &)> m_copy;
};
