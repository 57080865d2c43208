/*
 * Converts a pet's record between JSON and its in-memory form, and sorts lists of records by name
 * for display. Decoding is strict and throws on a frame count out of range, so the caller gets a
 * complete record or none.
 */
#include "Pet/ImportedPetRecord.h"

#include "Foundation/StrictJson.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ImportedPetRecord ImportedPetRecord::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    ImportedPetRecord record;
    record.id = reader.string("id"_L1);
    record.name = reader.string("name"_L1);
    record.tagline = reader.string("tagline"_L1);
    const QJsonObject counts = reader.objectAt("frameCounts"_L1);
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const qint64 count = Json::toInteger(it.value(), it.key());
        // Zero is accepted. The check comes before the cast, so a huge number cannot be cut down
        // to a plausible int.
        if (count < 0 || count > maximumFrameCount)
            throw Json::DecodeError(it.key() + u": frame count out of range"_s);
        record.frameCounts.insert(it.key(), int(count));
    }
    return record;
}

QJsonObject ImportedPetRecord::encode() const
{
    QJsonObject counts;
    for (auto it = frameCounts.begin(); it != frameCounts.end(); ++it)
        counts.insert(it.key(), it.value());
    return {{u"id"_s, id}, {u"name"_s, name}, {u"tagline"_s, tagline}, {u"frameCounts"_s, counts}};
}

QByteArray ImportedPetRecord::encodedFile() const
{
    return Json::compact(encode());
}

namespace ImportedPetRecords {

QList<ImportedPetRecord> sortedByName(QList<ImportedPetRecord> records)
{
    // The C locale would compare code units; fall back to the UI's language.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::Chinese, QLocale::China) : QLocale();
    QCollator collator(locale);
    // Digits compare as numbers, so "Pet 2" comes before "Pet 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal keep their incoming order, since the sort is stable.
    std::stable_sort(records.begin(), records.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return records;
}

} // namespace ImportedPetRecords
