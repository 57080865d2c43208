#pragma once

#include "ViewModels/Dashboard/AnimatedMarketValue.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/ShapeMask.h"

#include <QWidget>

#include <optional>

class BackdropPatch;
class FrameTicker;

// Paints an AnimatedMarketValue: the text (fitted to the cell, cross-fading
// when it changes) on its rounded background, in the colours of the moment.
// Frames are drawn on a coarse timer only while something moves and the
// cell is visible; a hidden cell catches up when shown again.
class AnimatedMarketValueView final : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedMarketValueView(QWidget *parent = nullptr);

    AnimatedMarketValue &model() { return m_model; }
    // A new text, value and look, as the row gives them on every rebuild.
    void set(const QString &text, std::optional<double> value, const AnimatedMarketValue::Style &style);
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct FitEntry {
        QString text;
        QFont font;
        double width = -1;
        double minimumScale = 0;
        FittedText::Fit fit;
        // Shaped at its first painting, in the painter's font.
        std::optional<FittedText::ShapedLine> line;
    };

    // The fitted and shaped line of a text, kept for the frames of a pulse or
    // a fade: fitting and shaping cost more than the painting.
    FitEntry &fitted(const QFont &font, const QString &text, double width, double minimumScale);

    AnimatedMarketValue m_model;
    FitEntry m_fits[2]; // the text and the one it fades from
    int m_nextFit = 0;
    FrameTicker *m_frames;
    BackdropPatch *m_backdrop;
    // The rounded background, in a new colour at every frame of a pulse.
    RoundedBoxMask m_plate;
    bool m_appeared = false;
};
