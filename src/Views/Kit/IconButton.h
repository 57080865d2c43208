#pragma once

#include "Views/Kit/KitButton.h"

#include <QColor>

// A square button: one of our icons centred on a faint rounded plate with a
// thin outline of the same shape. Its tooltip is also what a screen reader
// says (unless it is given an accessible name of its own afterwards).
// Brighter while hovered or pressed, faded as a whole while disabled.
class IconButton : public KitButton {
    Q_OBJECT
public:
    struct Style {
        int side = 28;
        double cornerRadius = 8;
        int iconSide = 12;
        QColor icon = QColor::fromRgbF(1, 1, 1, 0.68f);
        QColor fill = QColor::fromRgbF(1, 1, 1, 0.055f);
        QColor outline = QColor::fromRgbF(1, 1, 1, 0.055f);
        // The whole button while it is disabled.
        double disabledOpacity = 0.42;

        bool operator==(const Style &other) const = default;
    };

    IconButton(const QString &symbol, const QString &tooltip, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    const QString &symbol() const { return m_symbol; }
    // The tooltip and the accessible name.
    void setTooltipText(const QString &tooltip);
    void setStyle(const Style &style);
    const Style &style() const { return m_style; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Style m_style;
};
