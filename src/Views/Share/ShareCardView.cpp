/*
 * Lays out and paints the share poster, both for the image that is exported and for the preview
 * widget. ShareCardLayout::of() measures the texts and fixes the boxes in poster units;
 * ShareCardPainter::paint() fills them, and the caller's painter scale decides the pixels.
 * render() paints into a new image, while ShareCardView paints into a cached one and redraws it
 * when the card's look or the pixel size changes. Layout and painting repeat the same fonts, gaps
 * and paddings, so a change to one has to be made in the other.
 */
#include "Views/Share/ShareCardView.h"

#include "Pet/TallypupMascot.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Editors/SheetKit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;
using DebugPainting::withOpacity;

namespace {

constexpr double posterWidth = SharePoster::posterSize.width();
constexpr double posterHeight = SharePoster::posterSize.height();
constexpr double petSide = 215;
constexpr double headerSide = 34;
constexpr double pillHeight = 34;
constexpr double pillPadding = 14;
constexpr double holdingsInset = 44;
constexpr double holdingsPaddingX = 18;
constexpr double holdingsPaddingY = 13;
constexpr double holdingsRowSpacing = 8;
constexpr double eyeSide = 13;

// Heights come from the metrics of the font that drawText() sets, so the layout follows the font
// in use. Point size and weight must be the same in both places.
double lineHeight(int points, QFont::Weight weight)
{
    return QFontMetricsF(SheetKit::font(points, weight)).height();
}

double textWidth(const QString &text, int points, QFont::Weight weight)
{
    return QFontMetricsF(SheetKit::font(points, weight)).horizontalAdvance(text);
}

// The amount pill's content width: the label and amount, or the symbol and notice.
double pillContentWidth(const ShareCard &card)
{
    // The gap of 8 here, and of 4 after the symbol below, are the offsets paint() uses inside the
    // pill. If they differ, the content no longer sits centred.
    if (card.showsProfitAmount)
        return textWidth(SharePoster::profitLabel(), 13, QFont::Medium) + 8 + textWidth(card.profitText(), 13, QFont::Bold);
    return eyeSide + 4 + textWidth(SharePoster::hiddenAmountNotice(), 13, QFont::Medium);
}

// A soft blur of an image: shrinking it and growing it back with smooth
// filtering spreads every pixel over about `radius` pixels.
QImage blurred(const QImage &image, double radius)
{
    // A radius of 25 gives a factor of 10, so an image of 300 by 200 shrinks to 30 by 20 and grows
    // back. A radius of 2.5 or less leaves the size alone. The smaller size is kept to at least 1
    // by 1, because scaling to an empty size yields a null image.
    const double factor = std::max(1.0, radius / 2.5);
    const QSize small(std::max(1, int(image.width() / factor)), std::max(1, int(image.height() / factor)));
    return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws something with a soft shadow of its own shape behind it: the shape is
// drawn once into a layer at the painter's resolution, tinted, blurred by
// `radius` units and moved by `offset`, then the drawing itself goes on top.
void paintShadowed(QPainter &painter, const QRectF &bounds, double radius, QPointF offset, const QColor &colour,
                   const std::function<void(QPainter &)> &draw)
{
    // The length of the transformed x axis gives the scale even when the painter is rotated. The
    // floor of 0.1 keeps the layer from shrinking to nothing.
    const double scale = std::max(0.1, std::hypot(painter.transform().m11(), painter.transform().m12()));
    // Room for the blur to fade out on each side. The pet's 215 square with radius 26 gains 41.6 a
    // side and becomes 298.2, which is 597 pixels at scale 2.
    const double room = radius * 1.6;
    const QRectF area = bounds.adjusted(-room, -room, room, room);
    QImage layer(QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    // If the layer cannot be allocated, the drawing appears without its shadow.
    if (layer.isNull())
        return draw(painter);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is read for the blur.
        QPainter shape(&layer);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setRenderHint(QPainter::SmoothPixmapTransform);
        shape.scale(scale, scale);
        // Moves the area's corner to the layer's origin, so draw() can use poster coordinates here
        // too.
        shape.translate(-area.topLeft());
        draw(shape);
        // SourceIn keeps the fill just where the layer already has ink, scaled by its alpha, which
        // turns the drawing into a silhouette in the shadow colour.
        shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shape.fillRect(area, colour);
    }
    // The layer is in pixels, so the radius is scaled to match; drawing it into the area brings it
    // back to poster units.
    painter.drawImage(area.translated(offset), blurred(layer, radius * scale));
    // This is the second run of draw(). It has to give the same picture both times and set its own
    // pen and brush, since the layer's painter starts with default ones.
    draw(painter);
}

// The drawn mascot, or the still frame (looked up once by the caller; null draws nothing).
void drawPet(QPainter &painter, const ShareCard &card, const QImage &frameImage, const QRectF &frame)
{
    if (card.drawsMascot()) {
        TallypupMascot{card.mood, card.returnRate, false, true, card.colorStyle}.paint(painter, frame);
        return;
    }
    if (frameImage.isNull())
        return;
    // The frame keeps its proportions and is centred: one of 400 by 200 becomes 215 by 107.5 in
    // the pet's box.
    const QSizeF fitted = QSizeF(frameImage.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), frameImage);
    painter.restore();
}

void drawText(QPainter &painter, const QRectF &box, const QString &text, int points, QFont::Weight weight,
              const QColor &colour, Qt::Alignment alignment = Qt::AlignCenter)
{
    painter.setFont(SheetKit::font(points, weight));
    painter.setPen(colour);
    painter.drawText(box, alignment | Qt::TextSingleLine, text);
}

} // namespace

ShareCardLayout ShareCardLayout::of(const ShareCard &card)
{
    ShareCardLayout layout;
    const double brandHeight = lineHeight(17, QFont::Bold);
    const double headerHeight = std::max({9.0, brandHeight, lineHeight(13, QFont::Medium)});
    const double sloganHeight = lineHeight(16, QFont::Medium);
    const double returnHeight = lineHeight(66, QFont::ExtraBold);
    const double captionHeight = lineHeight(12, QFont::Medium);
    const double rowHeight = lineHeight(14, QFont::Medium);
    const double footerHeight = lineHeight(10, QFont::Medium);
    const qsizetype rows = card.positions.size();
    // Includes the gap of 16 above the card. Three rows of height 17 give 16 + 26 + 51 + 16 = 109.
    // Without rows the whole block is 0, so neither padding nor a negative spacing is counted.
    const double holdingsHeight =
        rows == 0 ? 0 : 16 + 2 * holdingsPaddingY + rows * rowHeight + (rows - 1) * holdingsRowSpacing;

    // Adds up the heights and gaps that the y steps below walk through, apart from the two
    // flexible ones. A gap changed here or there must be changed in both, or the footer leaves its
    // place 9 above the bottom edge.
    const double fixed = 30 + headerHeight + petSide + 14 + sloganHeight + 2 + returnHeight + 2 + captionHeight + 12 +
                         pillHeight + holdingsHeight + 1 + 5 + 9 + footerHeight + 9;
    // The two gaps share what is left equally, each keeping its minimum.
    const double free = posterHeight - fixed;
    // With 40 free both gaps are 20. With 22, half is 11: lower is raised to 12, and upper is cut
    // to 10 so that the sum still fits. Under 22 both minimums stand and the footer moves down.
    double upper = std::max(10.0, free / 2);
    double lower = std::max(12.0, free - upper);
    if (free / 2 < 12)
        upper = std::max(10.0, free - lower);

    double y = 30;
    layout.header = QRectF(headerSide, y, posterWidth - 2 * headerSide, headerHeight);
    layout.brandDot = QRectF(headerSide, y + (headerHeight - 9) / 2, 9, 9);
    layout.brandText = QRectF(headerSide + 9 + 7, y + (headerHeight - brandHeight) / 2,
                              textWidth(SharePoster::brandTitle(), 17, QFont::Bold), brandHeight);
    const double dateWidth = textWidth(card.dateText(), 13, QFont::Medium);
    layout.dateText = QRectF(posterWidth - headerSide - dateWidth, y, dateWidth, headerHeight);
    y += headerHeight + upper;
    layout.pet = QRectF((posterWidth - petSide) / 2, y, petSide, petSide);
    y += petSide + 14;
    layout.slogan = QRectF(0, y, posterWidth, sloganHeight);
    y += sloganHeight + 2;
    layout.returnText = QRectF(0, y, posterWidth, returnHeight);
    y += returnHeight + 2;
    layout.caption = QRectF(0, y, posterWidth, captionHeight);
    y += captionHeight + 12;
    // The pill is as wide as its content, so it changes with the amount's length and with the
    // switch to the hidden notice.
    const double pillWidth = pillContentWidth(card) + 2 * pillPadding;
    layout.pill = QRectF((posterWidth - pillWidth) / 2, y, pillWidth, pillHeight);
    y += pillHeight;
    if (rows > 0) {
        y += 16;
        const QRectF box(holdingsInset, y, posterWidth - 2 * holdingsInset, holdingsHeight - 16);
        // The gap of 16 has just been added to y, so it is taken off the height here. Without
        // positions, holdingsCard stays empty, which is what paint() tests.
        layout.holdingsCard = box;
        double rowTop = box.top() + holdingsPaddingY;
        for (qsizetype i = 0; i < rows; ++i) {
            // With rows of height 17 the tops lie 13, 38 and 63 below the card's top; the last row
            // ends at 80, and 13 of padding closes the card at 93, the 109 from above less 16.
            layout.holdingRows.append(QRectF(box.left() + holdingsPaddingX, rowTop, box.width() - 2 * holdingsPaddingX, rowHeight));
            rowTop += rowHeight + holdingsRowSpacing;
        }
        y = box.bottom();
    }
    y += lower;
    layout.footerLine = QRectF(headerSide, y, posterWidth - 2 * headerSide, 1);
    y += 1 + 5 + 9;
    layout.footerText = QRectF(0, y, posterWidth, footerHeight);
    return layout;
}

namespace ShareCardPainter {

// Paints from back to front in poster units, from the origin of the caller's coordinates, and
// gives the painter back in the state it came in.
void paint(QPainter &painter, const ShareCard &card)
{
    const ShareCardLayout layout = ShareCardLayout::of(card);
    const QColor accent = card.accentColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF poster(0, 0, posterWidth, posterHeight);
    // The preview comes with a clip for its rounded corners, which has to be narrowed and not
    // replaced, or the corners would be painted square.
    painter.setClipRect(poster, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);

    QLinearGradient background(poster.topLeft(), poster.bottomRight());
    background.setColorAt(0, QColor::fromRgbF(0.13f, 0.14f, 0.19f));
    background.setColorAt(1, QColor::fromRgbF(0.04f, 0.045f, 0.07f));
    painter.fillRect(poster, background);

    // A 420-wide disc blurred by 70: full strength inside, fading over the blur.
    const QPointF glowCentre(posterWidth / 2, posterHeight / 2 - 140);
    // The disc's edge lies at 210, where the glow has half its strength. It is still full at 140,
    // which is 210 less 70, and gone at 280, which is 210 plus 70.
    QRadialGradient glow(glowCentre, 210 + 70);
    glow.setColorAt(0, withOpacity(accent, 0.2));
    glow.setColorAt(140.0 / 280, withOpacity(accent, 0.2));
    glow.setColorAt(210.0 / 280, withOpacity(accent, 0.1));
    glow.setColorAt(1, withOpacity(accent, 0));
    painter.fillRect(poster, glow);

    // Header.
    paintShadowed(painter, layout.brandDot, 6, {}, accent, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(layout.brandDot);
    });
    drawText(painter, layout.brandText, SharePoster::brandTitle(), 17, QFont::Bold, white(0.9), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, layout.dateText, card.dateText(), 13, QFont::Medium, white(0.5), Qt::AlignRight | Qt::AlignVCenter);

    // The pet, its shadow in the accent colour.
    const QImage frameImage = card.drawsMascot() ? QImage() : card.appearance.image(card.petFrameName());
    if (card.drawsMascot() || !frameImage.isNull())
        paintShadowed(painter, layout.pet, 26, {0, 10}, withOpacity(accent, 0.35),
                      [&](QPainter &p) { drawPet(p, card, frameImage, layout.pet); });

    drawText(painter, layout.slogan, card.slogan(), 16, QFont::Medium, white(0.66));
    const QString returnText = card.returnText();
    // The text's box spans the whole poster, so the shadow gets the narrower width of the centred
    // text, which keeps its layer small.
    const QRectF returnInk(layout.returnText.center().x() - textWidth(returnText, 66, QFont::ExtraBold) / 2,
                           layout.returnText.top(), textWidth(returnText, 66, QFont::ExtraBold), layout.returnText.height());
    paintShadowed(painter, returnInk, 18, {}, withOpacity(accent, 0.45),
                  [&](QPainter &p) { drawText(p, layout.returnText, returnText, 66, QFont::ExtraBold, accent); });
    drawText(painter, layout.caption, SharePoster::returnCaption(), 12, QFont::Medium, white(0.42));

    // The amount, or the notice that it is hidden.
    const QRectF pill = layout.pill;
    painter.setPen(QPen(white(0.08), 1));
    painter.setBrush(white(0.055));
    // The inset of 0.5 puts the 1-wide border wholly inside the pill's box.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pillHeight / 2, pillHeight / 2);
    const QRectF content = pill.adjusted(pillPadding, 0, -pillPadding, 0);
    if (card.showsProfitAmount) {
        const double labelWidth = textWidth(SharePoster::profitLabel(), 13, QFont::Medium);
        // The extra 1 is slack over the measured width, so that rounding does not clip the last
        // character; the texts below do the same.
        drawText(painter, QRectF(content.left(), content.top(), labelWidth + 1, content.height()), SharePoster::profitLabel(), 13,
                 QFont::Medium, white(0.46), Qt::AlignLeft | Qt::AlignVCenter);
        drawText(painter, QRectF(content.left() + labelWidth + 8, content.top(), content.width() - labelWidth - 8 + 1, content.height()),
                 card.profitText(), 13, QFont::Bold, accent, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        KitIcons::paint(painter, u"eye.slash.fill"_s, QRectF(content.left(), content.center().y() - eyeSide / 2, eyeSide, eyeSide),
                            white(0.38));
        drawText(painter, QRectF(content.left() + eyeSide + 4, content.top(), content.width() - eyeSide - 4 + 1, content.height()),
                 SharePoster::hiddenAmountNotice(), 13, QFont::Medium, white(0.38), Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (layout.holdingsCard) {
        painter.setPen(QPen(white(0.09), 1));
        painter.setBrush(white(0.05));
        painter.drawRoundedRect(layout.holdingsCard->adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
        for (qsizetype i = 0; i < layout.holdingRows.size() && i < card.positions.size(); ++i) {
            const Position &position = card.positions[i];
            const QRectF row = layout.holdingRows[i];
            const QString change = SharePoster::percent(position.change);
            const double changeWidth = textWidth(change, 14, QFont::Bold);
            const QFont nameFont = SheetKit::font(14, QFont::Medium);
            // The change is never shortened; the name gives way. In a row 300 wide with a change
            // of 60, the name gets 232 and ends in an ellipsis if it is longer.
            const QString name = QFontMetricsF(nameFont).elidedText(position.name, Qt::ElideRight, row.width() - changeWidth - 8);
            drawText(painter, row, name, 14, QFont::Medium, white(0.82), Qt::AlignLeft | Qt::AlignVCenter);
            drawText(painter, row, change, 14, QFont::Bold, card.changeColor(position.change), Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    painter.fillRect(layout.footerLine, white(0.1));
    drawText(painter, layout.footerText, SharePoster::footer(), 10, QFont::Medium, white(0.34));
    painter.restore();
}

QImage render(const ShareCard &card, int scale)
{
    // A format without alpha, so the exported poster is an opaque rectangle; the rounded corners
    // belong to the preview.
    QImage image(SharePoster::posterSize * scale, QImage::Format_RGB32);
    // Callers have to check for a null image, which comes back when the memory cannot be had.
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter, card);
    return image;
}

} // namespace ShareCardPainter

ShareCardView::ShareCardView(QWidget *parent)
    : QWidget(parent)
{
    // The area outside the rounded corners is left unpainted, so the parent's background has to
    // show through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(sizeHint());
}

QSize ShareCardView::sizeHint() const
{
    return {int(std::lround(SharePoster::posterSize.width() * SharePoster::previewScale)),
            int(std::lround(SharePoster::posterSize.height() * SharePoster::previewScale))};
}

void ShareCardView::setCard(const ShareCard &card)
{
    // A card that looks the same keeps the cached image, but is still stored so that later
    // comparisons use the latest one. While stale, the cache does not show m_card yet, so the
    // shortcut must not be taken.
    if (!m_stale && card.looksLike(m_card)) {
        m_card = card;
        return;
    }
    m_card = card;
    m_stale = true;
    setAccessibleDescription(card.accessibleDescription());
    update();
}

void ShareCardView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The size test catches a move to a screen with another pixel ratio: a view 200 wide needs 200
    // pixels at ratio 1 and 300 at 1.5.
    if (m_stale || m_cache.size() != pixels) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath corners;
        // The painter is still unscaled here, so the corner radius is given in pixels. The clip is
        // fixed at this point and is not changed by the scale that follows.
        corners.addRoundedRect(QRectF(QPointF(), QSizeF(pixels)), 14 * ratio, 14 * ratio);
        painter.setClipPath(corners);
        // Each axis has its own factor, because the widget's size was rounded to whole numbers and
        // the proportions may be slightly off.
        painter.scale(pixels.width() / double(SharePoster::posterSize.width()),
                      pixels.height() / double(SharePoster::posterSize.height()));
        ShareCardPainter::paint(painter, m_card);
        // Back to pixels and without the clip, so the border keeps an even width and its smooth
        // outer edge.
        painter.resetTransform();
        painter.setClipping(false);
        painter.setPen(QPen(white(0.14), ratio));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen: at ratio 2 the border is 2 pixels wide and its path lies 1 pixel
        // inside.
        painter.drawRoundedRect(QRectF(QPointF(), QSizeF(pixels)).adjusted(ratio / 2, ratio / 2, -ratio / 2, -ratio / 2),
                                14 * ratio, 14 * ratio);
        // Set after painting. Earlier, a painter on the cache would have worked in logical units,
        // and the ratio would have counted twice. With it set, the image is drawn below at the
        // widget's logical size.
        m_cache.setDevicePixelRatio(ratio);
        m_stale = false;
        // Counts redraws of the cache, not paint events.
        ++m_renderCount;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_cache);
}
