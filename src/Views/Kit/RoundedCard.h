#pragma once

#include <QColor>
#include <QWidget>

// A container that paints a rounded rectangle behind its children: a flat
// or top-leading to bottom-trailing gradient fill and a thin outline. Pages,
// sheets and panels sit on rounded cards.
class RoundedCard : public QWidget {
    Q_OBJECT
public:
    struct Style {
        double cornerRadius = 12;
        QColor fillStart = QColor::fromRgbF(0.075f, 0.08f, 0.12f);
        // Same as fillStart for a flat fill.
        QColor fillEnd = QColor::fromRgbF(0.035f, 0.04f, 0.065f);
        QColor outline = QColor::fromRgbF(1, 1, 1, 0.09f);
    };

    explicit RoundedCard(QWidget *parent = nullptr);

    void setStyle(const Style &style);
    const Style &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
};
