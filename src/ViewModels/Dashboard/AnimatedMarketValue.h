#pragma once

#include "Foundation/Clock.h"
#include "ViewModels/Dashboard/ViewTransition.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The one-line figure cell of the position tables (price and day change).
// It shows a ready-made text and pulses when the number behind it moves by
// more than 0.0001: for 420 ms the text and a rounded background take the
// pulse colour (which way the number moved, or which side of zero it now
// stands on), then fade back. This is the cell's state and its look at any
// instant; the widget only paints it. Timed on Clock::current().
class AnimatedMarketValue final : public QObject {
    Q_OBJECT
public:
    static constexpr double pulseThreshold = 0.0001;
    static constexpr std::chrono::milliseconds pulseDuration{420};
    static constexpr std::chrono::milliseconds pulseOnDuration{120};
    static constexpr std::chrono::milliseconds pulseOffDuration{350};
    static constexpr std::chrono::milliseconds textChangeDuration{180};

    // What the caller fixes for the cell.
    struct Style {
        QColor baseColor;
        QColor positiveColor;
        QColor negativeColor;
        double fontSize = 13;
        QFont::Weight weight = QFont::Medium;
        double width = 80;
        // None: the text's own height.
        std::optional<double> height;
        // Centred, else leading (both vertically centred).
        bool centred = false;
        double horizontalPadding = 0;
        double backgroundOpacity = 0;
        double cornerRadius = 7;
        // True: the pulse colour follows the direction of the change; false:
        // the sign of the new value.
        bool pulsesByDeltaDirection = true;
        // The text may shrink to this share of its size before it is cut.
        double minimumScale = 0.74;

        bool operator==(const Style &other) const = default;
    };

    // The four cells the tables place, with the gain and loss colours as pulse colours.
    static Style marketPrice(double width, QColor base, QColor gain, QColor loss);
    // `hasDisplayableChange`: the holding has a live day change.
    static Style marketChange(double width, QColor base, QColor gain, QColor loss, bool hasDisplayableChange);
    static Style peekPrice(double width, QColor base, QColor gain, QColor loss);
    static Style peekChange(double width, QColor base, QColor gain, QColor loss, bool hasDisplayableChange);

    explicit AnimatedMarketValue(QObject *parent = nullptr);

    // The cell came on screen: the value is noted, nothing pulses.
    void appear(std::optional<double> value, const QColor &baseColor);
    // A new text and value; a changed value goes to updatePulse().
    void update(const QString &text, std::optional<double> value);
    // Notes the new value and, when it moved far enough from the old one (or
    // from the last noted one), pulses.
    void updatePulse(std::optional<double> oldValue, std::optional<double> newValue, const Style &style);

    void setStyle(const Style &style) { m_style = style; }
    const Style &style() const { return m_style; }
    const QString &text() const { return m_text; }
    // The text before the last change, fading out.
    const QString &previousText() const { return m_previousText; }
    std::optional<double> value() const { return m_value; }
    std::optional<double> previousValue() const { return m_previousValue; }
    bool pulse() const { return m_pulse; }
    const QColor &pulseColor() const { return m_pulseColor; }

    // ---- The look at an instant ----
    // 0 at rest, 1 fully pulsing, in between while fading.
    double emphasis(qint64 nowMs) const { return m_emphasis.value(nowMs); }
    // 0 while the previous text still shows, 1 once only the new one does.
    double textProgress(qint64 nowMs) const { return m_textChange.value(nowMs); }
    QColor displayColor(qint64 nowMs) const;
    // The background: the display colour at the resting opacity plus the
    // pulse boost (0.12 over a resting background, 0.13 over none).
    QColor fillColor(qint64 nowMs) const;
    static double pulseBoost(double backgroundOpacity);
    bool isAnimating(qint64 nowMs) const;
    // What a screen reader says.
    QString accessibleText() const { return m_text; }

signals:
    // The pulse began or ended, or the text changed: an animation starts.
    void changed();

private:
    void setPulse(bool on);

    Style m_style;
    QString m_text;
    QString m_previousText;
    std::optional<double> m_value;
    std::optional<double> m_previousValue;
    bool m_pulse = false;
    QColor m_pulseColor = Qt::white;
    std::unique_ptr<Clock::Timer> m_pulseTask;
    ViewTransition m_emphasis;
    ViewTransition m_textChange{1};
};
