#pragma once

#include "ViewModels/Dashboard/Sparkline.h"

#include <QColor>
#include <QWidget>

class FrameTicker;

// A standalone sparkline (Sparkline): dashed centre line, the series with a
// dot on its latest value, a short glow when the series changes, the line
// easing from the old series to the new one. Animates on a coarse timer
// only while something moves and the view is visible.
class SparklineView final : public QWidget {
    Q_OBJECT
public:
    explicit SparklineView(QWidget *parent = nullptr);

    Sparkline &model() { return m_model; }
    void setValues(const QList<double> &values);
    void setColor(const QColor &colour);
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Sparkline m_model;
    QColor m_colour = Qt::white;
    FrameTicker *m_frames;
    bool m_appeared = false;
};

// Twelve decorative bars from one seed (MiniBars), bottom-aligned, sharing
// the width; as tall as the tallest bar.
class MiniBarsView final : public QWidget {
    Q_OBJECT
public:
    explicit MiniBarsView(QWidget *parent = nullptr);

    void setSeed(double seed);
    void setColor(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_seed = 0;
    QColor m_colour = Qt::white;
};
