#pragma once

#include "Foundation/Enumerations.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class KeyboardFocus;

class QHBoxLayout;

// An on/off switch: a capsule that fills with its tint when on. Screen
// readers see a check box; Space toggles it. Listen to `toggled`, which the
// pointer, the keyboard and assistive technology all send.
class PreferenceSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PreferenceSwitch(const QColor &tint, QWidget *parent = nullptr);

    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }
    // Sets the state without announcing it (the store's value shown again).
    void setCheckedQuietly(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QColor m_tint;
};

// A button drawn flat: an optional symbol and a text on an optional rounded
// fill with an optional outline. Everything it shows is set through a look.
class FlatButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QColor text = Qt::white;
        QColor fill = Qt::transparent;
        QColor outline = Qt::transparent;
        double radius = 0;
        int paddingX = 0;
        // 0: as tall as the content.
        int height = 0;
        // A KitIcons symbol; empty for none.
        QString glyph;
        int glyphSide = 10;
        QColor glyphColour = Qt::transparent; // transparent: the text colour
        int spacing = 6;
        // Content at the leading edge (a sidebar row) instead of centred.
        bool leading = false;
        bool operator==(const Look &other) const = default;
    };

    explicit FlatButton(const QString &text, const Look &look, QWidget *parent = nullptr);

    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // Sets a checkable button's state without announcing it.
    void setCheckedQuietly(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    Look m_look;
    KeyboardFocus *m_keyboardFocus;
};

// A sheet's close button, "关闭" to screen readers: the cross centred on a
// white square of this side, fill opacity and corner radius.
FlatButton *makeCloseButton(int side, int crossSide, double fillOpacity, double radius);

// A row of mutually exclusive choices. Each is a radio button for screen
// readers; `picked` is sent only for the user's choice.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString &accessibleName, const QStringList &options, QWidget *parent = nullptr);
    // One choice per case of an enumeration, by its label, in declaration order.
    template<typename E>
    static SegmentedPicker *ofCases(const QString &accessibleName)
    {
        QStringList labels;
        for (E value : Enum::allCases<E>())
            labels.append(Enum::label(value));
        return new SegmentedPicker(accessibleName, labels);
    }

    int currentIndex() const { return m_current; }
    // Shows a choice without announcing it.
    void setCurrentIndex(int index);
    QAbstractButton *option(int index) const { return m_options.value(index); }
    int count() const { return int(m_options.size()); }

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QAbstractButton *> m_options;
    int m_current = -1;
};

// A line across a card between its groups: white at 6 %.
class Divider final : public QWidget {
    Q_OBJECT
public:
    explicit Divider(double opacity = 0.06, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity;
};
