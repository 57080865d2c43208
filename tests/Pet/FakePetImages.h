#pragma once

#include "Pet/PetFrameProbe.h"
#include "Pet/PetImageResources.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>

// Image resources by name, as a test lays them out. Each image is a solid
// 192 × 208 frame in `colour`, so a render shows where a frame lands.
class FakePetImages final : public PetImageSource {
public:
    QSet<QString> names;
    QColor colour{40, 120, 220};
    mutable int lookups = 0;

    bool contains(const QString &name) const override
    {
        ++lookups;
        return names.contains(name);
    }
    QImage image(const QString &name) override
    {
        if (!names.contains(name))
            return {};
        QImage frame(192, 208, QImage::Format_ARGB32_Premultiplied);
        frame.fill(colour);
        return frame;
    }
    void addFrames(const QString &prefix, std::initializer_list<int> indices)
    {
        for (int i : indices)
            names.insert(prefix + QString::number(i));
    }
};

// Installs a source for one scope. The frame probe forgets its counts on the
// way in and out, so no test sees counts probed from another's images.
class ScopedPetImages {
public:
    explicit ScopedPetImages(PetImageSource *source)
    {
        PetFrameProbe::clearCache();
        PetImageResources::setSource(source);
    }
    ~ScopedPetImages()
    {
        PetImageResources::setSource(nullptr);
        PetFrameProbe::clearCache();
    }
    ScopedPetImages(const ScopedPetImages &) = delete;
    ScopedPetImages &operator=(const ScopedPetImages &) = delete;
};
