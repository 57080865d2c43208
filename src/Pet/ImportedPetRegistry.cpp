/*
 * Keeps one process-wide table of imported pets and serves images cut from their sheets. configure
 * replaces the table and drops what was derived from the old one. A call to image then passes
 * through the record, the crop rectangle, the frame cache and the sheet, which is read from disk
 * when it is not yet cached. The caches carry no mark of the records they came from, so they match
 * them only because configure resets everything together.
 */
#include "Pet/ImportedPetRegistry.h"

#include "Pet/PetAppearance.h"
#include "Pet/PetFrameProbe.h"
#include "Pet/SpriteSheetFile.h"

#include <QHash>

namespace ImportedPetRegistry {

namespace {

struct State {
    QHash<QString, ImportedPetRecord> records;
    std::optional<QString> baseDirectory;
    QHash<QString, QImage> sheetCache;
    QHash<QString, QImage> frameCache; // "id|state|index"
};

State &state()
{
    static State instance;
    return instance;
}

} // namespace

void configure(const QList<ImportedPetRecord> &records, const QString &baseDirectory)
{
    State &s = state();
    s.records.clear();
    for (const ImportedPetRecord &record : records)
        s.records.insert(record.id, record);
    s.baseDirectory = baseDirectory;
    // Cache keys hold the id but not the folder or the record, so a pet imported again under the
    // same id would keep its old picture without this.
    s.sheetCache.clear();
    s.frameCache.clear();
    PetFrameProbe::clearCache();
}

std::optional<ImportedPetRecord> record(const QString &id)
{
    const State &s = state();
    if (const auto it = s.records.constFind(id); it != s.records.cend())
        return *it;
    return std::nullopt;
}

std::optional<int> frameCount(const QString &skin, const QString &stateName)
{
    const State &s = state();
    const auto it = s.records.constFind(skin);
    if (it == s.records.cend())
        return std::nullopt;
    if (const auto count = it->frameCounts.constFind(stateName); count != it->frameCounts.cend())
        return *count;
    return std::nullopt;
}

QImage spritesheet(const QString &id)
{
    State &s = state();
    if (const auto it = s.sheetCache.constFind(id); it != s.sheetCache.cend())
        return *it;
    if (!s.baseDirectory)
        return {};
    const QImage sheet = SpriteSheetFile::loadAtlas(*s.baseDirectory + u'/' + id + QStringLiteral("/spritesheet.webp"));
    if (!sheet.isNull())
        s.sheetCache.insert(id, sheet);
    return sheet;
}

QImage image(const QString &skin, const QString &stateName, int index)
{
    // spritesheet does not look at the records, so this check keeps an unknown id from reaching
    // the disk.
    if (!record(skin))
        return {};
    const auto rect = SpriteSheetFile::cropRect(stateName, index);
    if (!rect)
        return {};
    State &s = state();
    const QString key = skin + u'|' + stateName + u'|' + QString::number(index);
    if (const auto it = s.frameCache.constFind(key); it != s.frameCache.cend())
        return *it;
    const QImage sheet = spritesheet(skin);
    // QImage::copy fills any area outside the source with blank pixels, so a sheet that is too
    // small would give a partly empty frame instead of a null one.
    if (sheet.isNull() || !sheet.rect().contains(*rect))
        return {};
    const QImage frame = sheet.copy(*rect);
    s.frameCache.insert(key, frame);
    return frame;
}

QList<PetAppearance> appearances()
{
    QList<PetAppearance> out;
    // QHash returns its values in no fixed order; the sort makes the list stable.
    const auto records = ImportedPetRecords::sortedByName(state().records.values());
    for (const ImportedPetRecord &record : records)
        if (const auto appearance = PetAppearance::fromRawValue(record.id))
            out.append(*appearance);
    return out;
}

} // namespace ImportedPetRegistry
