#pragma once

#include "ViewModels/Debug/DebugPanel.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/KitScrollArea.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

class KeyboardFocus;

// The painted controls of the debug window and the pet shop: buttons in a few
// looks (plain, bordered, filled, tab and chip), labels with a symbol, and a
// slider tinted with the mood colour. Sizes are the design's points taken as
// pixels, as everywhere in the pet's windows.

// How a button is drawn: a rounded rectangle filled and outlined, a symbol and
// its title centred in it.
struct ButtonLook {
    QColor fill = Qt::transparent;
    QColor outline = Qt::transparent;
    QColor text = Qt::white;
    double radius = 8;
    int fontPixels = 9;
    QFont::Weight weight = QFont::Normal;
    int height = 27;
    int padding = 8;
    int symbolPixels = 10;

    bool operator==(const ButtonLook &other) const = default;
};

enum class ControlSize { mini, small, regular };

namespace ButtonLooks {
// The platform's bordered button: a light fill; a tint colours the title.
ButtonLook bordered(ControlSize size, const QColor &tint = QColor());
// Filled with the tint, white title.
ButtonLook prominent(ControlSize size, const QColor &tint);
// Just the title.
ButtonLook plain(const QColor &text, int fontPixels);
// A chip or tab: a fill and an outline of the caller's choosing.
ButtonLook chip(const QColor &fill, const QColor &outline, const QColor &text, bool selected, int height);
} // namespace ButtonLooks

class DebugButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DebugButton(const QString &title, QWidget *parent = nullptr);

    void setLook(const ButtonLook &look);
    const ButtonLook &look() const { return m_look; }
    // A symbol of KitIcons, shown before the title; empty for none.
    void setSymbol(const QString &name);
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // A checkable button shows what its view-model says, never just the click.
    void nextCheckState() override { }

private:
    QFont titleFont() const;

    ButtonLook m_look;
    QString m_symbol;
    KeyboardFocus *m_keyboardFocus;
};

class QHBoxLayout;

// A sheet's title row (the pet shop, the share page): the title (20, bold)
// over its line (10, secondary) and, at the top right, the round close
// button ("关闭" to a screen reader), handed back through `close`.
QHBoxLayout *makeSheetTitleRow(const QString &title, const QString &subtitle, DebugButton **close, QWidget *parent);

// A text label at a pixel size, weight and colour.
QLabel *makeLabel(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent = nullptr);
void setLabelColour(QLabel *label, const QColor &colour);

// A title with a symbol before it; a screen reader reads the title.
class SymbolLabel final : public QLabel {
    Q_OBJECT
public:
    SymbolLabel(const QString &symbol, const QString &title, int pixels, QFont::Weight weight, QWidget *parent = nullptr);

    void setSymbolColour(const QColor &colour);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_symbolColour = Qt::white;
};

// A horizontal slider over a value range; the filled part takes the tint.
// Writes come out as valueEdited, on the range's grid; programmatic updates
// announce nothing.
class DebugSlider final : public QSlider {
    Q_OBJECT
public:
    DebugSlider(const DebugValueRange &range, const QString &accessibleName, QWidget *parent = nullptr);

    void setTint(const QColor &tint);
    void showValue(double value, const QString &valueText);
    double currentValue() const { return m_range.valueAt(value()); }

signals:
    void valueEdited(double value);

private:
    DebugValueRange m_range;
    QColor m_tint;
};

// An on/off switch: a capsule track, filled with the tint while on, and a
// round knob. A screen reader sees a check box with its accessible name.
// Owners follow toggled(): a click, the keyboard and a screen reader's
// toggle all end there (showing the model's value echoes an equal value).
class DebugSwitch final : public QCheckBox {
    Q_OBJECT
public:
    DebugSwitch(const QString &accessibleName, ControlSize size, QWidget *parent = nullptr);

    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    ControlSize m_size;
    QColor m_tint = Qt::white;
    KeyboardFocus *m_keyboardFocus;
};

namespace DebugPainting {
// The debug window's scroll bars: a brighter handle, a thin horizontal bar.
inline constexpr KitScrollArea::Bars scrollBars{8, 2, 4, 0, 70 / 255.0, 24};
// White, or the colour, at an opacity.
using KitPainting::white;
using KitPainting::withOpacity;
// The dark ground of the debug window's sheets (the pet shop, the share page).
inline QColor sheetBackground()
{
    return QColor::fromRgbF(0.045f, 0.05f, 0.075f);
}
// A rounded card: fill, then the outline stroked over it.
void paintCard(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &outline);
} // namespace DebugPainting
