/*
 * Lays out the mood dot, titles and buttons in one row and fills them from the model. setPeek()
 * sets the measures of the variant and replaces the buttons when it changes, while topBarChanged
 * leads to refresh(), which updates texts, icons and colours on the buttons already there. Both
 * variants share the title labels, and m_buttons links each action to its button for these
 * updates.
 */
#include "Views/Dashboard/DashboardTopBar.h"

#include "ViewModels/Dashboard/DashboardModel.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"
#include "Views/Shell/WindowDragSession.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
namespace Frame = DashboardFrame;
using KitPainting::white;

DashboardTopBar::DashboardTopBar(DashboardModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(u"dashboardTopBar"_s);
    setAccessibleName(u"看板工具栏"_s);
    new WindowDragArea(this);
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(int(Frame::topBarSpacing));

    // The dot's glow is painted by the bar, around this square.
    m_moodDot = new QWidget(this);
    m_moodDot->setFixedSize(int(Frame::moodDotSide), int(Frame::moodDotSide));
    // Lets a press on the dot through to the bar, like a press on its empty area.
    m_moodDot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(m_moodDot);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->setContentsMargins(0, 0, 0, 0);
    m_title = new FittedLabel(QString(), this);
    m_title->setFont(KitPainting::pixelFont(font(), 13, QFont::DemiBold));
    m_title->setColor(white(0.9));
    m_title->setMinimumScale(0.8);
    m_subtitle = new FittedLabel(QString(), this);
    m_subtitle->setFont(KitPainting::pixelFont(font(), 9, QFont::Normal));
    m_subtitle->setColor(white(0.38));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    // The stretch gives the titles all spare width, which pushes the buttons to the trailing edge.
    m_row->addLayout(titles, 1);

    connect(&model, &DashboardModel::topBarChanged, this, &DashboardTopBar::refresh);
    rebuildButtons();
    // m_peek is already false, so this call builds no buttons: rebuildButtons() has to run before
    // it. It sets the margins and height and does the first refresh().
    setPeek(false);
}

void DashboardTopBar::setPeek(bool peek)
{
    const bool changed = peek != m_peek;
    m_peek = peek;
    const int padding = int(peek ? Frame::peekTopBarPadding : Frame::topBarPadding);
    m_row->setContentsMargins(padding, 0, padding, 0);
    setFixedHeight(int(peek ? Frame::peekTopBarHeight : Frame::topBarHeight));
    m_moodDot->setVisible(!peek);
    m_subtitle->setVisible(!peek);
    // The dashboard calls this at every relayout, so the buttons are replaced only when the
    // variant really changes. That comes before refresh(), which looks them up by action.
    if (changed)
        rebuildButtons();
    refresh();
}

QList<QAbstractButton *> DashboardTopBar::buttons() const
{
    QList<QAbstractButton *> out;
    // The cast holds because rebuildButtons() puts only abstract buttons in this list. The list
    // also keeps the order of the row, which the hash does not.
    for (QWidget *widget : m_buttonWidgets)
        out.append(static_cast<QAbstractButton *>(widget));
    return out;
}

void DashboardTopBar::rebuildButtons()
{
    // Deleting a widget takes it out of the layout too. The hash points at the same objects, so
    // both containers are emptied together.
    qDeleteAll(m_buttonWidgets);
    m_buttonWidgets.clear();
    m_buttons.clear();
    for (const TopBarButton &entry : m_model.topBarButtons(m_peek)) {
        QAbstractButton *button = nullptr;
        // An entry with a title becomes a pill, one without becomes an icon button; refresh()
        // relies on this when it casts.
        if (!entry.title.isEmpty()) {
            auto *pill = new PillButton(entry.symbol, entry.title, this);
            button = pill;
        } else {
            button = new IconButton(entry.symbol, entry.tooltip, this);
        }
        // Copied for the lambda, since the entry is gone by the time of a click.
        const TopBarAction action = entry.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] { m_model.perform(action); });
        m_row->addWidget(button);
        m_buttons.insert(action, button);
        m_buttonWidgets.append(button);
    }
}

void DashboardTopBar::refresh()
{
    m_title->setText(m_model.title(m_peek));
    m_subtitle->setText(m_model.subtitle(m_peek).value_or(QString()));
    for (const TopBarButton &entry : m_model.topBarButtons(m_peek)) {
        // An action without a button gives null, both casts fail and the entry is skipped.
        if (auto *icon = qobject_cast<IconButton *>(m_buttons.value(entry.action))) {
            icon->setSymbol(entry.symbol);
            icon->setTooltipText(entry.tooltip);
        } else if (auto *pill = qobject_cast<PillButton *>(m_buttons.value(entry.action))) {
            const auto [top, bottom] = m_model.addStockGradient();
            PillButton::Style style;
            style.horizontalPadding = 11;
            style.text = Qt::white;
            style.fillTop = top;
            style.fillBottom = bottom;
            style.outline = Qt::transparent;
            style.shadow = KitPainting::faded(top, 0.25);
            style.shadowBlur = 8;
            style.shadowOffset = {0, 3};
            pill->setStyle(style);
            pill->setTitle(entry.title);
        }
    }
    // Each refresh of the market comes here: only a new mood repaints the dot.
    const QColor mood = m_model.moodColor();
    if (mood != m_paintedMood) {
        m_paintedMood = mood;
        const int glow = int(Frame::moodDotSide / 2 + 7);
        update(QRect(m_moodDot->geometry().center(), QSize()).adjusted(-glow, -glow, glow, glow));
    }
}

QRect DashboardTopBar::moodDotRect() const
{
    return m_moodDot->geometry();
}

void DashboardTopBar::paintEvent(QPaintEvent *)
{
    // The bar's tint and divider are the panel's (it clips them to its corners).
    if (m_peek)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Noted here as well, so that refresh() compares the next mood with the one last drawn.
    const QColor mood = m_paintedMood = m_model.moodColor();
    const QPointF centre = QRectF(m_moodDot->geometry()).center();
    // The glow: the mood colour fading out over 6 px around the dot.
    QRadialGradient glow(centre, Frame::moodDotSide / 2 + 6);
    // Stops are fractions of the whole radius, half the dot's side plus 6. The solid dot is drawn
    // afterwards and covers the middle of the glow.
    glow.setColorAt(0, KitPainting::faded(mood, 0.8));
    glow.setColorAt(0.4, KitPainting::faded(mood, 0.45));
    glow.setColorAt(1, KitPainting::faded(mood, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, Frame::moodDotSide / 2 + 6, Frame::moodDotSide / 2 + 6);
    painter.setBrush(mood);
    painter.drawEllipse(centre, Frame::moodDotSide / 2, Frame::moodDotSide / 2);
}
