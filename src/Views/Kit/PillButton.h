#pragma once

#include "Views/Kit/KitButton.h"

#include <QColor>
#include <QPointF>

#include <optional>

// A button whose label is one line of text after an optional icon (or a
// small dot), on a rounded or capsule plate: filled flat or with a
// top-to-bottom gradient, outlined, optionally with a coloured glow below.
// A checkable pill takes its checked look while checked. The tab strip's
// tabs, the add button of the top bar and the session picker are pills.
class PillButton : public KitButton {
    Q_OBJECT
public:
    struct Style {
        double height = 28;
        double horizontalPadding = 12;
        // Half the height or more: a capsule.
        double cornerRadius = 8;
        int fontPixels = 10;
        QFont::Weight weight = QFont::DemiBold;
        int iconSide = 11;
        double spacing = 4;
        QColor text = Qt::white;
        QColor fillTop = QColor::fromRgbF(1, 1, 1, 0.045f);
        // Same as fillTop for a flat fill.
        QColor fillBottom = QColor::fromRgbF(1, 1, 1, 0.045f);
        QColor outline = QColor::fromRgbF(1, 1, 1, 0.055f);
        double outlineWidth = 1;
        // A glow under the plate; transparent for none.
        QColor shadow = Qt::transparent;
        int shadowBlur = 0;
        QPointF shadowOffset;

        bool operator==(const Style &other) const = default;
    };
    // What a screen reader calls it.
    enum class Role { button, tab, radio };

    PillButton(const QString &symbol, const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    void setSymbol(const QString &symbol);
    // A filled dot instead of the icon; none removes it.
    void setLeadingDot(std::optional<QColor> colour, double side = 4);
    void setStyle(const Style &style);
    // The look while checked (checkable pills only).
    void setCheckedStyle(const Style &style);
    const Style &currentStyle() const;
    void setRole(Role role) { m_role = role; }
    Role role() const { return m_role; }

    // The plate within the widget (a glow needs room around it).
    QRectF plateRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    double margin() const;

    QString m_symbol;
    QString m_title;
    std::optional<QColor> m_dot;
    double m_dotSide = 4;
    Style m_style;
    std::optional<Style> m_checkedStyle;
    Role m_role = Role::button;
};
