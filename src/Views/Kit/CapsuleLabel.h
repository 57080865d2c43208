#pragma once

#include "Views/Kit/FittedLabel.h"

#include <QColor>

// A short fitted line (shrinks down to `minimumScale`, then is cut) on a
// capsule with its own fill and rim. Its tooltip is also its accessible
// description. The session tags are capsule labels.
class CapsuleLabel : public FittedLabel {
    Q_OBJECT
public:
    struct Style {
        int fontPixels = 8;
        QFont::Weight weight = QFont::DemiBold;
        QColor text = Qt::white;
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        double horizontalPadding = 5;
        double verticalPadding = 2;
        double minimumScale = 0.75;

        bool operator==(const Style &other) const = default;
    };

    explicit CapsuleLabel(QWidget *parent = nullptr);

    void setStyle(const Style &style);
    const Style &style() const { return m_style; }
    // The tooltip and the accessible description.
    void setTooltipText(const QString &tooltip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    Style m_style;
};
