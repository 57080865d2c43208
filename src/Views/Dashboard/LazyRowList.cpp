/*
 * Keeps row widgets only for the stretch of keys around the visible part of a tall content widget.
 * Changes of keys, style, size or scroll position all end in build(), which makes, places and
 * drops rows; where the content's size may change, resizeContent() runs first so that build()
 * reads the new scroll range and width. Rows are found by key in a hash, while their place comes
 * from the key's index times pitch(). The content paints the dividers itself, for the exposed area
 * alone.
 */
#include "Views/Dashboard/LazyRowList.h"

#include "Views/Kit/KitScrollArea.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSet>

#include <cmath>

// The scrolled surface: the rows are its children; it paints the dividers.
class LazyRowList::Content final : public QWidget {
public:
    explicit Content(LazyRowList &list)
        : QWidget(nullptr)
        , m_list(list)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const Style &style = m_list.m_style;
        const double pitch = m_list.pitch();
        const QRect area = event->rect();
        const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor(area.top() / pitch)));
        // With the default pitch of 83, an exposed area from y 100 to 299 covers rows 1 to 3. An
        // empty list gives a last index of -1, so the loop draws nothing.
        const qsizetype last = std::min<qsizetype>(m_list.m_keys.size() - 1, qsizetype(std::floor(area.bottom() / pitch)));
        QPainter painter(this);
        const double left = style.band ? style.band->first : style.dividerInset;
        const double span = style.band ? style.band->second : width() - 2 * style.dividerInset;
        for (qsizetype i = first; i <= last; ++i)
            painter.fillRect(QRectF(left, double(i) * pitch + style.rowHeight, span, 1), style.divider);
    }

private:
    LazyRowList &m_list;
};

LazyRowList::LazyRowList(Make make, Fill fill, QWidget *parent)
    : QScrollArea(parent)
    , m_make(std::move(make))
    , m_fill(std::move(fill))
    , m_content(new Content(*this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(false);
    setWidget(m_content);
    // setWidget() turns the content's background on; the panel shows through instead.
    m_content->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    KitScrollArea::styleBars(this);
}

void LazyRowList::setRowStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    resizeContent();
    // Rows move with the band.
    build();
    m_content->update();
}

void LazyRowList::setKeys(const QList<QUuid> &keys)
{
    if (keys == m_keys)
        return;
    const qsizetype oldCount = m_keys.size();
    m_keys = keys;
    // Rows whose keys are gone must leave the hash here, because shrinking the content can move
    // the scroll bar and so run build() before this method calls it.
    const QSet<QUuid> kept(keys.cbegin(), keys.cend());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // Its own button may be what started this change.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    resizeContent();
    build();
    // Divider positions depend on the count alone, so a reorder of the same length needs no
    // repaint of them.
    if (keys.size() != oldCount)
        m_content->update();
}

void LazyRowList::refill()
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        m_fill(it.value(), it.key());
    // A row that changed its width is centred again.
    build();
}

QList<QWidget *> LazyRowList::builtRows() const
{
    // Walks the keys rather than the hash, whose order is arbitrary, to return rows from top to
    // bottom.
    QList<QWidget *> out;
    for (const QUuid &key : m_keys) {
        if (QWidget *row = m_rows.value(key))
            out.append(row);
    }
    return out;
}

void LazyRowList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    resizeContent();
    build();
}

void LazyRowList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    build();
}

void LazyRowList::resizeContent()
{
    const QSize size(viewport()->width(), int(std::ceil(double(m_keys.size()) * pitch())));
    if (m_content->size() != size)
        m_content->resize(size);
}

void LazyRowList::build()
{
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    // Scrolled to 200 in a viewport 300 high, a pitch of 83 gives rows 2 to 6 in view, widened to
    // 1 to 7; the bounds then trim this to keys that exist.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor(top / pitch())) - 1);
    const qsizetype last = std::min<qsizetype>(m_keys.size() - 1, qsizetype(std::floor(bottom / pitch())) + 1);
    QSet<QUuid> wanted;
    for (qsizetype i = first; i <= last; ++i) {
        const QUuid &key = m_keys[i];
        wanted.insert(key);
        QWidget *row = m_rows.value(key);
        if (!row) {
            row = m_make(key, m_content);
            m_fill(row, key);
            m_rows.insert(key, row);
        }
        // Without a band, a 320 px row in 400 px of content starts at 40.
        const int x = m_style.band ? int(std::round(m_style.band->first))
                                   : int(std::round((m_content->width() - row->width()) / 2.0));
        const QPoint place(x, int(std::round(double(i) * pitch())));
        if (row->pos() != place)
            row->move(place);
        // A child made after its parent is shown stays hidden until it is told to show.
        if (row->isHidden())
            row->show();
    }
    // Rows outside the range are destroyed even though their keys remain, so scrolling back makes
    // and fills new widgets.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
}
