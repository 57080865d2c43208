#include "Views/Dashboard/DashboardAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace DashboardAccessibility {

namespace {

QAccessibleInterface *create(const QString &className, QObject *object)
{
    static const QHash<QString, QAccessible::Role> roles{
        {u"DashboardView"_s, QAccessible::Pane},
        {u"IntradayChartView"_s, QAccessible::Chart},
        {u"AnimatedMarketValueView"_s, QAccessible::StaticText},
        {u"MarketPreviewRow"_s, QAccessible::Row},
    };
    const auto role = roles.constFind(className);
    if (role == roles.cend() || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), *role);
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace DashboardAccessibility
