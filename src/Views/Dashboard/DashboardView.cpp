#include "Views/Dashboard/DashboardView.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Dashboard/DashboardTabStrip.h"
#include "Views/Dashboard/DashboardTopBar.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Shell/WindowDragSession.h"

#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QResizeEvent>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
namespace Frame = DashboardFrame;

DashboardView::DashboardView(MainViewModel &model, DashboardSlots places, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_slots(std::move(places))
{
    DashboardAccessibility::install();
    setObjectName(u"dashboard"_s);
    setAccessibleName(u"持仓看板"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    new WindowDragArea(this);
    m_topBar = new DashboardTopBar(model.dashboard(), this);
    m_tabs = new DashboardTabStrip(model.dashboard(), this);
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(20, 6, 20, 6);
    m_notice->setStyleSheet(u"color: rgb(255, 196, 92);"_s);
    m_notice->setAccessibleName(u"存储状态"_s);
    connect(&model.dashboard(), &DashboardModel::selectedDashboardTabChanged, this, &DashboardView::relayout);
    connect(&model.dashboard(), &DashboardModel::storageNoticeChanged, this, &DashboardView::relayout);
    relayout();
}

QWidget *DashboardView::place(Place which)
{
    QWidget *&made = m_places[int(which)];
    if (!made) {
        const DashboardSlots::Factory &factory = which == Place::market ? m_slots.marketDashboard
                                                 : which == Place::trades ? m_slots.tradeRecordsDashboard
                                                                          : m_slots.peekMarketDashboard;
        made = factory ? factory(m_model, this) : new QWidget(this);
    }
    return made;
}

void DashboardView::growTo(QSize size)
{
    if (size == this->size()) {
        stopGrowing();
        return;
    }
    m_growingTo = size;
    watchWindow();
    m_topBar->hide();
    relayout();
    update();
}

void DashboardView::stopGrowing()
{
    if (!m_growingTo)
        return;
    m_growingTo.reset();
    m_topBar->show();
    relayout();
    update();
}

namespace {

// Within a pixel: a fractional scale rounds the window's size either way.
bool nearly(QSize size, QSize target)
{
    return std::abs(size.width() - target.width()) <= 1 && std::abs(size.height() - target.height()) <= 1;
}

} // namespace

void DashboardView::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = handle;
    m_reported.reset();
    if (handle)
        handle->installEventFilter(this);
}

bool DashboardView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Resize) {
        m_reported = static_cast<QResizeEvent *>(event)->size();
        // A widget already at that size gets no resize of its own.
        if (m_growingTo)
            settleGrowth();
    }
    return QWidget::eventFilter(watched, event);
}

bool DashboardView::settleGrowth()
{
    // A window's widgets take the size asked for at once, and again each size
    // the window manager reports, late ones included: the growth has ended
    // only once the window system has the window at its size too.
    const bool reported = !m_watched || (m_reported && nearly(*m_reported, *m_growingTo));
    const bool reached = reported && nearly(size(), *m_growingTo);
    if (reached)
        stopGrowing();
    return reached;
}

void DashboardView::relayout()
{
    if (m_growingTo) {
        for (QWidget *part : {static_cast<QWidget *>(m_tabs), static_cast<QWidget *>(m_notice)})
            part->hide();
        for (QWidget *other : m_places) {
            if (other)
                other->hide();
        }
        m_content = nullptr;
        return;
    }
    m_peek = Frame::usesPeekLayout(size());
    m_topBar->setPeek(m_peek);
    m_topBar->setGeometry(0, 0, width(), m_topBar->height());
    int top = m_topBar->height();
    m_tabs->setVisible(!m_peek);
    if (!m_peek) {
        m_tabs->setGeometry(0, top, width(), m_tabs->height());
        top += m_tabs->height();
    }
    const QString notice = m_model.dashboard().storageNotice();
    m_notice->setText(notice);
    // The name says what the line is; a screen reader reads what it says here.
    m_notice->setAccessibleDescription(notice);
    m_notice->setVisible(!notice.isEmpty());
    if (!notice.isEmpty()) {
        const int noticeHeight = m_notice->heightForWidth(width());
        m_notice->setGeometry(0, top, width(), noticeHeight);
        top += noticeHeight;
    }
    m_current = m_peek ? Place::peek
                : m_model.dashboard().selectedDashboardTab() == DashboardTab::trades ? Place::trades
                                                                            : Place::market;
    m_contentTop = top;
    m_content = nullptr;
    // A window that is not on screen builds no place: the small-window
    // dashboard it has at its first, default size may never be seen.
    if (isVisible() || m_places[int(m_current)]) {
        present();
        return;
    }
    for (QWidget *other : m_places) {
        if (other)
            other->hide();
    }
}

void DashboardView::present()
{
    QWidget *shown = place(m_current);
    for (QWidget *other : m_places) {
        if (other && other != shown)
            other->hide();
    }
    m_content = shown;
    shown->setGeometry(0, m_contentTop, width(), std::max(0, height() - m_contentTop));
    shown->show();
}

QWidget *DashboardView::content()
{
    if (!m_content && !m_growingTo)
        present();
    return m_content;
}

void DashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_content && !m_growingTo)
        present();
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_growingTo)
        watchWindow();
    if (!m_growingTo || !settleGrowth())
        relayout();
}

void DashboardView::paintEvent(QPaintEvent *event)
{
    // The panel changes only with the size and the bars: drawn once into a
    // pixmap, each repaint of a few cells is a copy of their patch of it.
    const double ratio = devicePixelRatioF();
    const QRect tabs = m_tabs->isVisible() ? m_tabs->geometry() : QRect();
    const QRect bar = m_growingTo ? QRect() : m_topBar->geometry();
    if (m_panel.size() != size() * ratio || m_panelBar != bar || m_panelTabs != tabs) {
        m_panel = QPixmap(size() * ratio);
        m_panel.setDevicePixelRatio(ratio);
        m_panel.fill(Qt::transparent);
        QPainter cache(&m_panel);
        paintPanel(cache);
        m_panelBar = bar;
        m_panelTabs = tabs;
    }
    QPainter painter(this);
    // Patch by patch: the bounding box of cells far apart would copy all that lies between them.
    for (const QRect &dirty : event->region())
        painter.drawPixmap(dirty, m_panel, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void DashboardView::paintPanel(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(rect());
    QLinearGradient fill(panel.topLeft(), panel.bottomRight());
    fill.setColorAt(0, Frame::panelTopLeading());
    fill.setColorAt(1, Frame::panelBottomTrailing());
    const QPainterPath shape = KitPainting::roundedBoxPath(panel, Frame::cornerRadius);
    painter.fillPath(shape, fill);
    if (m_growingTo) {
        KitPainting::paintRoundedBox(painter, panel, Frame::cornerRadius, Qt::NoBrush, KitPainting::white(0.09));
        return;
    }
    painter.save();
    painter.setClipPath(shape);
    // The bars' tints and dividers, inside the panel's corners.
    const double barBottom = m_topBar->geometry().bottom() + 1;
    painter.fillRect(QRectF(0, 0, width(), barBottom), QColor::fromRgbF(0, 0, 0, 0.08f));
    painter.fillRect(QRectF(0, barBottom - 1, width(), 1), KitPainting::white(0.055));
    if (m_tabs->isVisible()) {
        const QRectF strip(m_tabs->geometry());
        painter.fillRect(strip, QColor::fromRgbF(0, 0, 0, 0.1f));
        painter.fillRect(QRectF(0, strip.bottom(), width(), 1), KitPainting::white(0.045));
    }
    painter.restore();
    KitPainting::paintRoundedBox(painter, panel, Frame::cornerRadius, Qt::NoBrush, KitPainting::white(0.09));
}
