#pragma once

#include "ViewModels/Share/SharePoster.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

// Where each part of the 540 × 660 poster lies, in the poster's own units:
// a column of header, pet, slogan, return, caption, amount pill, holdings
// card (only with holdings) and footer, the two gaps sharing what is left.
struct ShareCardLayout {
    QRectF header;
    QRectF brandDot;
    QRectF brandText;
    QRectF dateText;
    QRectF pet;
    QRectF slogan;
    QRectF returnText;
    QRectF caption;
    QRectF pill;
    std::optional<QRectF> holdingsCard;
    QList<QRectF> holdingRows;
    QRectF footerLine;
    QRectF footerText;

    static ShareCardLayout of(const ShareCard &card);
};

// The share poster, drawn from its card alone: a dark gradient with a glow
// of the accent colour, the brand and date, the pet (the drawn mascot, or a
// still frame of a sprite pet), the slogan, the return in large type, the
// amount or the notice that hides it, up to three holdings and a footer.
namespace ShareCardPainter {

// Draws the poster into the rectangle (0, 0, 540, 660) of the painter.
void paint(QPainter &painter, const ShareCard &card);

// The poster as an opaque image at `scale` pixels per point (1080 × 1320 at
// the share page's scale of 2).
QImage render(const ShareCard &card, int scale = SharePoster::renderScale);

} // namespace ShareCardPainter

// The poster as the share page previews it: scaled to the widget's size,
// clipped to rounded corners and outlined. Redrawn only when the card looks
// different (the date counts by the day).
class ShareCardView final : public QWidget {
    Q_OBJECT
public:
    explicit ShareCardView(QWidget *parent = nullptr);

    void setCard(const ShareCard &card);
    const ShareCard &card() const { return m_card; }
    // Times the poster was drawn for the preview (tests).
    int renderCount() const { return m_renderCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShareCard m_card;
    QImage m_cache;
    bool m_stale = true;
    int m_renderCount = 0;
};
