#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;

// What a widget's see-through parents paint under it, kept as a picture. A
// widget that repaints often (a pulsing figure) lays this down first and so
// covers its whole rectangle itself: marked Qt::WA_OpaquePaintEvent, each of
// its frames repaints it alone instead of every layer of the window beneath.
// The picture is drawn again when the widget or one of its parents moves or
// changes size, when the palette or style changes, or after invalidate().
class BackdropPatch final : public QObject {
public:
    // What the widget paints of its own that changes seldom (a card's plate),
    // kept in the picture over the backdrop; invalidate() when it changes.
    using Still = std::function<void(QPainter &)>;

    // Marks the widget opaque; lives as long as it.
    explicit BackdropPatch(QWidget &widget, Still still = {});

    // Replaces what lies in the widget's rectangle with its backdrop.
    void paint(QPainter &painter);
    void invalidate() { m_picture = QPixmap(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QRect> placement() const;

    QWidget &m_widget;
    Still m_still;
    QPixmap m_picture;
    // The widget's and its parents' geometries the picture was drawn for.
    QList<QRect> m_placement;
};
