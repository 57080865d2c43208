/*
 * Styles scroll bars through generated style sheets, clears the backgrounds of a scroll area and
 * sizes a list to whole rows. Making an area transparent also leaves an event filter on its
 * viewport, which clears the content's fill again when a child arrives or is polished. The sheets
 * go on the two bars, not on the area, so the content stays out of the style-sheet style.
 */
#include "Views/Kit/KitScrollArea.h"

#include "Views/Kit/KitAccessibility.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace KitScrollArea {

QString barStyleSheet(const Bars &bars)
{
    QString hover;
    // Each piece of the sheet numbers its own %1 and is filled before the pieces are joined. A
    // negative opacity adds no hover rule, so the handle keeps its plain colour.
    if (bars.hoverOpacity >= 0)
        hover = u" QScrollBar::handle:hover { background: rgba(255, 255, 255, %1); }"_s.arg(qRound(bars.hoverOpacity * 255));
    return u"QScrollBar { background: transparent; }"
           " QScrollBar:vertical { width: %1px; margin: %2px; } QScrollBar:horizontal { height: %3px; margin: %4px; }"
           " QScrollBar::handle { background: rgba(255, 255, 255, %5); border-radius: 2px; }"_s.arg(bars.thickness)
               .arg(bars.margin)
               .arg(bars.horizontalThickness)
               .arg(bars.horizontalMargin)
               .arg(qRound(bars.handleOpacity * 255))
        + hover
        + u" QScrollBar::handle:vertical { min-height: %1px; }"
          " QScrollBar::handle:horizontal { min-width: %1px; }"
          " QScrollBar::handle:disabled { background: transparent; }"
          " QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
          " { background: none; width: 0px; height: 0px; }"_s.arg(bars.minimumHandleLength);
}

namespace {

// QScrollArea::setWidget fills the content with the window colour: it is
// made see-through again once it is in place (and after a later setWidget).
// A style sheet on the area would do it too, but would put every widget
// inside under the style-sheet style, with its rule caches per widget: a
// long list's worth of megabytes.
class SeeThroughContent final : public QObject {
public:
    explicit SeeThroughContent(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        area->viewport()->installEventFilter(this);
        clear();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // During setWidget the child joins the viewport before the area records it as its widget
        // and fills it, so on ChildAdded the clearing waits for the event loop.
        if (event->type() == QEvent::ChildPolished)
            clear();
        else if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &SeeThroughContent::clear, Qt::QueuedConnection);
        return false;
    }

private:
    void clear()
    {
        if (QWidget *content = m_area->widget())
            content->setAutoFillBackground(false);
    }

    QScrollArea *m_area;
};

} // namespace

void makeTransparent(QScrollArea *area, const Bars &bars)
{
    KitAccessibility::install();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // The area is the parent and deletes the filter with itself.
    new SeeThroughContent(area);
    styleBars(area, bars);
}

void styleBars(QAbstractScrollArea *area, const Bars &bars)
{
    const QString style = barStyleSheet(bars);
    area->verticalScrollBar()->setStyleSheet(style);
    area->horizontalScrollBar()->setStyleSheet(style);
}

void fitToWholeRows(QScrollArea *area, const QList<QWidget *> &rows, int room)
{
    QWidget *content = area->widget();
    if (room <= 0 || !content)
        return;
    // Row positions are read below, so a pending layout must be carried out first.
    if (QLayout *layout = content->layout())
        layout->activate();
    int shown = 0;
    for (const QWidget *row : rows) {
        // Asked relative to the content, so hidden rows are skipped even before the window itself
        // is shown.
        if (!row->isVisibleTo(content))
            continue;
        const int bottom = row->mapTo(content, QPoint(0, row->height())).y();
        if (bottom <= room)
            shown = std::max(shown, bottom);
    }
    // Row bottoms at 40, 80 and 120 with a room of 100 give 80.
    const int height = shown > 0 ? shown : room;
    if (area->height() != height)
        area->setFixedHeight(height);
}

} // namespace KitScrollArea
