#pragma once

#include "Pet/ReturnSource.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The return badge under the pet: one line of white bold text in a coloured
// capsule with a faint outline, after a padlock when the return is a locked or
// mocked one. Clicks and hover pass through it.
class ReturnBadge final : public QWidget {
    Q_OBJECT
public:
    explicit ReturnBadge(QWidget *parent = nullptr);

    void setContent(const QString &text, const QColor &fill, ReturnSource source = ReturnSource::live);
    QString text() const { return m_text; }
    QColor fill() const { return m_fill; }
    ReturnSource source() const { return m_source; }
    // Keeps the badge's centre here as its text changes width.
    void centreOn(QPointF centre);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize contentSize() const;
    void paintCapsule(QPainter &painter) const;

    QString m_text;
    QColor m_fill;
    ReturnSource m_source = ReturnSource::live;
    QPointF m_centre;
    QPixmap m_drawn; // the badge as last painted, until its content or size changes
};

// The first-hover guide: what a click and a double click do, on a dark
// rounded card in a window of its own, so that it lies outside the pet's
// window and covers neither the pet nor its bubble. It fades in and out in
// 0.16 s; clicks pass through.
class InteractionGuide final : public QWidget {
    Q_OBJECT
public:
    // owner: the view it belongs to (the guide is its own window).
    explicit InteractionGuide(QWidget *owner);

    // Where the card lies on the screen (the window adds its shadow's room).
    QRect cardGeometry() const;
    void setPresent(bool present, bool animated);
    bool isPresent() const { return m_present; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont keyFont() const;
    QFont meaningFont() const;

    bool m_present = false;
    double m_opacity = 0;
    QPointer<QVariantAnimation> m_animation;
};
