/*
 * Gives KitAccessibility two tables keyed by class name: a factory that wraps the resize handles
 * so that they report themselves invisible, and the roles of the other shell widgets.
 */
#include "Views/Shell/MainViewAccessibility.h"

#include "Views/Kit/KitAccessibility.h"


using namespace Qt::Literals::StringLiterals;

namespace MainViewAccessibility {

namespace {

// The resize handles are for the pointer only; screen readers skip them.
class HiddenWidget final : public QAccessibleWidget {
public:
    explicit HiddenWidget(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Client) { }
    QAccessible::State state() const override
    {
        // The other state flags still come from the base class; only the invisible flag is added.
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

QAccessibleInterface *hidden(QWidget *widget)
{
    return new HiddenWidget(widget);
}

} // namespace

void install()
{
    // A function-local static runs its initialiser on the first call only, so later calls don't
    // register the tables twice.
    static const bool installed = [] {
        KitAccessibility::addInterfaces({{u"WindowResizeOverlay"_s, hidden}});
        KitAccessibility::addRoles({
            {u"MainView"_s, QAccessible::Window},
            {u"CompactPositionsCard"_s, QAccessible::Window},
            {u"CompactNewsCard"_s, QAccessible::Window},
            {u"CompactPetView"_s, QAccessible::Button},
            {u"PositionsCardRowView"_s, QAccessible::ListItem},
            {u"NewsRowView"_s, QAccessible::ListItem},
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace MainViewAccessibility
