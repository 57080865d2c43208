#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

// A vertically scrolling list of rows of one fixed height, one per key,
// each followed by a thin divider. Only the rows in view (and one beyond
// each edge) exist; scrolling builds the others as they come into view. A
// row keeps its widget, and so its animations, for as long as its key stays
// in the list, wherever the key moves. Rows keep their own width and sit
// centred; the dividers run the list's width less an inset on each side.
// Given a band, rows start at its left edge and the dividers span it, so
// they line up with what lies above the list (a table's header).
class LazyRowList final : public QScrollArea {
    Q_OBJECT
public:
    struct Style {
        double rowHeight = 82;
        QColor divider = QColor::fromRgbF(1, 1, 1, 0.06f);
        double dividerInset = 16;
        // Left edge and width.
        std::optional<std::pair<double, double>> band;

        bool operator==(const Style &other) const = default;
    };
    // Makes an empty row for a key; fill() then gives it its content.
    using Make = std::function<QWidget *(const QUuid &key, QWidget *parent)>;
    using Fill = std::function<void(QWidget *row, const QUuid &key)>;

    LazyRowList(Make make, Fill fill, QWidget *parent = nullptr);

    void setRowStyle(const Style &style);
    const Style &rowStyle() const { return m_style; }
    // The keys in display order; rows of keys that stay keep their widgets.
    void setKeys(const QList<QUuid> &keys);
    const QList<QUuid> &keys() const { return m_keys; }
    // Fills every row that exists again (their content changed) and places them.
    void refill();

    // The row of a key, or null while it is out of view.
    QWidget *row(const QUuid &key) const { return m_rows.value(key); }
    QList<QWidget *> builtRows() const;
    // Rows and dividers, from the top of the list.
    double pitch() const { return m_style.rowHeight + 1; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Content;

    void resizeContent();
    void build();

    Make m_make;
    Fill m_fill;
    Style m_style;
    Content *m_content;
    QList<QUuid> m_keys;
    QHash<QUuid, QWidget *> m_rows;
};
