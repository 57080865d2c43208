#pragma once

#include <QByteArray>
#include <QList>
#include <QJsonObject>
#include <QMap>
#include <QString>

// An imported pet as stored beside its sheet in "imported-pet.json".
struct ImportedPetRecord {
    QString id;
    QString name;
    QString tagline;
    // Frames per state (action raw value).
    QMap<QString, int> frameCounts;

    bool operator==(const ImportedPetRecord &other) const = default;

    // Counts beyond this are not a sheet's: the atlas has eight columns and
    // happy, the longest state, takes nine cells.
    static constexpr int maximumFrameCount = 24;

    // All four keys required; a count must be a whole number from 0 to
    // maximumFrameCount. Throws Json::DecodeError.
    static ImportedPetRecord decode(const QJsonValue &value);
    QJsonObject encode() const;
    QByteArray encodedFile() const;
};

namespace ImportedPetRecords {
// By name, as people sort: case-insensitive, runs of digits by value.
QList<ImportedPetRecord> sortedByName(QList<ImportedPetRecord> records);
} // namespace ImportedPetRecords
