/*
 * Shows the pets of the chosen catalogue tab as tiles and keeps them in step with the view model.
 * Clicks on tabs and tiles write to the model, and its change signals lead back here: a tab change
 * rebuilds the tiles, the other signals only restyle them. New tiles carry neither accent nor
 * selection, so rebuildGrid has to be followed by refresh. Scrolling comes last, because it needs
 * tiles that are already laid out.
 */
#include "Views/Debug/PetPickerView.h"

#include "ViewModels/Shared/Palette.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/DebugAccessibility.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Pet/PetThumbnail.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

constexpr int cellPadding = 7;
constexpr int cellSpacing = 5;
constexpr int nameFontPixels = 9;
constexpr int barHeight = 2;

// Both sizeHint and paintEvent take their font from here, so the height reserved for the name fits
// the name that is drawn.
QFont nameFont(const QFont &base, bool selected)
{
    return KitPainting::pixelFont(base, nameFontPixels, selected ? QFont::DemiBold : QFont::Normal);
}

// The notice of a tab without pets: an empty grid symbol over one line.
class EmptyNotice final : public QLabel {
public:
    explicit EmptyNotice(QWidget *parent = nullptr)
        : QLabel(u"此分类暂无素材"_s, parent)
    {
        setFont(KitPainting::pixelFont(font(), 10, QFont::Medium));
        setMinimumHeight(210);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        constexpr double symbol = 22;
        constexpr double spacing = 7;
        // Centres symbol, gap and text line as one block. At a height of 210 with a 13-pixel line,
        // top is (210 - 22 - 7 - 13) / 2 = 84, and the text begins at 113.
        const double top = (height() - symbol - spacing - metrics.height()) / 2;
        KitIcons::paint(painter, u"square.grid.2x2"_s, QRectF((width() - symbol) / 2, top, symbol, symbol), white(0.28));
        painter.setFont(font());
        painter.setPen(white(0.42));
        painter.drawText(QRectF(0, top + symbol + spacing, width(), metrics.height()), Qt::AlignCenter, text());
    }
};

} // namespace

PetCellButton::PetCellButton(const PetAppearance &pet, QWidget *parent)
    : PetTileButton(pet, parent)
{
    // The painted tile shows only picture and name, so the tagline is offered through the
    // accessible description.
    setAccessibleDescription(pet.tagline());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PetCellButton::setAppearanceState(bool selected, const QColor &accent, PriceColorStyle style)
{
    // refresh calls this for each tile on every change, so a tile whose look stays the same skips
    // its repaint. A new tile holds an invalid accent, which lets the first call with a real
    // colour through.
    if (selected == isChecked() && accent == m_accent && style == m_style)
        return;
    setSelectedPet(selected, style);
    m_accent = accent;
    update();
}

// The bar's space is counted even while the tile is not selected, and the name is measured in its
// bolder font, so choosing a pet does not change the tile's height. The width is 72 + 14 = 86, the
// height 98 plus the text line.
QSize PetCellButton::sizeHint() const
{
    const QFontMetrics metrics(nameFont(font(), true));
    return {thumbnailSide + 2 * cellPadding,
            cellPadding + thumbnailSide + cellSpacing + metrics.height() + cellSpacing + barHeight + cellPadding};
}

void PetCellButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool selected = isChecked();
    // Selection wins over hover: a chosen tile keeps its accent card while the mouse is on it.
    if (selected)
        DebugPainting::paintCard(painter, rect(), 13, DebugPainting::withOpacity(m_accent, 0.12), Qt::transparent);
    else if (underMouse())
        DebugPainting::paintCard(painter, rect(), 13, white(0.04), Qt::transparent);
    if (hasFocus()) {
        painter.setPen(QPen(white(0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 leaves room for the outer half of the 1.5-wide pen, which would otherwise
        // be cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 13, 13);
    }

    // The column may be wider than the thumbnail, so the frame is centred: a 100-pixel tile puts
    // it at x = 14.
    const QRectF frame((width() - thumbnailSide) / 2.0, cellPadding, thumbnailSide, thumbnailSide);
    const QImage picture = PetThumbnail::image(pet(), QSize(thumbnailSide, thumbnailSide), devicePixelRatioF(), m_style);
    // With a null picture the frame stays empty and the name is still drawn.
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize();
        painter.save();
        // The picture is placed by its own logical size, which may exceed the frame, so it is
        // clipped. The restore lifts the clip again, or the name and bar below the frame would
        // vanish.
        painter.setClipRect(frame);
        painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
        painter.restore();
    }

    const QFont font = nameFont(this->font(), selected);
    const QFontMetrics metrics(font);
    const double nameTop = frame.bottom() + cellSpacing;
    painter.setFont(font);
    painter.setPen(selected ? QColor(Qt::white) : white(0.48));
    const int available = width() - 2 * cellPadding;
    painter.drawText(QRectF(cellPadding, nameTop, available, metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, available));
    if (selected) {
        const QRectF bar((width() - 24) / 2.0, nameTop + metrics.height() + cellSpacing, 24, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(bar, 1, 1);
    }
}

PetPickerView::PetPickerView(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"petPicker"_s);
    setAccessibleName(u"选择宠物"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 8);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 14, 0);
    header->addWidget(makeLabel(u"选择宠物"_s, 11, QFont::DemiBold, white(0.72)));
    header->addStretch();
    m_name = makeLabel(QString(), 9, QFont::Medium, model.moodColor());
    m_name->setAccessibleDescription(u"当前宠物"_s);
    header->addWidget(m_name);
    layout->addLayout(header);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(14, 0, 14, 0);
    tabs->setSpacing(6);
    for (const auto &tab : EnumTraits<PetCatalogTab>::cases) {
        auto *button = new DebugButton(Enum::label(tab.value), this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        DebugAccessibility::setMarked(button, false, true);
        // The direct refresh also covers a click on the tab that is already current, where no
        // change signal need follow.
        connect(button, &QAbstractButton::clicked, this, [this, value = tab.value] {
            m_model.setSelectedPetCatalogTab(value);
            refresh();
        });
        tabs->addWidget(button);
        m_tabs.append(button);
    }
    layout->addLayout(tabs);

    m_area = new QScrollArea(this);
    m_area->setObjectName(u"petArea"_s);
    m_area->setAccessibleName(u"宠物列表"_s);
    m_area->setFixedHeight(petAreaHeight);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_area, DebugPainting::scrollBars);
    auto *content = new QWidget;
    // Grid and notice share one scrolled column and rebuildGrid shows one of them at a time. The
    // stretch below keeps a short grid at the top.
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    m_grid = new QWidget(content);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(14, 4, 14, 4);
    m_gridLayout->setHorizontalSpacing(8);
    m_gridLayout->setVerticalSpacing(8);
    m_empty = new EmptyNotice(content);
    stack->addWidget(m_grid);
    stack->addWidget(m_empty);
    stack->addStretch();
    // The scroll area takes ownership of content, which was created without a parent.
    m_area->setWidget(content);
    layout->addWidget(m_area);

    connect(&model, &MainViewModel::petChanged, this, &PetPickerView::refresh);
    // The tiles must exist before refresh can mark the chosen one, so the order of the two calls
    // matters.
    connect(&model, &MainViewModel::selectedPetCatalogTabChanged, this, [this] {
        rebuildGrid();
        refresh();
    });
    connect(&model.viewSettings(), &ViewSettings::selectedAppearanceRawChanged, this, [this] {
        refresh();
        scrollToChosen(true);
    });
    // No signal has fired yet, so the first fill is done by hand in the same order.
    rebuildGrid();
    refresh();
}

// Reads the tiles from the grid's children, which keep the order of creation and so the order of
// the model's list. The m_cells hash has no order and serves lookups by id.
QList<PetCellButton *> PetPickerView::cells() const
{
    return m_grid->findChildren<PetCellButton *>(Qt::FindDirectChildrenOnly);
}

QString PetPickerView::headerName() const
{
    return m_name->text();
}

void PetPickerView::rebuildGrid()
{
    // A running glide aims at a position in the old grid and would fight the reset to the top.
    if (m_scroll)
        m_scroll->stop();
    // Deleting a tile also takes it out of the grid layout. The hash is cleared right after, since
    // its pointers are now dangling.
    qDeleteAll(cells());
    m_cells.clear();
    const QList<PetAppearance> pets = m_model.filteredPetAppearances();
    int index = 0;
    for (const PetAppearance &pet : pets) {
        auto *cell = new PetCellButton(pet, m_grid);
        connect(cell, &QAbstractButton::clicked, this, [this, pet] { m_model.selectAppearance(pet); });
        // Fills rows of three: the fifth pet has index 4 and lands in row 1, column 1.
        m_gridLayout->addWidget(cell, index / 3, index % 3);
        m_cells.insert(pet.rawValue(), cell);
        ++index;
    }
    // Equal stretch keeps all three columns the same width, so a tab with one or two pets does not
    // widen its tiles.
    for (int column = 0; column < 3; ++column)
        m_gridLayout->setColumnStretch(column, 1);
    m_grid->setVisible(!pets.isEmpty());
    m_empty->setVisible(pets.isEmpty());
    // A new tab is a new list: it starts at the top, the chosen pet centred when it is there.
    m_area->verticalScrollBar()->setValue(0);
    // Queued, so it runs from the event loop after the caller has finished its own refresh. With
    // this as the context object, the call is dropped if the picker is destroyed first.
    QMetaObject::invokeMethod(this, [this] { scrollToChosen(false); }, Qt::QueuedConnection);
}

// Reads the whole state anew from the model, so any signal can lead here. It creates and removes
// no tiles.
void PetPickerView::refresh()
{
    const QColor accent = m_model.moodColor();
    const PetAppearance chosen = m_model.selectedAppearance();
    const PriceColorStyle style = m_model.store().preferences().priceColorStyle();
    if (m_name->text() != chosen.name())
        m_name->setText(chosen.name());
    setLabelColour(m_name, accent);
    for (int i = 0; i < m_tabs.size(); ++i) {
        // Button i belongs to case i, because the constructor added the buttons in the order of
        // the cases.
        const bool selected = EnumTraits<PetCatalogTab>::cases[size_t(i)].value == m_model.selectedPetCatalogTab();
        QColor fill = accent;
        fill.setAlphaF(0.22f);
        DebugAccessibility::setMarked(m_tabs[i], selected, true);
        m_tabs[i]->setLook(ButtonLooks::chip(selected ? fill : white(0.045), Qt::transparent,
                                             selected ? QColor(Qt::white) : white(0.46), selected, 27));
    }
    for (PetCellButton *cell : std::as_const(m_cells))
        cell->setAppearanceState(cell->pet() == chosen, accent, style);
}

// With a viewport 228 high, a tile centred at y = 300 gives 300 - 114 = 186, while one centred at
// 60 gives -54 and is clamped to 0. An id without a tile returns the current position, so the view
// stays put.
int PetPickerView::centredScrollValue(const QString &rawValue) const
{
    const PetCellButton *target = m_cells.value(rawValue);
    if (!target)
        return m_area->verticalScrollBar()->value();
    const int centre = target->mapTo(m_area->widget(), target->rect().center()).y();
    const int wanted = centre - m_area->viewport()->height() / 2;
    return std::clamp(wanted, 0, m_area->verticalScrollBar()->maximum());
}

void PetPickerView::scrollToChosen(bool animated)
{
    // A stored id that names no offered pet has no tile: nothing to scroll to.
    const QString raw = m_model.viewSettings().selectedAppearanceRaw();
    if (!m_cells.contains(raw) || !m_model.filteredPetAppearances().contains(m_model.selectedAppearance()))
        return;
    // Runs any pending layout now, since tiles just added have no position yet and the target is
    // computed from it.
    if (QLayout *content = m_area->widget()->layout())
        content->activate();
    QScrollBar *bar = m_area->verticalScrollBar();
    const int target = centredScrollValue(raw);
    if (m_scroll)
        m_scroll->stop();
    // A hidden picker jumps straight to the target, as nobody would see the glide.
    if (!animated || !isVisible()) {
        bar->setValue(target);
        return;
    }
    auto *glide = new QVariantAnimation(this);
    glide->setStartValue(bar->value());
    glide->setEndValue(target);
    glide->setDuration(int(scrollDuration.count()));
    glide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(glide, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &value) { bar->setValue(value.toInt()); });
    m_scroll = glide;
    // The animation deletes itself when it stops. m_scroll is a QPointer and turns null then,
    // which keeps the later checks before stop valid.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PetPickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Queued so that the layout work that comes with showing can settle before the scroll range is
    // read.
    QMetaObject::invokeMethod(this, [this] { scrollToChosen(false); }, Qt::QueuedConnection);
}

void PetPickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::black(0.12));
}
