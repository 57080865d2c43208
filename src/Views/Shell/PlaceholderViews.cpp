#include "Views/Shell/PlaceholderViews.h"

#include "Store/PetStore.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *addLabel(QVBoxLayout *layout, const QString &accessibleName)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(accessibleName);
    layout->addWidget(label);
    return label;
}

} // namespace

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
