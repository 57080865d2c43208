#pragma once

#include "Pet/PetAnimationAction.h"
#include "Pet/PetSkinCatalog.h"

#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// A pet: one of the 48 built-in entries or a pet imported from a pack. Equal
// by id whatever its origin. Wherever the catalogue answers a question, an
// imported pet's own record is asked first.
class PetAppearance {
public:
    // A built-in id (exact match) or an id the imported-pet registry holds.
    static std::optional<PetAppearance> fromRawValue(const QString &rawValue);

    static PetAppearance robot();
    static PetAppearance mech();
    static PetAppearance polar();

    // The 48 built-in entries in catalogue order.
    static const QList<PetAppearance> &allCases();
    // What the pickers offer: the featured selectable entries first, then the
    // rest of the selectable list. Imported pets are never in it.
    static QList<PetAppearance> availableCases();
    static const QList<PetAppearance> &featuredCases();
    static const QList<PetAppearance> &removedCases();

    const QString &rawValue() const { return m_rawValue; }
    const QString &id() const { return m_rawValue; }

    bool isImported() const;
    QString name() const;
    QString tagline() const;
    // The picker tab of a built-in pet; none for imported pets.
    std::optional<PetSkinCategory> category() const;
    std::optional<PetSkinSpec> skinSpec() const;

    // Frames this pet has for the action; 0 when it cannot play it.
    int animationFrameCount(PetAnimationAction action) const;
    // The actions this pet can play, in a fixed order.
    QList<PetAnimationAction> availableAnimationActions() const;

    // Frame name of the thumbnail; empty for the drawn mascot.
    QString previewName() const;
    // The frame image of that name; null when there is none. Imported pets
    // read their sheets, every other pet the application's images.
    QImage image(const QString &name) const;

    bool operator==(const PetAppearance &other) const { return m_rawValue == other.m_rawValue; }

private:
    explicit PetAppearance(QString rawValue) : m_rawValue(std::move(rawValue)) { }
    const PetSkinCatalog::Entry *builtIn() const;

    QString m_rawValue;
};

inline size_t qHash(const PetAppearance &appearance, size_t seed = 0)
{
    return qHash(appearance.rawValue(), seed);
}
