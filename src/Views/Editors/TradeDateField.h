#pragma once

#include "ViewModels/Editors/TradeRecordEditor.h"
#include "Views/Kit/KitIcons.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class SheetButton;

// A button showing a text between an optional leading glyph and a chevron,
// on a rounded fill with an outline: the date button and the month menu.
class ChevronButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        double radius = 7;
        QColor fill;
        QColor outline;
        std::optional<QString> glyph;
        QColor glyphColour;
        QFont font;
        QColor textColour;
        // A fixed width for the text, so the chevron does not move as it changes.
        int textWidth = 0;
        int chevronSize = 8;
        QColor chevronColour;
        int padding = 10;
        int spacing = 7;
    };

    ChevronButton(Look look, QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_look.size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// The month calendar: a header naming the year and month with previous,
// today and next buttons, the weekday row and six weeks of day buttons. It
// always shows the month of the editor's date; every button changes that
// date. Arrow keys move the chosen day by a day or a week, Page Up and Page
// Down by a month.
class MonthCalendarView final : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendarView(TradeRecordEditorModel &model, QWidget *parent = nullptr);

    void refresh();
    void focusSelectedDay();
    QLabel *titleLabel() const { return m_title; }
    SheetButton *previousButton() const { return m_previous; }
    SheetButton *todayButton() const { return m_today; }
    SheetButton *nextButton() const { return m_next; }
    // The 42 day buttons, Sunday of the first week first.
    SheetButton *dayButton(int index) const { return m_days.at(size_t(index)); }

signals:
    void dateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void change(const std::function<void()> &edit);

    TradeRecordEditorModel &m_model;
    QList<TradeDate::CalendarDayCell> m_cells;
    QLabel *m_title = nullptr;
    SheetButton *m_previous = nullptr;
    SheetButton *m_today = nullptr;
    SheetButton *m_next = nullptr;
    std::vector<SheetButton *> m_days;
};

// The date popover: its title, the year input with the month menu, the
// calendar and "完成". Changing the date leaves it open.
class TradeDatePopover final : public QWidget {
    Q_OBJECT
public:
    explicit TradeDatePopover(TradeRecordEditorModel &model, QWidget *parent = nullptr);

    // Shows it under `anchor`, its arrow pointing at the anchor's middle.
    void showUnder(QWidget *anchor);
    void refresh();
    QLineEdit *yearField() const { return m_year; }
    QLabel *yearReason() const { return m_yearReason; }
    ChevronButton *monthButton() const { return m_monthButton; }
    QMenu *monthMenu() const { return m_monthMenu; }
    MonthCalendarView *calendar() const { return m_calendar; }
    SheetButton *doneButton() const { return m_done; }

signals:
    void dateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showYearRefusal();
    void yearEdited(const QString &text);
    void dateDidChange();

    TradeRecordEditorModel &m_model;
    int m_arrowX = 0;
    QLineEdit *m_year = nullptr;
    QLabel *m_yearReason = nullptr;
    ChevronButton *m_monthButton = nullptr;
    QMenu *m_monthMenu = nullptr;
    MonthCalendarView *m_calendar = nullptr;
    SheetButton *m_done = nullptr;
};

// The "日期" field: its title and the button showing the day, which opens
// the popover.
class TradeDateField final : public QWidget {
    Q_OBJECT
public:
    explicit TradeDateField(TradeRecordEditorModel &model, QWidget *parent = nullptr);

    void refresh();
    ChevronButton *button() const { return m_button; }
    TradeDatePopover *popover() const { return m_popover; }
    // Opens the popover, or closes it when it is open.
    void togglePopover();

signals:
    // The date button was pressed (the note gives up the keyboard).
    void opening();
    void dateChanged();

private:
    TradeRecordEditorModel &m_model;
    ChevronButton *m_button = nullptr;
    TradeDatePopover *m_popover = nullptr;
};
