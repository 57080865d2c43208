#include "Views/Kit/KitIcons.h"

#include "Views/ViewsLog.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace KitIcons {

namespace {

const QString folder = u":/kit/icons/"_s;

QSvgRenderer *renderer(const QString &symbol)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(symbol);
    if (found == renderers.end()) {
        auto made = std::make_shared<QSvgRenderer>(folder + symbol + u".svg"_s);
        if (!made->isValid()) {
            qCDebug(lcViews) << "no icon named" << symbol;
            made.reset();
        }
        found = renderers.insert(symbol, made);
    }
    return found->get();
}

} // namespace

QStringList names()
{
    QStringList out;
    for (const QString &file : QDir(folder).entryList({u"*.svg"_s}, QDir::Files, QDir::Name))
        out.append(file.chopped(4));
    return out;
}

bool has(const QString &symbol)
{
    return renderer(symbol) != nullptr;
}

QPixmap pixmap(const QString &symbol, int side, const QColor &colour, double devicePixelRatio)
{
    QSvgRenderer *svg = renderer(symbol);
    if (!svg || side <= 0)
        return {};
    static QHash<QString, QPixmap> cache;
    const QString key = symbol + u'|' + QString::number(side) + u'|' + QString::number(colour.rgba(), 16) + u'|' +
                        QString::number(devicePixelRatio);
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return *cached;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg->render(&painter, QRectF(0, 0, pixels, pixels));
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

void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &colour)
{
    const double side = std::min(box.width(), box.height());
    // Rendered for the pixels it lands on: a scaled painter (a poster drawn at
    // twice its size, a shrunken preview) gets a sharp icon, not a stretched one.
    const double deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::hypot(painter.transform().m11(), painter.transform().m12());
    const double ratio = deviceRatio * (scale > 0 ? scale : 1.0);
    const QPixmap icon = pixmap(symbol, int(std::round(side)), colour, ratio);
    if (icon.isNull())
        return;
    const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
    painter.drawPixmap(QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size), icon, QRectF(icon.rect()));
}

} // namespace KitIcons
