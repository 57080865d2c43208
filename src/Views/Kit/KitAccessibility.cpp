/*
 * Supplies Qt's accessibility layer with interfaces for widgets, chosen by class name. A single
 * factory, create(), consults two shared tables: one of functions that build an interface, one of
 * plain roles. addRoles() and addInterfaces() extend those tables and install the factory
 * themselves, so callers need no order between them. Qt keeps the interface it made for an object,
 * so a class should be registered before its widgets are first queried.
 */
#include "Views/Kit/KitAccessibility.h"

#include "Views/Kit/PillButton.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;

namespace KitAccessibility {

ButtonInterface::ButtonInterface(QAbstractButton *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{
}

QAbstractButton *ButtonInterface::button() const
{
    return static_cast<QAbstractButton *>(object());
}

QAccessible::Role ButtonInterface::role() const
{
    // Other buttons, and pills with the plain button role, fall through to the role given at
    // construction.
    if (const auto *pill = qobject_cast<const PillButton *>(object())) {
        switch (pill->role()) {
        case PillButton::Role::tab: return QAccessible::PageTab;
        case PillButton::Role::radio: return QAccessible::RadioButton;
        case PillButton::Role::button: break;
        }
    }
    return QAccessibleWidget::role();
}

QString ButtonInterface::text(QAccessible::Text kind) const
{
    const QWidget *w = widget();
    if (kind == QAccessible::Name) {
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        // Icon-only buttons have no text, so their tooltip becomes the name.
        return button()->text().isEmpty() ? w->toolTip() : button()->text();
    }
    // The tooltip serves as description only when it isn't already the name; otherwise a screen
    // reader would say it twice.
    if (kind == QAccessible::Description && w->accessibleDescription().isEmpty() && w->toolTip() != text(QAccessible::Name))
        return w->toolTip();
    return QAccessibleWidget::text(kind);
}

QAccessible::State ButtonInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *b = button();
    state.pressed = b->isDown();
    if (b->isCheckable()) {
        state.checkable = true;
        state.checked = b->isChecked();
        // Page tabs report the checked state as selection as well.
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = b->isChecked();
        }
    }
    return state;
}

QStringList ButtonInterface::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ButtonInterface::doAction(const QString &action)
{
    // click() goes through the button's normal signals and toggling, as a mouse press would.
    if (action == pressAction() && button()->isEnabled())
        button()->click();
    else
        QAccessibleWidget::doAction(action);
}

QStringList ButtonInterface::keyBindingsForAction(const QString &action) const
{
    return action == pressAction() ? QStringList{u"Space"_s} : QAccessibleWidget::keyBindingsForAction(action);
}

ScrollAreaInterface::ScrollAreaInterface(QAbstractScrollArea *area)
    : QAccessibleWidget(area, QAccessible::Client)
{
}

QWidgetList ScrollAreaInterface::children() const
{
    QWidgetList out;
    const auto *area = static_cast<const QAbstractScrollArea *>(object());
    if (!area)
        return out;
    if (QWidget *viewport = area->viewport())
        out.append(viewport);
    // The order is viewport, horizontal bar, vertical bar, corner, with hidden ones left out, so
    // an index can mean another widget after a bar hides. With only the vertical bar shown it is
    // child 1, and child(2) gives null.
    for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // Qt puts each bar in a container of its own.
        if (bar && bar->isVisible() && bar->parentWidget())
            out.append(bar->parentWidget());
    }
    if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
        out.append(corner);
    return out;
}

int ScrollAreaInterface::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *ScrollAreaInterface::child(int index) const
{
    // The list is taken once, so the bound check and the read see the same children.
    const QWidgetList shown = children();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
}

int ScrollAreaInterface::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast below is valid only for widgets; a child without one is reported as not found.
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(children().indexOf(static_cast<QWidget *>(child->object())));
}

namespace {

QHash<QString, QAccessible::Role> &roleTable()
{
    static QHash<QString, QAccessible::Role> table{
        {u"FittedLabel"_s, QAccessible::StaticText},
        {u"CapsuleLabel"_s, QAccessible::StaticText},
    };
    return table;
}

QAccessibleInterface *kitButton(QWidget *widget)
{
    return new ButtonInterface(static_cast<QAbstractButton *>(widget), QAccessible::Button);
}

QAccessibleInterface *scrollArea(QWidget *widget)
{
    return new ScrollAreaInterface(static_cast<QAbstractScrollArea *>(widget));
}

QHash<QString, InterfaceMaker> &interfaceTable()
{
    static QHash<QString, InterfaceMaker> table{
        {u"PillButton"_s, kitButton},
        {u"IconButton"_s, kitButton},
        // Only these two: text edits and item views are scroll areas with interfaces of their own.
        {u"QScrollArea"_s, scrollArea},
        {u"QAbstractScrollArea"_s, scrollArea},
    };
    return table;
}

QAccessibleInterface *create(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt asks with the object's own class name first and then its base classes' names, so a
    // subclass without an entry gets its base's. The interface table wins when a class is in both.
    if (const auto maker = interfaceTable().constFind(className); maker != interfaceTable().cend())
        return (*maker)(widget);
    const auto role = roleTable().constFind(className);
    // Null tells Qt that this factory has nothing for the name, and its search goes on.
    return role == roleTable().cend() ? nullptr : new QAccessibleWidget(widget, *role);
}

} // namespace

void install()
{
    // A static's initialiser runs once, so repeated calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    Q_UNUSED(installed);
}

void addRoles(const QHash<QString, QAccessible::Role> &roles)
{
    install();
    roleTable().insert(roles);
}

void addInterfaces(const QHash<QString, InterfaceMaker> &makers)
{
    install();
    // An entry for a class already in the table replaces the earlier one.
    interfaceTable().insert(makers);
}

} // namespace KitAccessibility
