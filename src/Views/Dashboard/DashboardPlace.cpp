/*
 * Collects refresh requests for a dashboard place and paints its tint. Store signals reach mark(),
 * directly or through marking(), and the DeferredRefresh passes the collected parts to the
 * subclass's apply(). Resizing bypasses that path and calls relayout() at once.
 */
#include "Views/Dashboard/DashboardPlace.h"

#include "Views/Dashboard/DeferredRefresh.h"
#include "Views/Dashboard/PlaceBackground.h"

#include <QPaintEvent>
#include <QPainter>

DashboardPlace::DashboardPlace(MainViewModel &view, const QString &objectName, const QString &accessibleName,
                               QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_refresher(new DeferredRefresh(this, [this](int parts) { apply(parts); }))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(objectName);
    setAccessibleName(accessibleName);
}

void DashboardPlace::flushRefresh()
{
    m_refresher->flush();
}

void DashboardPlace::mark(int parts)
{
    m_refresher->mark(parts);
}

std::function<void()> DashboardPlace::marking(int parts)
{
    // The function holds a plain pointer to the place, so its connection must end with the place.
    return [this, parts] { m_refresher->mark(parts); };
}

void DashboardPlace::paintOver(QPainter &, const QRegion &)
{
}

void DashboardPlace::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The tint goes down first, so that what paintOver() draws lies on top of it.
    PlaceBackground::paint(painter, rect(), event->region(), QColor::fromRgbF(0, 0, 0, 0.12f));
    paintOver(painter, event->region());
}

void DashboardPlace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
