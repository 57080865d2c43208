/*
 * Draws a composed frame with QPainter from prepared images. paint() places shadow, pet and bubble
 * in that order, using the layout's rounded position, transform and opacity. The pet comes from
 * layer(), which looks in a cache bounded by kilobytes and on a miss draws the mascot, sprite or
 * arrow; shadow and bubble each keep one image and redraw it when its inputs change. Motion is not
 * part of those images, so a moving pet reuses them.
 */
#include "Pet/PetFramePainter.h"

#include "Pet/Drawing/Blur.h"

#include <QPainter>

#include <cmath>

namespace {

// About four pets' worth of frames at the desktop size; costs in kilobytes.
constexpr int layerBudgetKilobytes = 12 * 1024;

// The drop shadow under sprite pets and their arrow.
constexpr double dropShadowOpacity = 0.13;
// The blur and the drop below have layerMargin, 8 units, to spread into before the image edge cuts
// them off.
constexpr double dropShadowRadius = 3;
constexpr double dropShadowY = 2;

QImage transparentImage(QSizeF logical, qreal dpr)
{
    // Rounds up so no part of the figure is lost, and keeps at least one pixel because painting
    // needs a non-null image: 100.3 at a ratio of 1.5 makes 151.
    const QSize pixels(std::max(1, int(std::ceil(logical.width() * dpr))), std::max(1, int(std::ceil(logical.height() * dpr))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// The figure's silhouette in black, blurred, under the figure itself.
QImage withDropShadow(const QImage &figure)
{
    QImage shadow = figure;
    {
        QPainter p(&shadow);
        // SourceIn keeps the shape of the figure's alpha and replaces its colour. Painting
        // detaches the copy, so the figure itself is unchanged, and the scope ends the painter
        // before the blur works on the pixels.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), shadow.deviceIndependentSize()), QColor::fromRgbF(0, 0, 0, float(dropShadowOpacity)));
    }
    PetDrawing::blur(shadow, dropShadowRadius);
    QImage out = transparentImage(figure.deviceIndependentSize(), figure.devicePixelRatio());
    QPainter p(&out);
    p.drawImage(QPointF(0, dropShadowY), shadow);
    p.drawImage(QPointF(0, 0), figure);
    return out;
}

// In kilobytes like the budget: 300 by 300 pixels at 4 bytes cost 351. The floor of 1 keeps tiny
// layers from counting as free.
int layerCost(const QImage &image)
{
    return std::max(1, int(image.sizeInBytes() / 1024));
}

} // namespace

PetFramePainter::PetFramePainter()
    : m_layers(layerBudgetKilobytes)
{
}

void PetFramePainter::clear()
{
    m_layers.clear();
    m_shadow = QImage();
    m_bubble = QImage();
    m_bubbleChange.reset();
}

QImage PetFramePainter::drawMascot(const TallypupMascot &mascot, double side, double extent, qreal dpr) const
{
    QImage image = transparentImage(QSizeF(extent, extent), dpr);
    QPainter p(&image);
    PetDrawing::render(p, mascot.displayList(side), QPointF(extent / 2, extent / 2));
    return image;
}

QImage PetFramePainter::drawSprite(const QImage &source, QSizeF box, qreal dpr) const
{
    // A 200 by 100 source in a 100 by 100 box is fitted to 100 by 50, and the image becomes 116 by
    // 66 with the margin.
    const QSizeF fitted = QSizeF(source.size()).scaled(box, Qt::KeepAspectRatio);
    const double margin = PetFrameLayout::layerMargin;
    QImage figure = transparentImage(fitted + QSizeF(2 * margin, 2 * margin), dpr);
    {
        const QImage scaled = source.scaled((fitted * dpr).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&figure);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(margin, margin), fitted), scaled);
    }
    return withDropShadow(figure);
}

QImage PetFramePainter::drawArrow(const TallypupMascot &mood, QSizeF box, qreal dpr) const
{
    const double diameter = std::min(box.width(), box.height());
    const double margin = PetFrameLayout::layerMargin;
    // The diameter can be negative for small boxes, since layer() takes 44 times the scale off
    // each dimension; the result is then a transparent image of margins alone, 16 by 16.
    const double extent = std::max(0.0, diameter) + 2 * margin;
    QImage figure = transparentImage(QSizeF(extent, extent), dpr);
    if (diameter > 0) {
        using namespace PetDrawing;
        const Glyph glyph = mood.mood == PetMood::bull ? Glyph::arrowUpCircleFill : Glyph::arrowDownCircleFill;
        const QSizeF unit = glyphSize(glyph, GlyphWeight::black, 1);
        const double pointSize = diameter / std::max(unit.width(), unit.height());
        QPainter p(&figure);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(extent / 2, extent / 2);
        p.fillPath(glyphPath(glyph, GlyphWeight::black, pointSize), mood.baseColor());
    }
    return withDropShadow(figure);
}

// The returned image belongs to the cache and may be evicted by a later insert, so use it before
// asking for another layer. Null means there is no pet image to place.
const QImage *PetFramePainter::layer(const PetFrame &frame, const PetFrameLayout &layout, SpriteFrameImages *images, qreal dpr)
{
    const double scale = layout.scale;
    const QSizeF box = frame.size * scale;
    LayerKey key;
    key.kind = int(frame.pet);
    key.width = int(std::lround(box.width() * dpr));
    key.height = int(std::lround(box.height() * dpr));
    switch (frame.pet) {
    case PetFrame::Pet::mascot:
        key.look = frame.mascot.lookKey();
        break;
    case PetFrame::Pet::sprite:
        if (!images)
            return nullptr;
        key.skin = images->skinId();
        key.look = frame.spriteFrame.packed();
        break;
    case PetFrame::Pet::arrow:
        key.look = quint32(frame.mascot.mood) | quint32(frame.mascot.colorStyle) << 1;
        break;
    }
    if (const QImage *cached = m_layers.object(key))
        return cached;

    QImage image;
    switch (frame.pet) {
    case PetFrame::Pet::mascot: {
        const double side = frame.side * scale;
        image = drawMascot(frame.mascot, side, side * PetFrameLayout::mascotLayerFactor, dpr);
        break;
    }
    case PetFrame::Pet::sprite: {
        const QImage source = images->image(frame.spriteFrame);
        // Nothing is stored for a missing image, so the next paint asks for it again.
        if (source.isNull())
            return nullptr;
        image = drawSprite(source, box, dpr);
        break;
    }
    case PetFrame::Pet::arrow:
        image = drawArrow(frame.mascot, QSizeF(box.width() - 44 * scale, box.height() - 44 * scale), dpr);
        break;
    }
    auto *stored = new QImage(std::move(image));
    const int cost = layerCost(*stored);
    // The cache takes ownership and deletes an image that costs more than the whole budget;
    // insert() then returns false and the pointer must not be used.
    if (!m_layers.insert(key, stored, cost))
        return nullptr;
    return m_layers.object(key);
}

const QImage &PetFramePainter::shadow(double width, double height, double blur, qreal dpr)
{
    // Drawn once at its resting width; a hop only narrows it.
    const double margin = 2 * blur + 1;
    const QSizeF size(width + 2 * margin, height + 2 * margin);
    const std::array<double, 4> key{width, height, blur, dpr};
    if (m_shadow.isNull() || key != m_shadowKey) {
        m_shadowKey = key;
        m_shadow = transparentImage(size, dpr);
        QPainter p(&m_shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(margin, margin, width, height));
        p.end();
        PetDrawing::blur(m_shadow, blur);
    }
    return m_shadow;
}

const QImage &PetFramePainter::bubble(double change, ReturnSource source, qreal dpr)
{
    // Opacity and scale are not checked, because paint() applies them; a fading bubble reuses the
    // same image.
    if (m_bubble.isNull() || m_bubbleChange != change || m_bubbleSource != source || m_bubble.devicePixelRatio() != dpr) {
        m_bubble = transparentImage(QSizeF(PetReturnBubble::width, PetReturnBubble::height), dpr);
        QPainter p(&m_bubble);
        PetReturnBubble::paint(p, QRectF(0, 0, PetReturnBubble::width, PetReturnBubble::height),
                               PetReturnBubble::content(change, source));
        m_bubbleChange = change;
        m_bubbleSource = source;
    }
    return m_bubble;
}

void PetFramePainter::paint(QPainter &painter, const PetFrame &frame, const PetFrameLayout &layout, SpriteFrameImages *images)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (frame.side > 0 && layout.shadowOpacity > 0 && layout.shadowRect.width() > 0) {
        // Must equal the factor compose() uses for a pet on the ground, or the shadow image would
        // be stretched even at rest. With side 200 and blur 5 the image is 132 wide; a shadow
        // narrowed to 86 squeezes it to 108.
        const double restingWidth = frame.side * 0.55;
        const QImage &ellipse = shadow(restingWidth, frame.shadowHeight, layout.shadowBlurRadius, dpr);
        const double margin = 2 * layout.shadowBlurRadius + 1;
        painter.setOpacity(layout.shadowOpacity);
        painter.drawImage(layout.shadowRect.adjusted(-margin, -margin, margin, margin), ellipse);
        painter.setOpacity(1);
    }

    if (const QImage *pet = frame.side > 0 ? layer(frame, layout, images, dpr) : nullptr) {
        const QSizeF size = pet->deviceIndependentSize();
        const QPointF centre = layout.petCentre();
        const QRectF target(centre - QPointF(size.width() / 2, size.height() / 2), size);
        const QTransform transform = layout.petTransform();
        const QRect covered = transform.mapRect(target).toAlignedRect();
        // Bands of fewer than 96 device rows keep the raster engine from
        // handing each blit to its thread pool, which costs more in wake-ups
        // than the blit itself at this size.
        const int band = std::max(1, int(64 / dpr));
        // QRect::bottom() is the last row inside the rectangle, so the test includes it.
        for (int top = covered.top(); top <= covered.bottom(); top += band) {
            painter.save();
            // The clip is set before the pet's transform so the bands do not turn with a tilt, and
            // intersecting keeps the caller's own clip.
            painter.setClipRect(QRect(covered.left(), top, covered.width(), band), Qt::IntersectClip);
            painter.setTransform(transform, true);
            painter.drawImage(target, *pet);
            painter.restore();
        }
    }

    if (layout.bubbleChange && layout.bubbleOpacity > 0) {
        const QRectF rect = PetReturnBubble::placement(layout.frame);
        const QPointF bottom(rect.center().x(), rect.bottom());
        painter.setOpacity(layout.bubbleOpacity);
        // Scales about the bottom centre, so that point stays put while the bubble grows or
        // shrinks.
        painter.translate(bottom);
        painter.scale(layout.bubbleScale, layout.bubbleScale);
        painter.translate(-bottom);
        painter.drawImage(rect, bubble(*layout.bubbleChange, layout.bubbleSource, dpr));
    }
    painter.restore();
}
