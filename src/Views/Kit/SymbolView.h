#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One KitIcons symbol alone as a widget, `side` pixels square, centred in
// the widget and in one colour; it takes no pointer events. Setting what it
// already shows repaints nothing.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    // `weight`: the line weight of a symbol drawn in code (KitIcons::paint).
    SymbolView(const QString &symbol, int side, const QColor &colour, double weight = 1, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setColour(const QColor &colour);
    const QString &symbol() const { return m_symbol; }
    const QColor &colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_side;
    QColor m_colour;
    double m_weight;
};
