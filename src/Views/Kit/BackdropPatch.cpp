#include "Views/Kit/BackdropPatch.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The widget, its parent and so on up to its window.
QList<QWidget *> lineage(QWidget &widget)
{
    QList<QWidget *> out;
    for (QWidget *w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        out.append(w);
    return out;
}

} // namespace

BackdropPatch::BackdropPatch(QWidget &widget, Still still)
    : QObject(&widget)
    , m_widget(widget)
    , m_still(std::move(still))
{
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.installEventFilter(this);
}

bool BackdropPatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
        // Qt moves an opaque widget by copying its pixels, which hold the backdrop of where it was.
        m_widget.update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        invalidate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QList<QRect> BackdropPatch::placement() const
{
    QList<QRect> out;
    for (const QWidget *w : lineage(m_widget))
        out.append(w->isWindow() ? w->rect() : w->geometry());
    return out;
}

void BackdropPatch::paint(QPainter &painter)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    QList<QRect> placement = this->placement();
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio || placement != m_placement) {
        m_picture = QPixmap((QSizeF(m_widget.size()) * ratio).toSize());
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        // Each parent's own painting, the window's first, as a repaint of the window lays them.
        const QList<QWidget *> chain = lineage(m_widget);
        for (auto parent = chain.crbegin(); parent + 1 != chain.crend(); ++parent)
            (*parent)->render(&m_picture, QPoint(), QRegion(QRect(m_widget.mapTo(*parent, QPoint()), m_widget.size())), {});
        if (m_still) {
            QPainter still(&m_picture);
            m_still(still);
        }
        m_placement = std::move(placement);
    }
    // Whatever the backing store held there, the backdrop replaces it.
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_picture);
    painter.setCompositionMode(mode);
}
