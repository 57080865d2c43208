#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;
class QTextLayout;

// One line of text that never wraps: when it does not fit its width it first
// shrinks, down to a share of its size (`minimumScale`), then is cut with an
// ellipsis. Used for every title, figure and tag that must stay on one line.
namespace FittedText {

struct Fit {
    QFont font;
    QString text;
};

// The largest pixel size from the font's own down to minimumScale of it at
// which the text fits `width`; the text elided at that smallest size when
// even it is too wide.
Fit fit(const QFont &font, const QString &text, double width, double minimumScale);

// One line shaped once and drawn as often as wanted, where and as
// QPainter::drawText(rect, flags | Qt::TextSingleLine, text) would draw it:
// drawText shapes the text anew on every call, which the frames of an
// animation cannot afford.
class ShapedLine {
public:
    // `font` as the painter holds it (after QPainter::setFont).
    ShapedLine(const QFont &font, const QString &text);
    ~ShapedLine();
    ShapedLine(ShapedLine &&) noexcept;
    ShapedLine &operator=(ShapedLine &&) noexcept;

    // Horizontal and vertical alignment flags only.
    void draw(QPainter &painter, const QRectF &box, int alignment) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0;
    double m_height = 0;
};

} // namespace FittedText

// A label painting one fitted line in one colour, aligned in its rectangle.
// Its size hint is the text at full size; screen readers hear the text.
class FittedLabel : public QWidget {
    Q_OBJECT
public:
    explicit FittedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setColor(const QColor &colour);
    const QColor &color() const { return m_colour; }
    // Horizontal part only; the line is always centred vertically.
    void setAlignment(Qt::Alignment alignment);
    void setMinimumScale(double scale);
    double minimumScale() const { return m_minimumScale; }
    // What was last painted (after shrinking and cutting).
    FittedText::Fit fitted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_colour = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    double m_minimumScale = 1;
};
