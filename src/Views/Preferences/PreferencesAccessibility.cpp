/*
 * Hands KitAccessibility the roles of the settings window and its sheets, and an interface of its
 * own for the price slider. Classes are named by strings, so the compiler does not notice when one
 * is renamed.
 */
#include "Views/Preferences/PreferencesAccessibility.h"

#include "Views/Kit/KitAccessibility.h"
#include "Views/Preferences/PriceRangeSlider.h"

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
        // Asked of the widget at each query, so there is no copy to keep up to date.
        if (kind == QAccessible::Value)
            return static_cast<const PriceRangeSlider *>(widget())->accessibleValueText();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
};

QAccessibleInterface *slider(QWidget *widget)
{
    return new SliderAccessible(widget);
}

} // namespace

void install()
{
    // A static local is initialised once, so later calls from other windows or sheets register
    // nothing twice.
    static const bool installed = [] {
        KitAccessibility::addInterfaces({{u"PriceRangeSlider"_s, slider}});
        KitAccessibility::addRoles({
            {u"PreferencesView"_s, QAccessible::Window},
            {u"IndexSettingsView"_s, QAccessible::Dialog},
            {u"PriceAlertEditor"_s, QAccessible::Dialog},
            {u"AlpacaSettingsPage"_s, QAccessible::Dialog},
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace PreferencesAccessibility
