#include "Views/Preferences/PreferencesAccessibility.h"

#include "Views/Preferences/PriceRangeSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace PreferencesAccessibility {

namespace {

class SliderAccessible final : public QAccessibleWidget {
public:
    explicit SliderAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Slider)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const PriceRangeSlider *>(widget())->accessibleValueText();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
};

QAccessibleInterface *create(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == "PriceRangeSlider"_L1)
        return new SliderAccessible(widget);
    static const QHash<QString, QAccessible::Role> roles{
        {u"PreferencesView"_s, QAccessible::Window},
        {u"IndexSettingsView"_s, QAccessible::Dialog},
        {u"PriceAlertEditor"_s, QAccessible::Dialog},
        {u"AlpacaSettingsPage"_s, QAccessible::Dialog},
    };
    const auto role = roles.constFind(className);
    return role == roles.cend() ? nullptr : new QAccessibleWidget(widget, *role);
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

} // namespace PreferencesAccessibility
