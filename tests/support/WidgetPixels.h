#pragma once

// Pixel checks for widget tests: a widget painted alone on a transparent
// image (no window background), colours compared within a tolerance, and
// how many pixels have about a colour. Widget test binaries only.
#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QWidget>

#include <cstdlib>

namespace WidgetPixels {

// At `scale`, the picture is kept in device pixels.
inline QImage rendered(QWidget &widget, int scale = 1)
{
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

inline bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

inline int count(const QImage &image, const QColor &colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(at(image, x, y), colour, tolerance);
    return n;
}

// Where every field and button showing inside `root` sits, in root's
// coordinates, and root's own size (under a null key): what a click aimed at
// a control relies on staying put.
inline QMap<const QWidget *, QRect> controlPlaces(QWidget *root)
{
    // Layouts settle on posted requests: what a user would see next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QMap<const QWidget *, QRect> places{{nullptr, QRect(QPoint(), root->size())}};
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if ((qobject_cast<QLineEdit *>(child) || qobject_cast<QAbstractButton *>(child)) && child->isVisibleTo(root))
            places.insert(child, QRect(child->mapTo(root, QPoint()), child->size()));
    }
    return places;
}

// The controls of `before` that are elsewhere (or gone) in `after`, one a
// line with where they went: empty when nothing moved.
inline QString movedControls(const QMap<const QWidget *, QRect> &before, const QMap<const QWidget *, QRect> &after)
{
    QString moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QRect now = after.value(it.key());
        if (now == it.value())
            continue;
        const QString name = it.key() ? it.key()->accessibleName() + QLatin1Char(' ')
                + QString::fromLatin1(it.key()->metaObject()->className())
                                      : QStringLiteral("the whole");
        moved += QStringLiteral("%1: %2,%3 %4x%5 -> %6,%7 %8x%9\n")
                     .arg(name)
                     .arg(it.value().x()).arg(it.value().y()).arg(it.value().width()).arg(it.value().height())
                     .arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height());
    }
    return moved;
}

} // namespace WidgetPixels
