#pragma once

#include <QWidget>

#include <functional>

class DeferredRefresh;
class MainViewModel;

// A place of the dashboard (the market tab, the trade-record tab, the small
// window): it lays the places' tint over the panel and is driven by the
// store, each announcement marking the parts (bit flags of the place's own)
// it touched; they are applied together on the next turn of the event loop,
// only while the place is shown.
class DashboardPlace : public QWidget {
    Q_OBJECT
public:
    // Applies what the store announced at once (tests; normally the next turn of the event loop).
    void flushRefresh();

protected:
    DashboardPlace(MainViewModel &view, const QString &objectName, const QString &accessibleName, QWidget *parent);

    void mark(int parts);
    // A slot that marks `parts`, for the store's signals.
    std::function<void()> marking(int parts);

    virtual void apply(int parts) = 0;
    // Places the parts for the current size.
    virtual void relayout() = 0;
    // What the place paints over its tint, within `region`.
    virtual void paintOver(QPainter &painter, const QRegion &region);

    void paintEvent(QPaintEvent *event) final;
    void resizeEvent(QResizeEvent *event) override;

    MainViewModel &m_view;

private:
    DeferredRefresh *m_refresher;
};
