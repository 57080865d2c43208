#include "Views/Shell/PlaceholderViews.h"

#include "MainView/MainViewModel.h"
#include "Store/PetStore.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *addLabel(QVBoxLayout *layout, const QString &accessibleName, double scale = 1.0)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(accessibleName);
    if (scale != 1.0) {
        QFont bigger = label->font();
        bigger.setPointSizeF(bigger.pointSizeF() * scale);
        label->setFont(bigger);
    }
    layout->addWidget(label);
    return label;
}

QString returnLine(const MainViewModel &model)
{
    return model.store().returnDisplayLabel() + u' ' + model.displayReturnText();
}

} // namespace

DebugPanelPlaceholderView::DebugPanelPlaceholderView(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAccessibleName(u"宠物调试"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = addLabel(layout, u"名称"_s);
    title->setText(u"宠物调试"_s);
    m_return = addLabel(layout, u"收益"_s, 1.6);
    m_status = addLabel(layout, u"状态"_s);
    layout->addStretch();
    connect(&model, &MainViewModel::petChanged, this, &DebugPanelPlaceholderView::refresh);
    refresh();
}

QString DebugPanelPlaceholderView::returnText() const
{
    return returnLine(m_model);
}

void DebugPanelPlaceholderView::refresh()
{
    m_return->setText(returnText());
    m_status->setText(m_model.statusText());
}

PreferencesPlaceholderView::PreferencesPlaceholderView(PetStore &store, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(store);
    setAccessibleName(u"设置"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = addLabel(layout, u"名称"_s);
    title->setText(u"设置"_s);
    QLabel *note = addLabel(layout, u"说明"_s);
    note->setText(u"行情、资讯、宠物和隐私设置将在这里调整。"_s);
    layout->addStretch();
}
