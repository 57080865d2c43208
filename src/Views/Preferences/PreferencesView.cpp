/*
 * Builds the settings window once and afterwards only shows, hides and refreshes its parts: the
 * four pages share one scrolling column, and a category is shown by making its page the visible
 * one. A sidebar click goes to the model through selectCategory(); the model's
 * selectedCategoryChanged leads to showCategory(), its changed signal to refresh(). The selection
 * and the gain colour are read from the model each time, not kept here. The model must exist
 * before the sidebar is built, and the rows, header, pages and scroll area before the first
 * showCategory().
 */
#include "Views/Preferences/PreferencesView.h"

#include "ViewModels/Preferences/PreferencesModel.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Preferences/PreferencesAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

namespace {

constexpr int sidebarWidth = 190;

// Translucent black over the window's gradient, so the sidebar is a darker shade of it and not a
// flat colour.
class SidebarPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.12f));
    }
};

class VerticalDivider final : public QWidget {
public:
    VerticalDivider()
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), white(0.08));
    }
};

// The header's symbol on a tinted tile.
class HeaderTile final : public QWidget {
public:
    HeaderTile()
    {
        setFixedSize(40, 40);
    }
    void display(const QString &symbol, const QColor &accent)
    {
        // refresh() calls this on every model change, so an unchanged tile is not painted again.
        if (symbol == m_symbol && accent == m_accent)
            return;
        m_symbol = symbol;
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        fill.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 11, 11);
        // 11 pixels of room on each side of an 18 pixel symbol fill the 40 pixel tile.
        KitIcons::paint(painter, m_symbol, QRectF(11, 11, 18, 18), m_accent);
    }

private:
    QString m_symbol;
    QColor m_accent;
};

// Built anew at each refresh, because both the selection and the gain colour it depends on can
// change.
FlatButton::Look sidebarLook(bool selected, const QString &symbol, const QColor &gain)
{
    FlatButton::Look look;
    look.font = PreferenceStyle::font(12, QFont::DemiBold);
    look.text = selected ? QColor(Qt::white) : white(0.58);
    QColor fill = gain;
    fill.setAlphaF(0.78f);
    look.fill = selected ? fill : QColor(Qt::transparent);
    look.radius = 9;
    look.paddingX = 12;
    look.height = 38;
    // A symbol KitIcons does not know leaves the glyph empty, and the row shows its title alone.
    look.glyph = KitIcons::has(symbol) ? symbol : QString();
    look.glyphSide = 14;
    look.spacing = 10;
    look.leading = true;
    return look;
}

} // namespace

PreferencesView::PreferencesView(PetStore &store, ViewSettings &viewSettings, QWidget *parent)
    : QWidget(parent)
    , m_model(new PreferencesModel(store, viewSettings, this))
{
    PreferencesAccessibility::install();
    setAccessibleName(u"设置"_s);
    setMinimumSize(680, 500);
    PreferenceStyle::applyDarkPalette(this);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeSidebar());
    root->addWidget(new VerticalDivider);

    auto *column = new QWidget;
    auto *content = new QVBoxLayout(column);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(18);
    content->addWidget(makeHeader());
    m_market = new MarketSettingsPage(*m_model);
    m_news = new NewsSettingsPage(*m_model);
    m_pet = new PetSettingsPage(*m_model);
    m_privacy = new PrivacySettingsPage(*m_model);
    // The casts give the list one element type; four different page pointers would not deduce one.
    for (QWidget *page : {static_cast<QWidget *>(m_market), static_cast<QWidget *>(m_news),
                          static_cast<QWidget *>(m_pet), static_cast<QWidget *>(m_privacy)})
        content->addWidget(page);
    content->addStretch();

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, which suits a view without a horizontal scroll bar:
    // its height is what scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(column);
    // The column shows the window's own background (setWidget() turned filling on).
    m_scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    root->addWidget(m_scroll, 1);

    connect(m_model, &PreferencesModel::selectedCategoryChanged, this, &PreferencesView::showCategory);
    connect(m_model, &PreferencesModel::changed, this, &PreferencesView::refresh);
    // Comes last, since it uses the rows, the header, the pages and the scroll area. It also fills
    // in the title and subtitle, which makeHeader() leaves empty.
    showCategory();
}

PreferencesView::~PreferencesView() = default;

QWidget *PreferencesView::makeSidebar()
{
    auto *sidebar = new SidebarPanel;
    sidebar->setFixedWidth(sidebarWidth);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    auto *caption = PreferenceStyle::label(u"设置项目"_s, 10, QFont::DemiBold, white(0.38));
    caption->setContentsMargins(12, 0, 12, 4);
    layout->addWidget(caption);
    // Rows are appended in the order of allCases(), which sidebarRow() relies on to find them by
    // index.
    for (PreferencesCategory category : Enum::allCases<PreferencesCategory>()) {
        const QString title = PreferencesCategories::title(category);
        auto *row = new FlatButton(title, sidebarLook(false, PreferencesCategories::icon(category), m_model->gain()));
        row->setCheckable(true);
        // Checking one row unchecks its siblings, and a click on the checked row leaves it
        // checked, so a category stays chosen.
        row->setAutoExclusive(true);
        row->setAccessibleName(title);
        row->setAccessibleDescription(PreferencesCategories::subtitle(category));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(row, &QAbstractButton::toggled, this, [this, category](bool on) {
            // A switch toggles two rows, the old one off and the new one on; only the second
            // selects a category.
            if (on)
                m_model->selectCategory(category);
        });
        layout->addWidget(row);
        m_sidebarRows.append(row);
    }
    layout->addStretch();
    auto *footer = PreferenceStyle::label(u"所有设置自动保存在本机"_s, 9, QFont::Normal, white(0.36));
    footer->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(footer);
    return sidebar;
}

QWidget *PreferencesView::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_headerTile = new HeaderTile;
    row->addWidget(m_headerTile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_headerTitle = PreferenceStyle::label(QString(), 20, QFont::Bold, Qt::white);
    m_headerSubtitle = PreferenceStyle::label(QString(), 11, QFont::Normal, white(0.42));
    texts->addWidget(m_headerTitle);
    texts->addWidget(m_headerSubtitle);
    row->addLayout(texts, 1);
    return header;
}

// showCategory() uses the result unchecked, so a new category needs its case here. The null
// pointer is left for a value outside the enumeration.
QWidget *PreferencesView::page(PreferencesCategory category) const
{
    switch (category) {
    case PreferencesCategory::market: return m_market;
    case PreferencesCategory::news: return m_news;
    case PreferencesCategory::pet: return m_pet;
    case PreferencesCategory::privacy: return m_privacy;
    }
    return nullptr;
}

FlatButton *PreferencesView::sidebarRow(PreferencesCategory category) const
{
    // The category's number is the row's index: the value 2 gives the third row. This holds while
    // the enumeration counts from 0 without gaps in the order of allCases(). value() gives a null
    // pointer past the end, which refresh() does not test for.
    return m_sidebarRows.value(qsizetype(category));
}

// Swaps the page and its heading, then lets refresh() mark the sidebar row and recolour the tile.
// Scrolling to the top belongs here and not in refresh(): a changed setting must not move the page
// under the user.
void PreferencesView::showCategory()
{
    const PreferencesCategory selected = m_model->selectedCategory();
    for (PreferencesCategory category : Enum::allCases<PreferencesCategory>())
        page(category)->setVisible(category == selected);
    m_headerTitle->setText(PreferencesCategories::title(selected));
    m_headerSubtitle->setText(PreferencesCategories::subtitle(selected));
    // A new page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

void PreferencesView::refresh()
{
    const PreferencesCategory selected = m_model->selectedCategory();
    const QColor gain = m_model->gain();
    for (PreferencesCategory category : Enum::allCases<PreferencesCategory>()) {
        FlatButton *row = sidebarRow(category);
        // The check mark is set from the model as well, so a category selected by other code shows
        // in the sidebar too.
        row->setCheckedQuietly(category == selected);
        row->setLook(sidebarLook(category == selected, PreferencesCategories::icon(category), gain));
    }
    // The member is a plain QWidget because HeaderTile is known only in this source file.
    // makeHeader() puts nothing else in it, so the cast holds.
    static_cast<HeaderTile *>(m_headerTile)->display(PreferencesCategories::icon(selected), gain);
    m_market->refresh();
    m_news->refresh();
    m_pet->refresh();
    m_privacy->refresh();
}

// Tells the model whether the window can be seen, hideEvent() being the counterpart. Qt also sends
// these events when the window system minimises or restores the window.
void PreferencesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void PreferencesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void PreferencesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Spans the whole window, not just the part to be repainted, so that partial repaints join
    // without a seam.
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0, QColor::fromRgbF(0.075f, 0.08f, 0.105f));
    background.setColorAt(1, QColor::fromRgbF(0.045f, 0.05f, 0.07f));
    painter.fillRect(rect(), background);
}
