/*
 * Builds the panel's column once and then keeps it in step with the model. Input goes to m_panel
 * or to the host's hooks; signals from the model, holdings, session and preferences all lead back
 * to refresh(), which reads the shown state anew. Most widgets live as long as the panel, but the
 * editor is made and dropped as the panel's editor state turns. The classes at the top paint the
 * dashed button and the screenshot, and the pet tiles draw themselves from the look that the last
 * refresh gave them.
 */
#include "Views/Stage/ControlPanelView.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/Palette.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/DebugAccessibility.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Pet/PetThumbnail.h"
#include "Views/Editors/SheetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

// The gap between a tile's box and its caption. sizeHint() and paintEvent() both use it and must
// agree, or the caption would run out of the tile.
constexpr int tileSpacing = 3;
constexpr int captionPixels = 8;
constexpr QSize screenshotSize{42, 34};

QColor platformRed()
{
    return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
}

// The dashed button of the simulated alert: its title across the whole width
// inside a dashed rounded outline.
class DashedButton final : public QAbstractButton {
public:
    DashedButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        DebugAccessibility::install();
        setText(title);
        setFont(KitPainting::pixelFont(font(), 9, QFont::Normal));
        setCursor(Qt::PointingHandCursor);
        // Tab focus alone: a click presses the button without moving the focus here, so the
        // brighter outline does not appear merely because of a click.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Leaves 8 pixels on either side of the title and 7 above and below. The height is binding
    // because of the Fixed policy, while the width can grow with the column.
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 16, QFontMetrics(font()).height() + 14}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.fillPath([this] {
                QPainterPath path;
                path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
                return path;
            }(), white(0.04));
        QPen dashed(hasFocus() ? white(0.5) : white(0.1), 1);
        // Dash lengths count in pen widths; with a pen of 1 that is 3 pixels drawn and 3 left out.
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // The inset of half a pixel centres the 1-pixel stroke within the outermost pixels, so
        // that it is neither cut off at the edge nor spread over two rows.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(white(0.38));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The loaded screenshot, filling its small frame, with rounded corners.
class ScreenshotThumbnail final : public QLabel {
public:
    explicit ScreenshotThumbnail(QWidget *parent) : QLabel(parent) { setFixedSize(screenshotSize); }

    // A null image is allowed and leaves the frame empty. QImage shares its pixels between copies,
    // so keeping one here does not duplicate the screenshot.
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        painter.setClipPath(clip);
        // Scaled to fill: the frame is covered and the overflow cut.
        const QSizeF filled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // Centres the scaled image. A 100 × 200 screenshot becomes 42 × 84 in the 42 × 34 frame
        // and is drawn at y = (34 - 84) / 2 = -25, so its middle shows and the clip path cuts 25
        // pixels above and below.
        painter.drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled), m_image);
    }

private:
    QImage m_image;
};

QLabel *notice(const QString &text, QWidget *parent)
{
    QLabel *label = makeLabel(text, 9, QFont::Normal, white(0.42), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(60);
    return label;
}

} // namespace

// ---- AppearanceTileButton ----

AppearanceTileButton::AppearanceTileButton(const PetAppearance &pet, QWidget *parent)
    : PetTileButton(pet, parent)
{
    // sizeHint() needs just constants and the font, so it can be used here before any look has
    // been set.
    setFixedSize(sizeHint());
}

QSize AppearanceTileButton::sizeHint() const
{
    // Measures in DemiBold whatever weight the current look has, so the tile keeps its size when
    // the pet is chosen or left. With a line height of 10 the tile is 42 + 3 + 10 = 55 high.
    const QFontMetrics metrics(KitPainting::pixelFont(font(), captionPixels, QFont::DemiBold));
    return {tileWidth, boxHeight + tileSpacing + metrics.height()};
}

void AppearanceTileButton::setTile(const ControlPanel::Tile &tile, PriceColorStyle style)
{
    // Each refresh of the panel comes through here, whatever caused it, so a tile whose selection,
    // box colours and price style are as before returns without repainting.
    const bool changed = tile.selected != isChecked() || tile.look.boxFill != m_look.boxFill ||
                         tile.look.boxOutline != m_look.boxOutline || style != m_style;
    if (!changed)
        return;
    // Stores the selection and the style in the base class; the comparison above reads them on the
    // next call, and paintEvent() takes the style for the picture.
    setSelectedPet(tile.selected, style);
    m_look = tile.look;
    update();
}

void AppearanceTileButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the box shrinks by half the outline's width to keep the
    // whole stroke inside the tile: 0.5 on each side for a width of 1.
    const double inset = m_look.outlineWidth / 2;
    const QRectF box = QRectF(0, 0, width(), boxHeight).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(m_look.boxOutline, m_look.outlineWidth));
    painter.setBrush(m_look.boxFill);
    painter.drawRoundedRect(box, 9, 9);
    // The focus ring is separate from the selected look, so a tile can show both. It lies one
    // pixel outside the box and has a radius one larger, which keeps the two curves parallel.
    if (hasFocus()) {
        painter.setPen(QPen(white(0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 10, 10);
    }

    // Three pixels on each side leave 48 × 36 of the 54 × 42 box for the picture.
    const QRectF picture = QRectF(0, 0, width(), boxHeight).adjusted(3, 3, -3, -3);
    const QImage thumbnail = PetThumbnail::image(pet(), picture.size().toSize(), devicePixelRatioF(), m_style);
    if (!thumbnail.isNull()) {
        // The size in logical units, not in image pixels: an image of 96 × 72 pixels with a device
        // pixel ratio of 2 is drawn at 48 × 36. Using the raw size would draw it twice as large on
        // such a screen.
        const QSizeF size = thumbnail.deviceIndependentSize();
        painter.drawImage(QRectF(picture.center() - QPointF(size.width() / 2, size.height() / 2), size), thumbnail);
    }

    const QFont caption = KitPainting::pixelFont(font(), captionPixels, m_look.captionWeight);
    const QFontMetrics metrics(caption);
    painter.setFont(caption);
    painter.setPen(m_look.captionColour);
    // The tile's width is fixed, so a longer name is cut with an ellipsis instead of running past
    // the edges.
    painter.drawText(QRectF(0, boxHeight + tileSpacing, width(), metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width()));
}

// ---- ControlPanelView ----

DebugButton *ControlPanelView::actionButton(const QString &title, std::function<void()> action, QWidget *parent)
{
    auto *button = new DebugButton(title, parent);
    ButtonLook look;
    look.fill = white(0.055);
    look.outline = white(0.07);
    look.text = Qt::white;
    look.radius = 10;
    look.fontPixels = 10;
    look.height = 34;
    button->setLook(look);
    // With its width hint ignored, the button takes its width from the layout's stretch. Two
    // buttons with equal stretch therefore come out equally wide, however long their titles are.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The button is the connection's context, so the stored action goes when the button does. An
    // empty function is accepted, and a click then does nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

// The hooks are moved into m_hooks before the body runs, so the body has to read the member and
// not the emptied parameter.
ControlPanelView::ControlPanelView(MainViewModel &model, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_panel(model)
    , m_hooks(std::move(hooks))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"controlPanel"_s);
    setAccessibleName(u"控制面板"_s);
    m_layout->setContentsMargins(14, 14, 14, 14);
    m_layout->setSpacing(10);

    // Appearance strip.
    m_appearance = new QWidget(this);
    auto *strip = new QVBoxLayout(m_appearance);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(7);
    auto *header = new QHBoxLayout;
    header->addWidget(makeLabel(ControlPanel::appearanceTitle(), 10, QFont::DemiBold, Qt::white, m_appearance));
    header->addStretch();
    m_petStore = new DebugButton(ControlPanel::petStoreTitle(), m_appearance);
    connect(m_petStore, &QAbstractButton::clicked, this, &ControlPanelView::petStoreRequested);
    header->addWidget(m_petStore);
    m_selectedName = makeLabel(QString(), 8, QFont::Normal, white(0.36), m_appearance);
    header->addWidget(m_selectedName);
    strip->addLayout(header);
    auto *scroller = new QScrollArea(m_appearance);
    scroller->setObjectName(u"appearanceTiles"_s);
    KitScrollArea::makeTransparent(scroller, DebugPainting::scrollBars);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(false);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(7);
    // m_tiles keeps the order of availableCases(), by which refresh() later hands out the tile
    // states.
    for (const PetAppearance &pet : PetAppearance::availableCases()) {
        auto *tile = new AppearanceTileButton(pet, row);
        // Captures the pet by value: the loop's reference points into a temporary list that is
        // gone when the click comes.
        connect(tile, &QAbstractButton::clicked, this, [this, pet] { m_panel.selectAppearance(pet); });
        rowLayout->addWidget(tile);
        m_tiles.append(tile);
    }
    // The scroll area does not resize the row, so the row has to take its size from its tiles
    // here. The scroller's fixed height is read from it just below.
    row->adjustSize();
    scroller->setWidget(row);
    scroller->setFixedHeight(row->height());
    strip->addWidget(scroller);
    m_layout->addWidget(m_appearance);

    // Upload and editor buttons, sharing the row.
    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(9);
    m_upload = actionButton(ControlPanel::uploadTitle(), m_hooks.choosePositionScreenshot, m_buttons);
    m_upload->setEnabled(bool(m_hooks.choosePositionScreenshot));
    // The click makes no editor itself; refresh() does that once m_panel.showsEditor() has
    // changed.
    m_editorButton = actionButton(ControlPanel::editorTitle(), [this] { m_panel.toggleEditor(); }, m_buttons);
    buttons->addWidget(m_upload, 1);
    buttons->addWidget(m_editorButton, 1);
    m_layout->addWidget(m_buttons);

    // The loaded screenshot.
    m_strip = new RoundedPanel(9, white(0.04), std::nullopt, this);
    auto *stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(7, 7, 7, 7);
    stripLayout->setSpacing(9);
    auto *thumbnail = new ScreenshotThumbnail(m_strip);
    // Held as a plain QLabel because the thumbnail's class is local to this source file; refresh()
    // casts it back. Storing another kind of label here would break that cast.
    m_screenshot = thumbnail;
    stripLayout->addWidget(thumbnail);
    auto *stripTexts = new QVBoxLayout;
    stripTexts->setSpacing(2);
    stripTexts->addWidget(makeLabel(ControlPanel::screenshotLoadedTitle(), 10, QFont::DemiBold, Qt::white, m_strip));
    stripTexts->addWidget(makeLabel(ControlPanel::screenshotLoadedNote(), 8, QFont::Normal, white(0.34), m_strip));
    stripLayout->addLayout(stripTexts);
    stripLayout->addStretch();
    m_clearScreenshot = new DebugButton(u"×"_s, m_strip);
    m_clearScreenshot->setLook(ButtonLooks::plain(white(0.35), 12));
    m_clearScreenshot->setAccessibleName(u"移除截图"_s);
    connect(m_clearScreenshot, &QAbstractButton::clicked, this, [this] { m_panel.clearScreenshot(); });
    stripLayout->addWidget(m_clearScreenshot);
    m_layout->addWidget(m_strip);

    // Notifications.
    m_notificationRow = new QWidget(this);
    auto *notifications = new QHBoxLayout(m_notificationRow);
    notifications->setContentsMargins(2, 0, 2, 0);
    auto *notificationTexts = new QVBoxLayout;
    notificationTexts->setSpacing(2);
    notificationTexts->addWidget(makeLabel(ControlPanel::notificationsTitle(), 11, QFont::DemiBold, Qt::white, m_notificationRow));
    notificationTexts->addWidget(makeLabel(ControlPanel::notificationsNote(), 8, QFont::Normal, white(0.34), m_notificationRow));
    notifications->addLayout(notificationTexts);
    notifications->addStretch();
    m_notifications = new DebugSwitch(ControlPanel::notificationsTitle(), ControlSize::regular, m_notificationRow);
    m_notifications->setAccessibleDescription(ControlPanel::notificationsNote());
    m_notifications->setTint(platformRed());
    // toggled also fires when refresh() calls setChecked() with a different state. The value then
    // written back is the one that was just read from the panel.
    connect(m_notifications, &QAbstractButton::toggled, this, [this](bool on) { m_panel.setNotificationsEnabled(on); });
    notifications->addWidget(m_notifications);
    m_layout->addWidget(m_notificationRow);

    m_simulate = new DashedButton(ControlPanel::simulateAlertTitle(), this);
    connect(m_simulate, &QAbstractButton::clicked, this, [this] { m_panel.simulateAlert(); });
    m_layout->addWidget(m_simulate);
    // The column keeps its spacing; room to spare goes below it.
    for (QWidget *part : {m_appearance, m_buttons, m_strip, m_notificationRow})
        part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The stretch stays the last item, since the editor is inserted by the strip's index. The
    // dashed button is absent from the loop above because it sets its own fixed height.
    m_layout->addStretch(1);

    PetStore &store = model.store();
    // The panel gathers its state from several objects, and each has its own signal. A further
    // value shown in refresh() needs its signal connected here too, or it goes stale until another
    // one fires.
    connect(&model, &MainViewModel::petChanged, this, &ControlPanelView::refresh);
    connect(&store.holdings(), &Holdings::screenshotChanged, this, &ControlPanelView::refresh);
    connect(&store.session(), &AppSession::showingEditorChanged, this, &ControlPanelView::refresh);
    connect(&store.preferences(), &Preferences::notificationsEnabledChanged, this, &ControlPanelView::refresh);
    refresh();
}

AppearanceTileButton *ControlPanelView::tile(const QString &rawValue) const
{
    for (AppearanceTileButton *tile : m_tiles)
        if (tile->pet().rawValue() == rawValue)
            return tile;
    return nullptr;
}

// isHidden() looks at the child's own state, so a child that has been shown still counts while a
// window around it is hidden. The stretch has no widget and drops out.
QList<QWidget *> ControlPanelView::shownChildren() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *child = m_layout->itemAt(i)->widget(); child && !child->isHidden())
            out.append(child);
    return out;
}

// Runs in full for any of the connected signals, so its steps must bear repetition: unchanged
// tiles return early, and the editor is touched only when its open state differs from what is on
// screen.
void ControlPanelView::refresh()
{
    const QColor accent = m_panel.accentColor();
    ButtonLook storeLook = ButtonLooks::plain(accent, 8);
    storeLook.weight = QFont::DemiBold;
    storeLook.height = 14;
    storeLook.padding = 2;
    m_petStore->setLook(storeLook);
    m_selectedName->setText(m_panel.selectedPetName());

    const PriceColorStyle style = m_panel.view().store().preferences().priceColorStyle();
    const QList<ControlPanel::Tile> tiles = m_panel.tiles();
    for (qsizetype i = 0; i < tiles.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setTile(tiles[i], style);

    // The image is read from the holdings just while the strip is shown; a hidden thumbnail keeps
    // the last one it was given.
    const bool strip = m_panel.showsScreenshotStrip();
    if (strip)
        static_cast<ScreenshotThumbnail *>(m_screenshot)->setImage(m_panel.view().store().holdings().screenshot());
    m_strip->setVisible(strip);

    const bool editorOpen = m_panel.showsEditor();
    // m_editor doubles as the record of whether the editor is open. Later refreshes leave an open
    // editor alone, so choosing a pet does not rebuild it under the user's hands.
    if (editorOpen && !m_editor) {
        m_editor = m_hooks.makeEditor ? m_hooks.makeEditor(this) : notice(u"持仓编辑器将在这里打开"_s, this);
        // Right after the strip: the editor's place in the column.
        m_layout->insertWidget(m_layout->indexOf(m_strip) + 1, m_editor);
        // Needed because a child added to a parent that is already visible starts out hidden.
        m_editor->show();
    } else if (!editorOpen && m_editor) {
        // Gone with the sheet: its own cleanup (a pending search) runs as it goes.
        m_editor->deleteLater();
        // deleteLater() waits for the event loop, so this can run during a signal sent by the
        // editor itself. Leaving the layout and clearing the pointer at once lets a reopening
        // before the deletion make a new editor; the QPointer would otherwise stay set until then.
        m_layout->removeWidget(m_editor);
        m_editor = nullptr;
    }

    // Setting the state it already has emits nothing, so the way from switch to model and back
    // comes to rest after one round.
    m_notifications->setChecked(m_panel.notificationsEnabled());
}

void ControlPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::black(0.18));
    painter.fillRect(QRect(0, 0, width(), 1), white(0.07));
}
