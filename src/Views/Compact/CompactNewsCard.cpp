#include "Views/Compact/CompactNewsCard.h"

#include "MainView/MainViewModel.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitPainting.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

CompactNewsCard::CompactNewsCard(MainViewModel &model, QWidget *owner)
    : PopoverCard(u"持仓热门资讯"_s, cardWidth, 11, 8, 0.16, 0.55, owner)
    , m_model(model)
{
    setObjectName(u"compactNewsCard"_s);
    auto *title = new QLabel(u"持仓热门资讯"_s, this);
    title->setFont(KitPainting::pixelFont(title->font(), 11, QFont::DemiBold));
    cardLayout()->addWidget(title);
    m_status = new QLabel(this);
    m_status->setFont(KitPainting::pixelFont(m_status->font(), 10, QFont::Normal));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumSize(cardWidth - 22, 38);
    QPalette dimmed = m_status->palette();
    dimmed.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.6f));
    m_status->setPalette(dimmed);
    cardLayout()->addWidget(m_status);
    connect(&model, &MainViewModel::newsChanged, this, &CompactNewsCard::refresh);
    refresh();
}

QString CompactNewsCard::statusText() const
{
    const PetStore &store = m_model.store();
    if (const int count = m_model.newsBadgeCount(); count > 0)
        return QString::number(count) + u" 条资讯"_s;
    if (store.news().newsError())
        return *store.news().newsError();
    if (store.news().isLoadingNews())
        return u"正在获取最新资讯…"_s;
    return u"暂无新资讯"_s;
}

void CompactNewsCard::showEvent(QShowEvent *event)
{
    refresh();
    PopoverCard::showEvent(event);
}

void CompactNewsCard::refresh()
{
    m_status->setText(statusText());
    m_status->setAccessibleName(m_status->text());
}
