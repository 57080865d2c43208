#pragma once

#include "Pet/PetFrame.h"

#include <QCache>
#include <QImage>

#include <array>

class QPainter;

// Paints pet frames from layers it keeps: each mascot look, sprite frame and
// arrow is drawn once per size into an image with its outline, halos and
// drop shadow baked in, so a redraw only places a few images. One painter
// serves one view.
class PetFramePainter {
public:
    PetFramePainter();

    // Shadow, pet, bubble, placed as the layout says.
    void paint(QPainter &painter, const PetFrame &frame, const PetFrameLayout &layout, SpriteFrameImages *images);

    void clear();
    int cachedLayers() const { return int(m_layers.count()); }

private:
    struct LayerKey {
        QString skin;
        int kind = 0;
        quint32 look = 0;
        int width = 0;
        int height = 0;
        bool operator==(const LayerKey &other) const = default;
        friend size_t qHash(const LayerKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.skin, key.kind, key.look, key.width, key.height);
        }
    };

    const QImage *layer(const PetFrame &frame, const PetFrameLayout &layout, SpriteFrameImages *images, qreal dpr);
    QImage drawMascot(const TallypupMascot &mascot, double side, double extent, qreal dpr) const;
    QImage drawSprite(const QImage &source, QSizeF box, qreal dpr) const;
    QImage drawArrow(const TallypupMascot &mood, QSizeF box, qreal dpr) const;
    const QImage &shadow(double width, double height, double blur, qreal dpr);
    const QImage &bubble(double change, ReturnSource source, qreal dpr);

    QCache<LayerKey, QImage> m_layers;
    QImage m_shadow;
    std::array<double, 4> m_shadowKey{};
    QImage m_bubble;
    std::optional<double> m_bubbleChange;
    ReturnSource m_bubbleSource = ReturnSource::live;
};
