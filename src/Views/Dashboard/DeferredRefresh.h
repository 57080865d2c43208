#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Gathers the store's announcements of one refresh (quotes, indices, update
// time, loading flag…) into one redraw of the parts they touched, on the
// next turn of the event loop, and only while the widget is shown: a hidden
// dashboard does no work and catches up when it is shown again.
class DeferredRefresh final : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(int parts)>;

    DeferredRefresh(QWidget *widget, Apply apply);

    // Marks parts (bit flags of the caller's own) as out of date.
    void mark(int parts);
    // Applies what is marked now, shown or not.
    void flush();
    int pending() const { return m_dirty; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();

    QWidget *m_widget;
    Apply m_apply;
    int m_dirty = 0;
    bool m_scheduled = false;
};
