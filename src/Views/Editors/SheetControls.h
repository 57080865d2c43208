#pragma once

#include "Views/Kit/KitIcons.h"
#include "Views/Kit/SymbolView.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>
#include <vector>

// The controls the editor sheets draw themselves, without platform chrome.

// A rounded rectangle behind its children: a fill and an optional 1-pixel outline.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(double radius, const QColor &fill, std::optional<QColor> outline = std::nullopt, QWidget *parent = nullptr);
    void setColours(const QColor &fill, std::optional<QColor> outline);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QColor m_fill;
    std::optional<QColor> m_outline;
};

// A label that shrinks its font, down to `minimumScale` of it, to fit its width on one line.
class FittingLabel final : public QLabel {
    Q_OBJECT
public:
    FittingLabel(const QFont &font, double minimumScale, QWidget *parent = nullptr);
    void setText(const QString &text);
    // The size of the text at the full font: a layout offers that much
    // again when there is room, so a shrunk figure grows back.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QFont m_font;
    double m_minimumScale;
};

// A button drawn as given: an optional rounded fill and outline, an optional
// glyph and a text, centred; a text too long for it ends in "…". Disabled,
// the whole button is drawn at 45 % opacity; while pressed a little darker;
// with keyboard focus outlined. A look without a valid size leaves the size
// to the layout.
class SheetButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        double radius = 0;
        std::optional<QColor> fill;
        QColor foreground;
        QFont font;
        // Drawn behind a checked button (a segment that is chosen).
        std::optional<QColor> checkedFill;
        std::optional<QString> glyph;
        int glyphSize = 10;
        double glyphWeight = 1;
        // A 1-pixel line along the fill's shape.
        std::optional<QColor> outline;
        // The text and glyph of a checked button, when not the foreground.
        std::optional<QColor> checkedForeground;
    };

    SheetButton(const QString &text, Look look, QWidget *parent = nullptr);
    void setLook(Look look);
    const Look &look() const { return m_look; }
    QSize sizeHint() const override { return m_look.size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// A row of exclusive segments on a faint track; the chosen one is filled with
// the tint. Each segment is a checkable button named by its text.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QStringList &titles, int segmentWidth, QWidget *parent = nullptr);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    void setTint(const QColor &tint);
    SheetButton *segment(int index) const { return m_segments.at(size_t(index)); }

signals:
    // The user chose another segment.
    void chosen(int index);

private:
    SheetButton::Look look() const;

    std::vector<SheetButton *> m_segments;
    int m_segmentWidth;
    QColor m_tint;
    int m_current = 0;
};
