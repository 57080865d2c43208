/*
 * Shows the pet with its status, return and share button, and slides a card of positions over the
 * stage while the pointer is on the pet or the card. The model's petChanged and positionsChanged
 * lead to refresh(), which reads texts, colours and rows anew. Enter and leave events from the pet
 * area and the card meet in setHoveringPet(), which starts the animation, and its ticks go to
 * placePopover(). They share m_popoverProgress, from 0 for away to 1 for in place, so a change of
 * direction midway continues from where the card is.
 */
#include "Views/Stage/PetStageView.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/Palette.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/SparklineViews.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Pet/AnimatedTallypupView.h"
#include "Views/Pet/MainViewPet.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

constexpr QSize miniBarsSize{66, 22};
// How far below its place the card starts and ends its slide.
constexpr int popoverSlide = 14;
// Room around the card for its shadow (radius 22, 10 down), inside its widget.
constexpr QMargins shadowRoom{14, 8, 14, 20};

} // namespace

// ---- PositionsPopoverView ----

PositionsPopoverView::PositionsPopoverView(QWidget *parent)
    : QWidget(parent)
    , m_list(new QVBoxLayout)
{
    setAccessibleName(PetStage::popoverTitle());
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    // The card's padding of 12 comes on top of the shadow's room, so the content starts inside the
    // painted card: 12 + 14 = 26 from the left, 12 + 20 = 32 from the bottom.
    layout->setContentsMargins(QMargins(12, 12, 12, 12) + shadowRoom);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 7);
    header->addWidget(makeLabel(PetStage::popoverTitle(), 11, QFont::DemiBold, Qt::white, this));
    header->addStretch();
    header->addWidget(makeLabel(PetStage::popoverSortNote(), 9, QFont::Normal, white(0.35), this));
    layout->addLayout(header);
    m_list->setSpacing(0);
    layout->addLayout(m_list);
}

void PositionsPopoverView::setRows(const QList<PetStage::PopoverRow> &rows)
{
    auto same = [](const PetStage::PopoverRow &a, const PetStage::PopoverRow &b) {
        return a.id == b.id && a.name == b.name && a.marketValueText == b.marketValueText && a.changeText == b.changeText &&
               a.colour == b.colour && a.chartSeed == b.chartSeed && a.showsDivider == b.showsDivider;
    };
    // The stage passes rows on every refresh, and equal ones keep their widgets. The sizes are
    // compared first because std::equal reads as many elements from m_rows as rows has.
    if (rows.size() == m_rows.size() && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), same))
        return;
    m_rows = rows;
    // takeAt() merely detaches an item, so the widget and the item both have to be deleted here.
    // The dividers lie in the same list and go with the rows.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop above has deleted these widgets, so the old pointers must not stay.
    m_rowWidgets.clear();
    for (const PetStage::PopoverRow &row : rows) {
        // A divider belongs above its row, and it is not added to m_rowWidgets; dividerCount()
        // relies on that.
        if (row.showsDivider)
            m_list->addWidget(SheetKit::divider(this));
        auto *line = new QWidget(this);
        line->setAccessibleName(row.accessibleText);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 6, 0, 6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *name = makeLabel(row.name, 10, QFont::Medium, Qt::white, line);
        name->setObjectName(u"name"_s);
        texts->addWidget(name);
        QLabel *value = makeLabel(row.marketValueText, 8, QFont::Normal, white(0.32), line);
        value->setObjectName(u"value"_s);
        texts->addWidget(value);
        layout->addLayout(texts);
        layout->addStretch();
        auto *chart = new MiniBarsView(line);
        chart->setFixedSize(miniBarsSize);
        chart->setSeed(row.chartSeed);
        chart->setColor(row.colour);
        chart->setAccessibleName(row.name + u"今日走势"_s);
        layout->addWidget(chart);
        QLabel *change = makeLabel(row.changeText, 10, QFont::Bold, row.colour, line);
        change->setObjectName(u"change"_s);
        // The fixed width keeps the charts in one column, however long the change texts are.
        change->setFixedWidth(55);
        change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(change);
        m_list->addWidget(line);
        m_rowWidgets.append(line);
    }
    // Takes the size of the new rows. The stage sets the final geometry right after this, in
    // refresh().
    adjustSize();
}

int PositionsPopoverView::dividerCount() const
{
    // The list holds rows and dividers and nothing else, so the rest are dividers: 5 items with 3
    // rows make 2.
    return int(m_list->count() - m_rowWidgets.size());
}

QRect PositionsPopoverView::cardGeometry() const
{
    // In the parent's coordinates, as geometry() is; this undoes the margins that placePopover()
    // adds.
    return geometry().marginsRemoved(shadowRoom);
}

void PositionsPopoverView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Makes the card part of the hover zone. Moving from the pet onto it sends the pet area's
    // leave first, so the card begins to slide back and then turns round from where it is.
    emit hoverChanged(true);
}

void PositionsPopoverView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit hoverChanged(false);
}

void PositionsPopoverView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect().marginsRemoved(shadowRoom));
    // The shadow goes first and the card covers its middle. It has to fit into the shadow's room,
    // because a widget's painting is clipped to its rectangle.
    KitPainting::paintSoftShadow(painter, card, 15, 12, QPointF(0, 10), 0.52);
    QColor fill = MainViewModel::popoverBackground();
    fill.setAlphaF(0.98f);
    DebugPainting::paintCard(painter, card, 15, fill, white(0.16));
}

// ---- PetStageView ----

PetStageView::PetStageView(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_petArea(new QWidget(this))
    , m_pet(new AnimatedTallypupView(m_petArea))
    , m_status(makeLabel(QString(), 12, QFont::Normal, white(0.58), this))
    , m_return(makeLabel(QString(), 28, QFont::Bold, Qt::white, this))
    , m_lockBadge(new RoundedPanel(8.5, DebugPainting::withOpacity(Palette::systemOrange(), 0.14), std::nullopt, this))
    , m_share(new DebugButton(PetStage::shareButtonTitle(), this))
    , m_hint(makeLabel(PetStage::hint(), 9, QFont::Normal, white(0.24), this))
    , m_popover(new PositionsPopoverView(this))
    , m_popoverAnimation(new QVariantAnimation(this))
{
    setObjectName(u"petStage"_s);
    setAccessibleName(u"宠物舞台"_s);

    m_petArea->setFixedSize(PetStage::petAreaSize);
    m_petArea->setAccessibleName(u"宠物"_s);
    m_petArea->installEventFilter(this);
    m_pet->setGeometry((PetStage::petAreaSize.width() - PetStage::petSide) / 2, 0, PetStage::petSide, PetStage::petSide);
    // The whole pet shows in its square; the bubble rises over the texts above.
    m_pet->setPetFrameMargins(QMargins(0, 30, 0, 0));
    // Pointer events pass through to m_petArea, which the event filter watches, so the whole area
    // acts as one hover zone.
    m_pet->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *badgeLayout = new QHBoxLayout(m_lockBadge);
    badgeLayout->setContentsMargins(7, 3, 7, 3);
    auto *badgeText = new SymbolLabel(u"pin.fill"_s, PetStage::lockBadgeText(), 8, QFont::DemiBold, m_lockBadge);
    badgeText->setSymbolColour(Palette::systemOrange());
    setLabelColour(badgeText, Palette::systemOrange());
    badgeLayout->addWidget(badgeText);
    m_lockBadge->setAccessibleName(PetStage::lockBadgeText());

    m_share->setSymbol(u"square.and.arrow.up"_s);
    m_share->setToolTip(PetStage::shareButtonToolTip());
    m_share->setAccessibleDescription(PetStage::shareButtonToolTip());
    connect(m_share, &QAbstractButton::clicked, this, [this] { m_model.sheets().openShareCard(); });

    m_status->setAlignment(Qt::AlignCenter);
    m_return->setAlignment(Qt::AlignCenter);
    m_hint->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // Together with the stretch of 12 at the end this puts the column a little above the middle:
    // of 44 spare pixels, 20 go above and 24 below.
    column->addStretch(10);
    column->addWidget(m_petArea, 0, Qt::AlignHCenter);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addWidget(m_return, 0, Qt::AlignHCenter);
    column->addWidget(m_lockBadge, 0, Qt::AlignHCenter);
    column->addWidget(m_share, 0, Qt::AlignHCenter);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addStretch(12);

    // The card is not in the column's layout. It floats over the other children, which is why it
    // is raised and why placePopover() has to set its geometry.
    m_popover->hide();
    m_popover->raise();
    auto *fade = new QGraphicsOpacityEffect(m_popover);
    m_popover->setGraphicsEffect(fade);
    m_popoverAnimation->setDuration(int(popoverDuration.count()));
    m_popoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_popoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { placePopover(value.toDouble()); });
    // A run also finishes after sliding in, so the progress tells whether to hide. Hiding at the
    // end and not at the start keeps the card visible on its way out.
    connect(m_popoverAnimation, &QVariantAnimation::finished, this, [this] {
        if (m_popoverProgress <= 0)
            m_popover->hide();
    });
    connect(m_popover, &PositionsPopoverView::hoverChanged, this, &PetStageView::setHoveringPet);

    connect(&model, &MainViewModel::petChanged, this, &PetStageView::refresh);
    connect(&model, &MainViewModel::positionsChanged, this, &PetStageView::refresh);
    connect(&model.debugState(), &PetDebugState::speedMultiplierChanged, m_pet, &AnimatedTallypupView::advanceFrame);
    refresh();
}

QSize PetStageView::sizeHint() const
{
    // The column's own hint can be lower than the stage's minimum, and the greater of the two
    // counts.
    return {300, std::max(PetStage::minimumHeight, QWidget::sizeHint().height())};
}

QSize PetStageView::minimumSizeHint() const
{
    return {PetStage::petAreaSize.width(), std::max(PetStage::minimumHeight, QWidget::minimumSizeHint().height())};
}

bool PetStageView::showsPopover() const
{
    // Still true while the card slides away after the pointer has left, and false when the stage
    // itself is not on screen.
    return m_popover->isVisible() && (m_hoveringPet || m_popoverAnimation->state() == QAbstractAnimation::Running);
}

void PetStageView::setHoveringPet(bool hovering)
{
    // The pet area and the card both report here; a repeated report would otherwise restart the
    // animation.
    if (hovering == m_hoveringPet)
        return;
    // Set before the calls below, so that a refresh() or a slot triggered by the signal sees the
    // new state.
    m_hoveringPet = hovering;
    MainViewPet::apply(*m_pet, m_model, m_hoveringPet);
    animatePopover(hovering);
    emit hoveringPetChanged(hovering);
}

bool PetStageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_petArea) {
        if (event->type() == QEvent::Enter)
            setHoveringPet(true);
        else if (event->type() == QEvent::Leave)
            setHoveringPet(false);
    }
    return QWidget::eventFilter(watched, event);
}

void PetStageView::refresh()
{
    // Passes the current hover state along, so a data change while the pointer rests on the pet
    // does not end the hover look.
    MainViewPet::apply(*m_pet, m_model, m_hoveringPet);
    m_status->setText(m_model.statusText());
    m_return->setText(m_model.displayReturnText());
    setLabelColour(m_return, PetStage::returnColor(m_model));
    m_return->setAccessibleName(m_model.store().returnDisplayLabel() + u' ' + m_model.displayReturnText());
    m_lockBadge->setVisible(PetStage::showsLockBadge(m_model));

    const QColor mood = m_model.moodColor();
    ButtonLook look = ButtonLooks::chip(DebugPainting::withOpacity(mood, 0.22), DebugPainting::withOpacity(mood, 0.55), Qt::white,
                                        true, 24);
    look.fontPixels = 10;
    look.radius = 12;
    look.padding = 13;
    look.symbolPixels = 11;
    m_share->setLook(look);

    m_popover->setRows(PetStage::popoverRows(m_model.store()));
    // New rows can change the card's height, and it hangs from the bottom edge, so it is placed
    // again. Using the current progress leaves a running slide undisturbed.
    placePopover(m_popoverProgress);
}

void PetStageView::animatePopover(bool in)
{
    // Stopping leaves m_popoverProgress at its last value, from which the next run starts without
    // a jump.
    m_popoverAnimation->stop();
    // The animation just moves and fades the card, so it has to be shown before the first tick;
    // hiding is left to the end of the way back.
    if (in)
        m_popover->show();
    m_popoverAnimation->setStartValue(m_popoverProgress);
    // From a progress of 0.3, leaving runs to 0 in 30% of the full duration and entering runs to 1
    // in 70%. The floor of 5% applies when almost no way is left.
    m_popoverAnimation->setEndValue(in ? 1.0 : 0.0);
    // The way back takes as long as the part already travelled.
    m_popoverAnimation->setDuration(int(popoverDuration.count() * std::max(0.05, in ? 1 - m_popoverProgress : m_popoverProgress)));
    m_popoverAnimation->start();
}

void PetStageView::placePopover(double progress)
{
    m_popoverProgress = progress;
    // Clamped at 0 for a stage narrower than the two side margins.
    const int width = std::max(0, this->width() - 2 * PetStage::popoverSideMargin);
    // The size hint includes the shadow's room, 8 + 20 = 28 pixels in height, which is not part of
    // the card.
    const int height = m_popover->sizeHint().height() - shadowRoom.top() - shadowRoom.bottom();
    // Falls from 14 pixels at progress 0 to 7 at 0.5 and 0 at 1, so the card rises into place.
    const int slide = int(std::lround((1 - progress) * popoverSlide));
    const QRect card(PetStage::popoverSideMargin, this->height() - PetStage::popoverBottomMargin - height + slide, width, height);
    // The widget needs the shadow's room around the card, so it is 28 pixels wider and higher than
    // the rectangle computed above.
    m_popover->setGeometry(card.marginsAdded(shadowRoom));
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_popover->graphicsEffect()))
        fade->setOpacity(progress);
}

void PetStageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout moves the card along with the stage, so it is placed again for the new size.
    placePopover(m_popoverProgress);
}
