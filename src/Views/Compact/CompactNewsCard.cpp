/*
 * Builds a popover that lists news rows under a header with refresh and hide-all buttons, and
 * keeps it in step with the store. The constructor makes the fixed parts once; refresh() discards
 * and remakes the rows, swaps the list with the empty text and sets the list's height. It runs at
 * construction, from prepareToShow(), and on four news signals while the card is visible. The
 * buttons act on the store or the hover state and leave the rows alone, which follow through those
 * signals.
 */
#include "Views/Compact/CompactNewsCard.h"

#include "Foundation/Clock.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Compact/NewsCard.h"
#include "News/NewsText.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Compact/NewsCardParts.h"
#include "Views/Kit/BusySpinner.h"
#include "Platform/UrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPadding = 11;
constexpr int kContentWidth = NewsCard::cardWidth - 2 * kPadding;

// The card's title with its bolt.
class CardTitle final : public QWidget {
public:
    explicit CardTitle(QWidget *parent) : QWidget(parent)
    {
        setFont(KitPainting::pixelFont(font(), 11, QFont::DemiBold));
        setAccessibleName(NewsCard::kTitle.toString());
        const QFontMetrics metrics(font());
        // The 14 px before the text are the 11 px bolt and a 3 px gap, and paintEvent() starts the
        // text at the same 14. A change here must be made there too.
        setFixedSize(14 + metrics.horizontalAdvance(NewsCard::kTitle.toString()) + 2, std::max(16, metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        KitIcons::paint(painter, u"bolt.fill"_s, QRectF(0, (height() - 11) / 2.0, 11, 11), Qt::white);
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, NewsCard::kTitle.toString());
    }
};

} // namespace

CompactNewsCard::CompactNewsCard(MainViewModel &model, QWidget *owner, LinkOpener openLink)
    : PopoverCard(NewsCard::kTitle.toString(), NewsCard::cardWidth, kPadding, 8, 0.16, 0.55, owner)
    , m_model(model)
    , m_openLink(openLink ? std::move(openLink) : LinkOpener([](const QUrl &url) { UrlOpener::open(url); }))
{
    setObjectName(u"compactNewsCard"_s);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new CardTitle(this));
    header->addStretch(1);
    m_refresh = new CardGlyphButton(u"arrow.clockwise"_s, 11, 18, 0.8, u"刷新"_s, this);
    m_spinner = new BusySpinner(16, this);
    m_spinner->setAccessibleName(u"正在刷新"_s);
    m_spinner->setColour(QColor::fromRgbF(1, 1, 1, 0.7f));
    m_hideAll = new CardGlyphButton(u"eye.slash"_s, 12, 18, 0.8, u"隐藏全部"_s, this);
    header->addWidget(m_refresh);
    // The spinner sits right after the refresh button in the header because refresh() shows one
    // and hides the other, so a load seems to swap them in place.
    header->addWidget(m_spinner);
    header->addWidget(m_hideAll);
    cardLayout()->addLayout(header);

    m_empty = new QLabel(this);
    m_empty->setFont(KitPainting::pixelFont(m_empty->font(), 10, QFont::Normal));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFixedWidth(kContentWidth);
    m_empty->setMinimumHeight(38);
    QPalette dimmed = m_empty->palette();
    dimmed.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.6f));
    m_empty->setPalette(dimmed);
    cardLayout()->addWidget(m_empty);

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_list = addList(kContentWidth, u"资讯列表"_s, m_rows);

    // The lambdas below keep this reference, so the news object must outlive their connections.
    NewsAndAlerts &news = model.store().news();
    connect(m_refresh, &QAbstractButton::clicked, this, [&news] {
        // Nobody waits for it; the card follows the store as it goes.
        news.refreshNews();
    });
    connect(m_hideAll, &QAbstractButton::clicked, this, [this, &news] {
        news.hideAllNews();
        // Closing goes through the hover state, which the pet's view follows, so that state and
        // the card's visibility stay in agreement.
        m_model.hover().setShowingNews(false);
    });
    // A hidden card skips the rebuild, since prepareToShow() catches up with whatever changed
    // meanwhile.
    for (auto signal : {&NewsAndAlerts::newsItemsChanged, &NewsAndAlerts::hiddenNewsIDsChanged,
                        &NewsAndAlerts::isLoadingNewsChanged, &NewsAndAlerts::newsErrorChanged})
        connect(&news, signal, this, [this] {
            if (isVisible())
                refresh();
        });
    refresh();
}

QList<NewsRowView *> CompactNewsCard::rowViews() const
{
    QList<NewsRowView *> views;
    // The layout's last item is a stretch with no widget; the cast gives null for it and it is
    // left out.
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (auto *view = qobject_cast<NewsRowView *>(m_rowsLayout->itemAt(i)->widget()))
            views.append(view);
    return views;
}

void CompactNewsCard::prepareToShow()
{
    refresh();
    // Every showing starts at the newest item, its top line whole.
    m_list->verticalScrollBar()->setValue(0);
}

void CompactNewsCard::refresh()
{
    const PetStore &store = m_model.store();
    const bool loading = store.news().isLoadingNews();
    m_refresh->setVisible(!loading);
    m_spinner->setVisible(loading);

    // A row may be going away from inside its own button's click.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop, so the old row is hidden now to keep it from
            // showing among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    // One reading of the clock serves the whole list, so all rows are built against the same
    // moment.
    const QList<NewsCard::Row> rows = NewsCard::rows(store, Clock::current().now());
    for (const NewsCard::Row &row : rows) {
        auto *view = new NewsRowView(row, kContentWidth - 6, m_rows);
        connect(view, &NewsRowView::titleClicked, this, &CompactNewsCard::openArticle);
        connect(view, &NewsRowView::hideClicked, this,
                [this](const StockNews &item) { m_model.store().news().hideNews(item); });
        m_rowsLayout->addWidget(view);
        // Shown now, not on a later turn: a hidden row takes no room in the
        // list's height measured below.
        view->show();
    }
    // The stretch takes any spare height, which keeps the rows together at the top. It is added
    // anew because the loop above removed the previous one.
    m_rowsLayout->addStretch(1);

    m_empty->setVisible(rows.isEmpty());
    m_empty->setText(NewsCard::emptyText(store));
    m_empty->setAccessibleName(m_empty->text());
    m_list->setVisible(!rows.isEmpty());
    m_rows->adjustSize();
    // A short list is as tall as its rows; a longer one stops at the maximum and scrolls. The
    // measurement needs the new rows added and shown first.
    m_list->setFixedHeight(std::min(m_rows->sizeHint().height(), NewsCard::maximumListHeight));
    followContent();
}

void CompactNewsCard::openArticle(const StockNews &item)
{
    // Only web links reach the browser, whatever a feed sent.
    if (!item.link)
        return;
    // The link is passed as fully percent-encoded text, and when webLink() returns nothing the
    // click has no effect.
    if (const auto url = NewsText::webLink(item.link->toString(QUrl::FullyEncoded)))
        m_openLink(*url);
}
