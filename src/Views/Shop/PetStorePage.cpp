/*
 * Builds the pet shop sheet: a title row above a scrolling grid with a card per selectable pet.
 * The cards are made once, in the order of PetAppearance::availableCases(); after that refresh()
 * writes new state into them by index when the model reports petChanged. A click travels from a
 * card's button through useClicked to the model, and the page restyles no card by itself at that
 * point. Scrolling, showing and resizing recompute which previews overlap the viewport, and the
 * shelf's height is fitted first because that test depends on it.
 */
#include "Views/Shop/PetStorePage.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "Store/PetStore.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Kit/KitScrollArea.h"
#include "Views/Pet/AnimatedTallypupView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

// The least of the sheet's own below the shelf.
constexpr int shelfBottomBand = 12;

} // namespace

// Sets up what stays the same for the pet. The button has neither title nor look until setCard()
// runs, which the page sees to at the end of its own constructor.
PetShopCardView::PetShopCardView(const PetAppearance &pet, QWidget *parent)
    : QWidget(parent)
    , m_pet(pet)
    , m_preview(new AnimatedTallypupView(this))
{
    setAccessibleName(pet.name());
    setAccessibleDescription(pet.tagline());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(13, 13, 13, 13);
    layout->setSpacing(9);

    m_preview->setFixedHeight(previewHeight);
    // No bubble here: the pet takes the whole preview.
    m_preview->setPetFrameMargins(QMargins());
    m_preview->setAppearance(pet);
    layout->addWidget(m_preview);

    m_name = makeLabel(pet.name(), 13, QFont::DemiBold, Qt::white, this);
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);
    m_tagline = makeLabel(pet.tagline(), 9, QFont::Normal, DebugPanel::secondaryTextColor(), this);
    m_tagline->setAlignment(Qt::AlignCenter);
    m_tagline->setWordWrap(true);
    layout->addWidget(m_tagline);

    m_use = new DebugButton(QString(), this);
    connect(m_use, &QAbstractButton::clicked, this, [this] { emit useClicked(m_pet); });
    layout->addWidget(m_use, 0, Qt::AlignHCenter);
}

// May be called any number of times. The preview's setters run on each call, even with unchanged
// values, while the card itself repaints just for a new outline.
void PetShopCardView::setCard(const PetShop::Card &card, const PetShop::Preview &preview, PriceColorStyle style)
{
    m_use->setText(card.buttonTitle);
    // Every card has one; the pet's name tells them apart to a screen reader.
    m_use->setAccessibleName(card.buttonTitle + u"："_s + card.name);
    m_use->setEnabled(card.buttonEnabled);
    m_use->setLook(ButtonLooks::prominent(ControlSize::small, card.buttonTint));

    m_preview->setPriceColorStyle(style);
    m_preview->setMood(preview.mood);
    m_preview->setReturnRate(preview.returnRate);
    m_preview->setAlerting(false);
    m_preview->setHovered(false);
    m_preview->setAnimationSettings(card.animationSettings);
    m_preview->setReturnAnimationEnabled(preview.returnAnimationEnabled);
    m_preview->setShowsReturnChangeBubble(preview.showsReturnChangeBubble);
    m_preview->setPreviewAction(std::nullopt);
    m_preview->setWalkDirection(0);
    m_preview->setThrottled(preview.throttled);

    // This widget paints the outline itself, so a change needs update(); the texts belong to child
    // widgets. A default QColor is invalid, so the first valid outline counts as a change.
    if (card.outline != m_outline) {
        m_outline = card.outline;
        update();
    }
}

void PetShopCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DebugPainting::paintCard(painter, rect(), 16, white(0.045), m_outline);
}

PetStorePage::PetStorePage(MainViewModel &model, QWidget *parent)
    : SheetPage(parent)
    , m_model(model)
{
    setObjectName(u"petStore"_s);
    setAccessibleName(PetShop::title());
    setFixedSize(pageSize);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Fills in m_close, so the connection below has to come after this call.
    QHBoxLayout *header = makeSheetTitleRow(PetShop::title(), PetShop::subtitle(), &m_close, this);
    header->setContentsMargins(20, 20, 20, 20);
    connect(m_close, &QAbstractButton::clicked, this, &SheetPage::dismiss);
    layout->addLayout(header);

    m_shelf = new QScrollArea(this);
    m_shelf->setObjectName(u"petShelf"_s);
    m_shelf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_shelf, DebugPainting::scrollBars);
    auto *content = new QWidget;
    content->setObjectName(u"petShelfContent"_s);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(20, 0, 20, 20);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(8);
    const QList<PetAppearance> pets = PetAppearance::availableCases();
    for (int i = 0; i < pets.size(); ++i) {
        auto *card = new PetShopCardView(pets[i], content);
        connect(card, &PetShopCardView::useClicked, this, [this](const PetAppearance &pet) { m_model.selectAppearance(pet); });
        // Fills two columns from left to right: index 0 goes to row 0, column 0, and index 3 to
        // row 1, column 1. With an odd number of pets the last row has a left card alone.
        grid->addWidget(card, i / 2, i % 2);
        m_cards.append(card);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The scroll area takes ownership here; the content was made without a parent.
    m_shelf->setWidget(content);
    // Its cards are laid out anew as the shelf takes its width.
    content->installEventFilter(this);
    layout->addWidget(m_shelf);
    layout->addStretch(1);

    connect(m_shelf->verticalScrollBar(), &QScrollBar::valueChanged, this, &PetStorePage::updatePreviewsOnScreen);
    connect(&model, &MainViewModel::petChanged, this, &PetStorePage::refresh);
    refresh();
}

PetShopCardView *PetStorePage::card(const QString &rawValue) const
{
    for (PetShopCardView *card : m_cards)
        if (card->pet().rawValue() == rawValue)
            return card;
    return nullptr;
}

// Pairs states and cards by position, so PetShop::cards() has to list the pets in the order the
// cards were made. If the lengths differ, the surplus on either side is left alone.
void PetStorePage::refresh()
{
    const QList<PetShop::Card> cards = PetShop::cards(m_model);
    const PetShop::Preview preview = PetShop::preview(m_model);
    const PriceColorStyle style = m_model.store().preferences().priceColorStyle();
    for (int i = 0; i < cards.size() && i < m_cards.size(); ++i)
        m_cards[i]->setCard(cards[i], preview, style);
}

void PetStorePage::updatePreviewsOnScreen()
{
    const QRect visible = m_shelf->viewport()->rect();
    for (PetShopCardView *card : std::as_const(m_cards)) {
        // Mapping into the viewport already accounts for the scroll offset. One row of pixels is
        // enough to count: a preview 112 high at y = -111 still intersects, at y = -112 it does
        // not.
        const QRect area(card->preview()->mapTo(m_shelf->viewport(), QPoint(0, 0)), card->preview()->size());
        card->preview()->setOnScreen(visible.intersects(area));
    }
}

void PetStorePage::fitShelfToWholeRows()
{
    // The room runs from the shelf's top to the page's bottom, less the band. With the shelf at y
    // = 80 on a page 560 high, 560 - 80 - 12 = 468 remain.
    KitScrollArea::fitToWholeRows(m_shelf, QList<QWidget *>(m_cards.cbegin(), m_cards.cend()),
                                  height() - m_shelf->y() - shelfBottomBand);
}

bool PetStorePage::eventFilter(QObject *watched, QEvent *event)
{
    // Taglines wrap, so a card's height can depend on its width and the row edges can move when
    // the content is resized. The event is still passed on afterwards.
    if (watched == m_shelf->widget() && event->type() == QEvent::Resize)
        fitShelfToWholeRows();
    return SheetPage::eventFilter(watched, event);
}

void PetStorePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fit comes before the visibility test, since it can change the viewport that the test
    // measures against.
    fitShelfToWholeRows();
    updatePreviewsOnScreen();
}

void PetStorePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitShelfToWholeRows();
    updatePreviewsOnScreen();
}

void PetStorePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DebugPainting::sheetBackground());
}
