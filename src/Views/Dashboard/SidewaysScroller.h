#pragma once

#include <QScrollArea>

// Holds a table that may be wider than its place: the sheet is as tall as
// the place and as wide as the wider of the place and the table, and
// scrolls sideways (with or without a visible scroll bar). The owner lays
// its header and rows out on the sheet whenever it is resized.
class SidewaysScroller final : public QScrollArea {
    Q_OBJECT
public:
    explicit SidewaysScroller(bool showsScrollBar, QWidget *parent = nullptr);

    QWidget *sheet() const { return m_sheet; }
    void setTableWidth(double width);

signals:
    void sheetResized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resizeSheet();

    QWidget *m_sheet;
    double m_tableWidth = 0;
};
