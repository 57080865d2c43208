/*
 * Draws the still picture of a pet for a given size, pixel ratio and colour style, and keeps it in
 * one process-wide cache. A request goes through image(), which answers from the cache or calls
 * draw() and stores the result.
 */
#include "Views/Pet/PetThumbnail.h"

#include "Pet/TallypupMascot.h"

#include <QCache>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace PetThumbnail {

namespace {

// Every selectable pet at two ratios comes to well under this.
constexpr int cacheKilobytes = 8 * 1024;

QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> tiles(cacheKilobytes);
    return tiles;
}

QImage draw(const PetAppearance &pet, QSize size, qreal ratio, PriceColorStyle style)
{
    // Rounded to whole device pixels and never below 1×1: 33×33 at ratio 1.5 gives 49.5, so 50×50.
    const QSize pixels = (QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1));
    if (pet == PetAppearance::robot()) {
        QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(ratio);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        TallypupMascot mascot;
        mascot.mood = PetMood::bull;
        mascot.returnRate = 2.2;
        mascot.colorStyle = style;
        mascot.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return out;
    }
    const QImage frame = pet.image(pet.previewName());
    if (frame.isNull())
        return {};
    QImage out = frame.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

QImage image(const PetAppearance &pet, QSize size, qreal devicePixelRatio, PriceColorStyle style)
{
    // Whatever can change the pixels belongs in the key, or a tile drawn for other settings would
    // be returned.
    const QString key = pet.rawValue() + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) +
                        u'@' + QString::number(devicePixelRatio) + u'|' + QString::number(int(style));
    if (const QImage *kept = cache().object(key))
        return *kept;
    QImage drawn = draw(pet, size, devicePixelRatio, style);
    // A missing frame isn't stored, so the next request tries again.
    if (drawn.isNull())
        return drawn;
    // The cache owns the copy and may evict it, so drawn is returned instead. The cost is in
    // kilobytes, at least 1: 96×96 at four bytes per pixel costs 36.
    cache().insert(key, new QImage(drawn), std::max<int>(1, int(drawn.sizeInBytes() / 1024)));
    return drawn;
}

int cachedCount()
{
    return int(cache().count());
}

void clearCache()
{
    cache().clear();
}

} // namespace PetThumbnail
