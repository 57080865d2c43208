#include "Views/Kit/KitIcons.h"

#include "Views/Kit/DrawnIcons/DrawnIcons.h"
#include "Views/ViewsLog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace KitIcons {

namespace {

const QString folder = u":/kit/icons/"_s;

QString svgPath(const QString &symbol)
{
    return folder + symbol + u".svg"_s;
}

// Whether the set has the symbol as an SVG. They are read through Qt's SVG
// image plugin, so the SVG library is mapped only once an icon is drawn;
// a pet that shows none never maps it.
bool hasSvg(const QString &symbol)
{
    static QHash<QString, bool> known;
    auto found = known.find(symbol);
    if (found == known.end()) {
        bool readable = false;
        if (QFile::exists(svgPath(symbol))) {
            QImageReader reader(svgPath(symbol), "svg");
            readable = reader.canRead();
        }
        if (!readable && !DrawnIcons::find(symbol))
            qCDebug(lcViews) << "no icon named" << symbol;
        found = known.insert(symbol, readable);
    }
    return *found;
}

// Draws the symbol white into `pixels` square pixels at `ratio` pixels per
// logical one; false when the set lacks it.
bool drawWhite(QPainter &painter, const QString &symbol, int pixels, double ratio, double weight)
{
    if (hasSvg(symbol)) {
        QImageReader reader(svgPath(symbol), "svg");
        reader.setScaledSize(QSize(pixels, pixels));
        painter.drawImage(QPoint(0, 0), reader.read());
        return true;
    }
    const DrawnIcons::Draw *draw = DrawnIcons::find(symbol);
    if (!draw)
        return false;
    const double side = pixels / ratio;
    painter.scale(ratio, ratio);
    painter.setPen(QPen(Qt::white, std::max(1.0, side * 0.1 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    (*draw)(painter, QRectF(0, 0, side, side));
    return true;
}

} // namespace

QStringList names()
{
    QStringList out;
    for (const QString &file : QDir(folder).entryList({u"*.svg"_s}, QDir::Files, QDir::Name))
        out.append(file.chopped(4));
    for (const QString &drawn : DrawnIcons::names()) {
        if (!out.contains(drawn))
            out.append(drawn);
    }
    out.sort();
    return out;
}

bool has(const QString &symbol)
{
    return hasSvg(symbol) || DrawnIcons::find(symbol) != nullptr;
}

QPixmap pixmap(const QString &symbol, int side, const QColor &colour, double devicePixelRatio, double weight)
{
    if (side <= 0 || !has(symbol))
        return {};
    static QHash<QString, QPixmap> cache;
    const QString key = symbol + u'|' + QString::number(side) + u'|' + QString::number(colour.rgba(), 16) + u'|' +
                        QString::number(devicePixelRatio) + u'|' + QString::number(weight);
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return *cached;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        drawWhite(painter, symbol, pixels, double(pixels) / side, weight);
        painter.restore();
        // White drawing, tinted: keep its coverage, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap out = QPixmap::fromImage(std::move(image));
    out.setDevicePixelRatio(devicePixelRatio);
    // A handful of symbols in a few sizes and colours; the cache stays small.
    cache.insert(key, out);
    return out;
}

void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &colour, double weight)
{
    const double side = std::min(box.width(), box.height());
    // Rendered for the pixels it lands on: a scaled painter (a poster drawn at
    // twice its size, a shrunken preview) gets a sharp icon, not a stretched one.
    const double deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::hypot(painter.transform().m11(), painter.transform().m12());
    const double ratio = deviceRatio * (scale > 0 ? scale : 1.0);
    const QPixmap icon = pixmap(symbol, int(std::round(side)), colour, ratio, weight);
    if (icon.isNull())
        return;
    const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
    painter.drawPixmap(QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size), icon, QRectF(icon.rect()));
}

QIcon icon(const QString &symbol, const QColor &colour, int side, double weight)
{
    QIcon out;
    for (const double ratio : {1.0, 2.0}) {
        const QPixmap drawn = pixmap(symbol, side, colour, ratio, weight);
        if (!drawn.isNull())
            out.addPixmap(drawn);
    }
    return out;
}

} // namespace KitIcons
