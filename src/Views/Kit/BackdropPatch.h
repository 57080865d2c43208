#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>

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
    // Marks the widget opaque; lives as long as it.
    explicit BackdropPatch(QWidget &widget);

    // Replaces what lies in the widget's rectangle with its backdrop.
    void paint(QPainter &painter);
    void invalidate() { m_picture = QPixmap(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QRect> placement() const;

    QWidget &m_widget;
    QPixmap m_picture;
    // The widget's and its parents' geometries the picture was drawn for.
    QList<QRect> m_placement;
};
