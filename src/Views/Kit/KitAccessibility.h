#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class QAbstractButton;
class QAbstractScrollArea;

// How screen readers see the kit: icon buttons and pills as buttons (a tab
// pill as a page tab, a picker pill as a radio button) with a press action
// and their checked state; fitted labels and capsules as static text; every
// scroll area with children read safely.
// This is the program's one accessibility factory: install() is called by
// every kit widget's constructor (once is enough), and every window's folder
// tells it about its own painted widgets with addRoles() and addInterfaces().
namespace KitAccessibility {

void install();
// Widgets of these classes (by class name) get a plain accessible interface
// with that role; their accessible name and description tell the rest.
void addRoles(const QHash<QString, QAccessible::Role> &roles);
// Widgets of these classes (by class name) get the interface the function makes.
using InterfaceMaker = QAccessibleInterface *(*)(QWidget *widget);
void addInterfaces(const QHash<QString, InterfaceMaker> &makers);

// A button's accessible side: press action, checked and selected state, and
// the tooltip as name when it has no name of its own.
class ButtonInterface : public QAccessibleWidget {
public:
    ButtonInterface(QAbstractButton *button, QAccessible::Role role);

    // A pill's role is read afresh: it may be set after the interface exists.
    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &action) const override;

private:
    QAbstractButton *button() const;
};

// A scroll area's accessible side: its viewport, the scroll bars shown and a
// shown corner widget. Qt's own reads a child by index without a bound, so a
// screen reader asking for a child just as a scroll bar hides (a sheet
// settling its layout) crashed the program; here every read is bounded.
class ScrollAreaInterface final : public QAccessibleWidget {
public:
    explicit ScrollAreaInterface(QAbstractScrollArea *area);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QWidgetList children() const;
};

} // namespace KitAccessibility
