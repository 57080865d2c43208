#pragma once

#include <QColor>
#include <QWidget>

// A short text on a capsule with its own fill and rim, on one line: when
// the space is short it shrinks (down to `minimumScale`) and then is cut.
// Its tooltip is also its accessible description. The session tags are
// capsule labels.
class CapsuleLabel : public QWidget {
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

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setStyle(const Style &style);
    const Style &style() const { return m_style; }
    // The tooltip and the accessible description.
    void setTooltipText(const QString &tooltip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Style m_style;
};
