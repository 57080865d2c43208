#pragma once

#include "Pet/ImportedPetRecord.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class PetAppearance;

// The imported pets the catalogue accepts as skins, and the frames cut from
// their sheets. Only the pet-pack library configures it; until then every
// lookup answers nothing. Main thread only.
namespace ImportedPetRegistry {

// Replaces the records (one per id; a later duplicate wins) and the library
// folder, and empties the sheet, frame and frame-probe caches.
void configure(const QList<ImportedPetRecord> &records, const QString &baseDirectory);

std::optional<ImportedPetRecord> record(const QString &id);
// The record's count for the state; none without record or entry.
std::optional<int> frameCount(const QString &skin, const QString &state);

// Frame `index` of `state`, 192 × 208 pixels, cut once and kept. Null when the
// pet is unknown, the atlas has no such cell or the sheet cannot be read.
QImage image(const QString &skin, const QString &state, int index);

// The decoded sheet, kept once read; a failed read is tried again next time.
QImage spritesheet(const QString &id);

// The registered pets, by name.
QList<PetAppearance> appearances();

} // namespace ImportedPetRegistry
