/*
 * Gives painted buttons their own accessible interface and keeps the marks of choice buttons in
 * step with screen readers. install() registers a factory under widget class names, and the
 * interface it creates reads role, name and state from the live button on each query, so it stores
 * nothing that could go stale. setMarked() changes that button state and sends the matching event.
 */
#include "Views/Kit/DebugAccessibility.h"

#include "Views/Kit/KitAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::Literals::StringLiterals;

namespace DebugAccessibility {

namespace {

class PaintedButton final : public QAccessibleWidget {
public:
    explicit PaintedButton(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button) { }

    // The cast is unchecked, so the factory may only be registered for classes derived from
    // QAbstractButton.
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        // Toggle is accepted as well as press, and both end in click(), so the button's clicked()
        // handlers run either way.
        if (button()->isEnabled() && (name == pressAction() || name == toggleAction()))
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *paintedButton(QWidget *widget)
{
    return new PaintedButton(widget);
}

} // namespace

void install()
{
    // The initialiser of a local static runs on the first call only, so the interfaces are added
    // once however many buttons call this.
    static const bool installed = [] {
        KitAccessibility::addInterfaces({{u"DebugButton"_s, paintedButton}, {u"PetCellButton"_s, paintedButton}});
        return true;
    }();
    Q_UNUSED(installed);
}

void setMarked(QAbstractButton *button, bool marked, bool exclusive)
{
    // Has to be worked out before the setters below overwrite the old state; a button that was not
    // checkable yet counts as changed.
    const bool changed = !button->isCheckable() || button->isChecked() != marked;
    button->setCheckable(true);
    // An exclusive button refuses to be unmarked by itself.
    button->setAutoExclusive(false);
    button->setChecked(marked);
    button->setAutoExclusive(exclusive);
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        // The event's state names the bits that changed, not their new values, so checked is set
        // for unmarking too.
        state.checked = true;
        QAccessibleStateChangeEvent event(button, state);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace DebugAccessibility
