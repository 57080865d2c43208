#pragma once


#include <QColor>
#include <QWidget>

class PreferenceSwitch;
class QLabel;
class QVBoxLayout;

// The building blocks every settings page is made of, in one look on the
// window's dark gradient.

// A titled card as wide as the column: the symbol and title above the body,
// on white 3.5 % with a white 7 % outline.
class SectionCard final : public QWidget {
    Q_OBJECT
public:
    SectionCard(const QString &title, const QString &symbolName, QWidget *parent = nullptr);

    // Where the card's content goes, 14 apart.
    QVBoxLayout *body() const { return m_body; }
    void add(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};

// A titled group of controls inside a card: the caption above them, 8 apart.
QWidget *makeBlock(const QString &title, std::initializer_list<QWidget *> content, QWidget *parent = nullptr);

// A switch with its title and explanation; the explanation wraps, the switch
// keeps to the trailing edge. The switch carries both texts for screen readers.
class ToggleRow final : public QWidget {
    Q_OBJECT
public:
    ToggleRow(const QString &title, const QString &detail, const QColor &tint, QWidget *parent = nullptr);

    PreferenceSwitch *toggle() const { return m_switch; }

private:
    PreferenceSwitch *m_switch;
};

// A small capsule naming a colour: a dot and a word.
class ColorLegend final : public QWidget {
    Q_OBJECT
public:
    ColorLegend(const QString &title, const QColor &colour, QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QColor m_colour;
};
