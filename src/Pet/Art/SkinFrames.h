#pragma once

#include "Pet/Art/CharacterDesign.h"
#include "Pet/PetAnimationAction.h"
#include "Pet/PetImageResources.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The frames of our built-in sprite pets, drawn by our own painter the first
// time each is asked for and kept in a cache, so a paint never draws. Frames
// are drawn at run time rather than shipped as a few thousand image files:
// the drawing is deterministic, costs well under a millisecond a frame, only
// the pets actually shown are ever drawn, and the binary stays small.
class SkinFrames final : public PetImageSource {
public:
    // The size of every frame: the same cell as an imported pet's atlas.
    static constexpr QSize frameSize{192, 208};
    // About five pets' complete sets; the least recently used frames go first.
    static constexpr qint64 defaultCacheBytes = 64LL * 1024 * 1024;

    static SkinFrames &shared();

    struct FrameName {
        QString skin;
        PetAnimationAction state;
        int index;
    };
    // "skin_<id>_<state>_<n>", n decimal without leading zeros.
    static std::optional<FrameName> parse(const QString &name);
    static QString name(const QString &skin, PetAnimationAction state, int index);

    // Frames a built-in pet has for the state; 0 for unknown pets.
    static int frameCount(const QString &skin, PetAnimationAction state);
    static int frameCount(Art::FrameSet set, PetAnimationAction state);

    // Draws a frame without touching the cache; null for a frame that does
    // not exist.
    static QImage draw(const QString &skin, PetAnimationAction state, int index, QSize size = frameSize);

    bool contains(const QString &name) const override;
    QImage image(const QString &name) override;

    void setCacheLimit(qint64 bytes);
    void clearCache();
    qint64 cachedBytes() const;
    int cachedFrames() const { return int(m_cache.count()); }

private:
    SkinFrames();
    // Costs are in kilobytes.
    QCache<QString, QImage> m_cache;
};
