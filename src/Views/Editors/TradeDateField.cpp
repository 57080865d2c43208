/*
 * Shows and edits a trade's date through a button, a popover with a year box and a month menu, and
 * a month calendar inside the popover. The widgets work on one TradeRecordEditorModel held by
 * reference, so it must outlive them, and they redraw from it instead of keeping a date of their
 * own. An edit goes to the model first; if the date then differs, dateChanged() travels from the
 * calendar to the popover to the field. Code that changes the model from outside has to call
 * refresh() on the field.
 */
#include "Views/Editors/TradeDateField.h"

#include "Foundation/Clock.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitMenus.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;

namespace {

constexpr int kContentWidth = 188;                // the popover's rows and the calendar
constexpr int kPopoverWidth = kContentWidth + 24; // plus 12 each side
constexpr int kArrowHeight = 8;
// The weekday row and the day grid share this gap and the cell width, so each label stands over
// its column. Below, 188 − 16 − 24 = 148, and 148 / 7 rounds down to 21.
constexpr int kColumnSpacing = 4;
// (188 − 16 − 6 × 4) / 7, whole pixels.
constexpr int kDaySize = (kContentWidth - 16 - 6 * kColumnSpacing) / 7;

const QString kWeekdayLabels[] = {u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};

} // namespace

// ---- ChevronButton ----

ChevronButton::ChevronButton(Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(m_look.size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Lays the parts out from left to right, with x as the running left edge. For the date button
// (padding 10, spacing 7, text width 82) the glyph starts at 10, the text at 27 and the chevron at
// 116, ending at 124 of the 132 pixels.
void ChevronButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side puts the 1 pixel outline on whole pixels and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hasFocus() ? white(0.5) : m_look.outline, 1));
    painter.setBrush(isDown() ? m_look.fill.darker(115) : m_look.fill);
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);

    double x = m_look.padding;
    const double middle = height() / 2.0;
    if (m_look.glyph) {
        KitIcons::paint(painter, *m_look.glyph, QRectF(x, middle - 5, 10, 10), m_look.glyphColour, 1.3);
        x += 10 + m_look.spacing;
    }
    painter.setFont(m_look.font);
    painter.setPen(m_look.textColour);
    // A textWidth of 0 means the text is measured. drawText clips to its rectangle, so that gets
    // one pixel more than the text.
    const double textWidth = m_look.textWidth > 0 ? m_look.textWidth : QFontMetricsF(m_look.font).horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textWidth + m_look.spacing;
    const double size = m_look.chevronSize;
    KitIcons::paint(painter, u"chevron.down"_s, QRectF(x, middle - size / 2, size, size), m_look.chevronColour, 1.6);
}

// ---- MonthCalendarView ----

MonthCalendarView::MonthCalendarView(TradeRecordEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(kContentWidth);
    auto *panel = new RoundedPanel(8, QColor::fromRgbF(0, 0, 0, 0.1f), white(0.06));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(7);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = SheetKit::label(QString(), 13, QFont::Bold, white(0.9));
    header->addWidget(m_title);
    header->addStretch();
    const auto headerButton = [this](const QString &glyph, int size, const QString &name, const std::function<void()> &edit) {
        auto *button = new SheetButton(QString(), {{14, 14}, 7, std::nullopt, white(0.56), SheetKit::font(8), std::nullopt,
                                                   glyph, size, 1.6});
        button->setAccessibleName(name);
        button->setToolTip(name);
        connect(button, &QAbstractButton::clicked, this, [this, edit] { change(edit); });
        return button;
    };
    m_previous = headerButton(u"chevron.left"_s, 8, u"上个月"_s, [this] { m_model.shiftDateMonth(-1); });
    // The day is worked out at each press and in the model's time zone, so a calendar left open
    // past midnight picks the new day.
    m_today = headerButton(u"circle.fill"_s, 7, u"今天"_s, [this] {
        m_model.selectCalendarDate(TradeDate::localDay(Clock::current().now(), m_model.zone()));
    });
    m_next = headerButton(u"chevron.right"_s, 8, u"下个月"_s, [this] { m_model.shiftDateMonth(1); });
    m_today->setLook({{14, 14}, 7, std::nullopt, white(0.52), SheetKit::font(8), std::nullopt, u"circle.fill"_s, 7, 1});
    header->addWidget(m_previous);
    header->addWidget(m_today);
    header->addWidget(m_next);
    column->addLayout(header);

    auto *weekdays = new QHBoxLayout;
    weekdays->setSpacing(kColumnSpacing);
    for (const QString &weekday : kWeekdayLabels) {
        QLabel *label = SheetKit::label(weekday, 10, QFont::DemiBold, white(0.52));
        label->setFixedWidth(kDaySize);
        label->setAlignment(Qt::AlignCenter);
        weekdays->addWidget(label);
    }
    weekdays->addStretch();
    column->addLayout(weekdays);
    auto *separator = new RoundedPanel(0, white(0.08));
    separator->setFixedHeight(1);
    column->addWidget(separator);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(kColumnSpacing);
    grid->setVerticalSpacing(5);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The buttons are made once and reused for each month; button i shows m_cells[i]. Index 9, for
    // example, sits in row 1, column 2, a Tuesday.
    for (int i = 0; i < TradeDate::calendarCellCount; ++i) {
        auto *day = new SheetButton(QString(), {{kDaySize, 18}, 5});
        day->installEventFilter(this);
        // The slot keeps the index and not a date, because each refresh() fills m_cells anew.
        connect(day, &QAbstractButton::clicked, this, [this, i] {
            if (i < m_cells.size())
                change([this, i] { m_model.selectCalendarDate(m_cells[i].calendarDate); });
            // The arrows go on from the day clicked.
            focusSelectedDay();
        });
        grid->addWidget(day, i / 7, i % 7);
        m_days.push_back(day);
    }
    column->addLayout(grid);
    refresh();
}

// Runs one edit of the model for the buttons and keys. The calendar is redrawn in any case, but
// dateChanged() goes out only if the stored date differs afterwards.
void MonthCalendarView::change(const std::function<void()> &edit)
{
    const QDateTime before = m_model.date;
    edit();
    refresh();
    if (m_model.date != before)
        emit dateChanged();
}

void MonthCalendarView::refresh()
{
    m_title->setText(QString::number(m_model.currentDateYear()) + u"年"_s + QString::number(m_model.currentDateMonth())
                     + u"月"_s);
    m_cells = m_model.calendarDayCells();
    const QFont font = SheetKit::font(10, QFont::DemiBold);
    // Asked before the loop, since hiding buttons there can move the focus. Without this check, a
    // refresh caused by typing a year would take the caret out of the year box.
    const bool hadFocus = std::any_of(m_days.begin(), m_days.end(), [](const SheetButton *day) { return day->hasFocus(); });
    for (size_t i = 0; i < m_days.size(); ++i) {
        SheetButton *day = m_days[i];
        if (qsizetype(i) >= m_cells.size()) {
            day->hide();
            continue;
        }
        const TradeDate::CalendarDayCell &cell = m_cells[qsizetype(i)];
        const QColor background = m_model.calendarDayBackground(cell);
        day->setLook({{kDaySize, 18}, 5, background.alpha() ? std::optional(background) : std::nullopt,
                      m_model.calendarDayTextColor(cell), font});
        day->setText(QString::number(cell.day));
        day->setAccessibleName(cell.id);
        day->setAccessibleDescription(cell.isSelected ? u"已选择"_s : QString());
        // One stop for Tab: the chosen day; the arrows move from there.
        day->setFocusPolicy(cell.isSelected ? Qt::StrongFocus : Qt::NoFocus);
        day->show();
        if (cell.isSelected && hadFocus)
            day->setFocus(Qt::OtherFocusReason);
    }
}

void MonthCalendarView::focusSelectedDay()
{
    for (size_t i = 0; i < m_days.size(); ++i)
        if (qsizetype(i) < m_cells.size() && m_cells[qsizetype(i)].isSelected)
            m_days[i]->setFocus(Qt::PopupFocusReason);
}

// Turns keys pressed on a day button into edits of the date. Handled keys return true, which keeps
// them from QAbstractButton, whose own arrow handling would merely move the focus between buttons.
bool MonthCalendarView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The steps count from the model's date, not from the button that got the key. On 31 January,
    // Right asks for 1 February and Down for 7 February.
    const QDate day = TradeDate::localDay(m_model.date, m_model.zone());
    std::function<void()> edit;
    switch (key->key()) {
    case Qt::Key_Left:
        edit = [&] { m_model.selectCalendarDate(day.addDays(-1)); };
        break;
    case Qt::Key_Right:
        edit = [&] { m_model.selectCalendarDate(day.addDays(1)); };
        break;
    case Qt::Key_Up:
        edit = [&] { m_model.selectCalendarDate(day.addDays(-7)); };
        break;
    case Qt::Key_Down:
        edit = [&] { m_model.selectCalendarDate(day.addDays(7)); };
        break;
    case Qt::Key_PageUp:
        edit = [&] { m_model.shiftDateMonth(-1); };
        break;
    case Qt::Key_PageDown:
        edit = [&] { m_model.shiftDateMonth(1); };
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    change(edit);
    return true;
}

// ---- TradeDatePopover ----

TradeDatePopover::TradeDatePopover(TradeRecordEditorModel &model, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
{
    // Without this the corners and the strip beside the arrow, which paintEvent() leaves bare,
    // would show as an opaque rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on the date button while open only closes it.
    setAttribute(Qt::WA_NoMouseReplay);
    setAccessibleName(u"选择日期"_s);
    auto *column = new QVBoxLayout(this);
    // The top margin is 12 + 8 = 20, since the arrow takes the uppermost 8 pixels of the widget.
    column->setContentsMargins(12, 12 + kArrowHeight, 12, 12);
    column->setSpacing(10);
    column->addWidget(SheetKit::label(u"选择日期"_s, 11, QFont::DemiBold, white(0.72)));

    auto *quick = new QHBoxLayout;
    quick->setSpacing(8);
    auto *yearBox = new RoundedPanel(7, QColor::fromRgbF(0, 0, 0, 0.16f), white(0.08));
    yearBox->setFixedHeight(26);
    auto *yearRow = new QHBoxLayout(yearBox);
    yearRow->setContentsMargins(9, 0, 9, 0);
    yearRow->setSpacing(5);
    m_year = new QLineEdit;
    m_year->setPlaceholderText(u"年份"_s);
    m_year->setAccessibleName(u"年份"_s);
    m_year->setFrame(false);
    m_year->setFixedWidth(42);
    m_year->setFont(KitPainting::monospacedPixelFont(10, QFont::DemiBold));
    m_year->setStyleSheet(u"QLineEdit { background: transparent; border: none; padding: 0px;"
                          " color: rgba(255, 255, 255, 224); selection-background-color: rgba(255, 255, 255, 60); }"_s);
    // textEdited reports typing but not setText(), so the corrections made in yearEdited() and
    // refresh() do not come back here.
    connect(m_year, &QLineEdit::textEdited, this, &TradeDatePopover::yearEdited);
    connect(m_year, &QLineEdit::editingFinished, this, [this] {
        m_model.finishDateYearInput();
        showYearRefusal();
    });
    yearRow->addWidget(m_year);
    yearRow->addWidget(SheetKit::label(u"年"_s, 9, QFont::DemiBold, white(0.42)));
    quick->addWidget(yearBox);

    const QFont monthFont = SheetKit::font(10, QFont::DemiBold);
    // The button is sized for the label of December: padding 9, the text, spacing 5, chevron 7,
    // padding 9. If the text measures 24 pixels, that makes 54.
    const int monthTextWidth = QFontMetrics(monthFont).horizontalAdvance(u"12月"_s);
    m_monthButton = new ChevronButton({{9 + monthTextWidth + 5 + 7 + 9, 26}, 7, QColor::fromRgbF(0, 0, 0, 0.16f),
                                       white(0.08), std::nullopt, QColor(), monthFont, white(0.78), monthTextWidth, 7,
                                       white(0.32), 9, 5});
    m_monthMenu = KitMenus::menu(m_monthButton);
    for (int month = 1; month <= 12; ++month) {
        connect(m_monthMenu->addAction(QString::number(month) + u"月"_s), &QAction::triggered, this, [this, month] {
            if (m_model.updateDate(std::nullopt, month))
                dateDidChange();
        });
    }
    connect(m_monthButton, &QAbstractButton::clicked, this,
            [this] { m_monthMenu->popup(m_monthButton->mapToGlobal(QPoint(0, m_monthButton->height() + 2))); });
    quick->addWidget(m_monthButton);
    quick->addStretch();
    // The reason sits close under the box it is about, in room of its own.
    auto *yearInput = new QVBoxLayout;
    yearInput->setSpacing(4);
    yearInput->addLayout(quick);
    m_yearReason = PetField::makeReason(this);
    KitFields::keepRoomForReason(m_yearReason);
    yearInput->addWidget(m_yearReason);
    column->addLayout(yearInput);

    m_calendar = new MonthCalendarView(model);
    connect(m_calendar, &MonthCalendarView::dateChanged, this, &TradeDatePopover::dateDidChange);
    column->addWidget(m_calendar);

    auto *doneRow = new QHBoxLayout;
    doneRow->addStretch();
    const QFont doneFont = SheetKit::font(9, QFont::DemiBold);
    m_done = new SheetButton(u"完成"_s, {{SheetKit::buttonWidth(doneFont, u"完成"_s, 10), 24}, 6,
                                         QColor::fromRgbF(0, 0, 0, 0.22f), white(0.76), doneFont, std::nullopt,
                                         std::nullopt, 10, 1, white(0.1)});
    // Dates are already in the model as they are picked, so there is nothing to commit. Closing
    // just hides the popover, and the field opens the same object again.
    connect(m_done, &QAbstractButton::clicked, this, &QWidget::close);
    doneRow->addWidget(m_done);
    column->addLayout(doneRow);
    setFixedWidth(kPopoverWidth);
    refresh();
}

// Passes the typed text to the model, which may hand back a cleaned one. If the date did not
// change, just the refusal is updated.
void TradeDatePopover::yearEdited(const QString &text)
{
    const QDateTime before = m_model.date;
    m_model.updateDateYearInput(text);
    if (m_year->text() != m_model.dateYearText) {
        // The cleaned text replaces what was typed; the caret stays near where it was.
        const int cursor = std::min(m_year->cursorPosition(), int(m_model.dateYearText.size()));
        // setText() moves the caret to the end, so its position was read beforehand. With the
        // caret at 5 and a cleaned text of 4 characters it goes to 4.
        m_year->setText(m_model.dateYearText);
        m_year->setCursorPosition(cursor);
    }
    if (m_model.date != before)
        dateDidChange();
    else
        showYearRefusal();
}

// No refusal becomes an empty text, which hides the reason and clears the box's description at the
// same time.
void TradeDatePopover::showYearRefusal()
{
    // The box keeps its own look; the reason under it and its description say why.
    const QString text = m_model.dateYearRefusal.value_or(QString());
    m_yearReason->setText(text);
    m_yearReason->setAccessibleName(text);
    m_yearReason->setVisible(!text.isEmpty());
    m_year->setAccessibleDescription(text);
}

// The redraw comes first, so that listeners find the popover already showing the new date.
void TradeDatePopover::dateDidChange()
{
    refresh();
    emit dateChanged();
}

void TradeDatePopover::refresh()
{
    // Setting equal text would still throw the caret to the end, and this runs while the user
    // types a year.
    if (m_year->text() != m_model.dateYearText)
        m_year->setText(m_model.dateYearText);
    showYearRefusal();
    m_monthButton->setText(QString::number(m_model.currentDateMonth()) + u"月"_s);
    m_monthButton->setAccessibleName(u"月份 "_s + m_monthButton->text());
    m_monthButton->update();
    m_calendar->refresh();
}

// The order matters: the year text and the contents are brought up to date, then adjustSize()
// settles the size from which the position is worked out.
void TradeDatePopover::showUnder(QWidget *anchor)
{
    m_model.refreshDateYearText();
    refresh();
    adjustSize();
    const QPoint anchorBottom = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QRect frame(QPoint(anchorBottom.x() - width() / 2, anchorBottom.y() + 2), size());
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp needs its upper bound not to lie below the lower one, which the inner max()
        // ensures on a screen narrower than the popover. With the anchor's middle at 100 on a
        // screen starting at 0, left is 100 − 106 = −6 and becomes 0.
        frame.moveLeft(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - width())));
        frame.moveTop(std::min(frame.top(), std::max(available.top(), available.bottom() - height())));
    }
    // Measured after the shift, so the arrow still points at the anchor: 100 in the example above.
    // The limits of 16 keep its 8 pixel halves within the body's width.
    m_arrowX = std::clamp(anchorBottom.x() - frame.left(), 16, width() - 16);
    move(frame.topLeft());
    show();
    m_calendar->focusSelectedDay();
}

// Draws the body and the arrow as one united shape. The arrow's base reaches 1 pixel into the
// body, so the outline runs round both without a line between them.
void TradeDatePopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrowHeight + 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, 10, 10);
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - kArrowHeight, body.top() + 1);
    arrow.lineTo(m_arrowX, 0.5);
    arrow.lineTo(m_arrowX + kArrowHeight, body.top() + 1);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.setPen(QPen(white(0.1), 1));
    painter.setBrush(QColor::fromRgbF(0.12f, 0.13f, 0.17f));
    painter.drawPath(shape);
}

// ---- TradeDateField ----

TradeDateField::TradeDateField(TradeRecordEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *column = SheetKit::titledColumn(this, u"日期"_s);
    m_button = new ChevronButton({{132, 32}, 8, white(0.055), white(0.08), u"calendar"_s, white(0.45),
                                  KitPainting::monospacedPixelFont(11, QFont::DemiBold), white(0.88), 82, 8, white(0.34), 10, 7});
    connect(m_button, &QAbstractButton::clicked, this, &TradeDateField::togglePopover);
    column->addWidget(m_button);
    // The popover is this field's child and so goes with it, but its Popup flag makes it a window
    // of its own.
    m_popover = new TradeDatePopover(model, this);
    connect(m_popover, &TradeDatePopover::dateChanged, this, [this] {
        refresh();
        emit dateChanged();
    });
    refresh();
}

// opening() goes out first on each call, also on one that closes the popover.
void TradeDateField::togglePopover()
{
    emit opening();
    if (m_popover->isVisible())
        m_popover->close();
    else
        m_popover->showUnder(m_button);
}

// Updates the button alone; the popover reads the model itself when it is shown.
void TradeDateField::refresh()
{
    m_button->setText(m_model.dayText());
    m_button->setAccessibleName(u"日期 "_s + m_model.dayText());
    m_button->update();
}
