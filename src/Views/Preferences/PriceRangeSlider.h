#pragma once

#include "ViewModels/Preferences/PriceRangeSliderModel.h"
#include "Models/PriceColorStyle.h"

#include <QWidget>

// The price-alert editor's two-thumb slider: the lower price (left thumb, in
// the loss colour) and the upper price (right thumb, in the gain colour) on a
// track over a price range, the band between them, and a mark at the latest
// price. Dragging a thumb snaps to the step, keeps to the range and stops one
// step short of the other thumb; a badge over the dragged thumb shows its
// distance from the latest price. With the keyboard, Tab moves between the
// thumbs, the arrow keys move by a step, Page Up/Down by ten, Home/End to the
// range's ends. Screen readers see one slider, "价格监控区间".
class PriceRangeSlider final : public QWidget {
    Q_OBJECT
public:
    using Thumb = PriceRangeSliderModel::Thumb;

    PriceRangeSlider(double lowerValue, double upperValue, PriceRangeSliderModel::Range bounds, double step,
                     double currentValue, PriceColorStyle colorStyle, QWidget *parent = nullptr);

    double lowerValue() const { return m_lower; }
    double upperValue() const { return m_upper; }
    // The host's values (typed prices, a reset); nothing is announced.
    void setValues(double lowerValue, double upperValue);

    // Geometry the tests and the host read.
    double trackWidth() const { return PriceRangeSliderModel::trackWidth(width()); }
    // The x of a thumb's centre.
    double thumbCentre(Thumb thumb) const;
    bool isDragging(Thumb thumb) const { return thumb == Thumb::lower ? m_draggingLower : m_draggingUpper; }
    // Whether a thumb's percent badge shows, and where: over the thumb, inside the slider.
    bool showsBadge(Thumb thumb) const;
    QRectF badgeRect(Thumb thumb) const;
    Thumb focusedThumb() const { return m_focused; }
    QString accessibleValueText() const;

    // The track's line: 28 above the bottom, leaving room above for the badge.
    double trackCentreY() const { return height() - 28.0; }

    QSize sizeHint() const override { return {300, 76}; }

signals:
    void lowerValueChanged(double value);
    void upperValueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void dragTo(double x);
    void write(Thumb thumb, double value);
    void paintThumb(QPainter &painter, double x, const QColor &colour, double value, bool badge, bool focused) const;
    static QFont badgeFont();
    QRectF badgeRect(double thumbX, double value) const;
    void announce();

    double m_lower;
    double m_upper;
    PriceRangeSliderModel::Range m_bounds;
    double m_step;
    double m_currentValue;
    PriceColorStyle m_colorStyle;
    bool m_draggingLower = false;
    bool m_draggingUpper = false;
    Thumb m_focused = Thumb::lower;
    // The focus came by Tab, or the arrow keys moved a thumb.
    bool m_keyboardFocus = false;
};
