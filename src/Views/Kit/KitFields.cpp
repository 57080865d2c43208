#include "Views/Kit/KitFields.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace KitFields {

namespace {

class StartWhenLeft final : public QObject {
public:
    explicit StartWhenLeft(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
        // A text set from outside (not typed) puts the caret, and so the view, at its end.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_field->hasFocus() && !m_field->isModified())
                park();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn))
            return QObject::eventFilter(watched, event);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (event->type() == QEvent::FocusOut) {
            // A popup opened from the field, or another window, takes the focus
            // only for a while: the field stays its window's focus.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // After the field's own handling, which may set a finished text.
                QTimer::singleShot(0, this, [this] {
                    if (!m_field->hasFocus())
                        park();
                });
            }
        } else {
            // Given the focus by the program rather than by a click or Tab (which
            // place the caret themselves): typing goes on at the end, as before.
            const bool placesCaret = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            if (m_parked && !placesCaret)
                m_field->end(false);
            m_parked = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void park()
    {
        m_field->setCursorPosition(0);
        m_parked = true;
    }

    QLineEdit *m_field;
    // The caret was put at the start only to show the text from there.
    bool m_parked = false;
};

} // namespace

void showStartWhenLeft(QLineEdit *field)
{
    static constexpr char kWatched[] = "kitShowsStartWhenLeft";
    if (field->property(kWatched).toBool())
        return;
    field->setProperty(kWatched, true);
    new StartWhenLeft(field);
}

void keepRoom(QWidget *widget, bool kept)
{
    QSizePolicy policy = widget->sizePolicy();
    if (policy.retainSizeWhenHidden() == kept)
        return;
    policy.setRetainSizeWhenHidden(kept);
    widget->setSizePolicy(policy);
}

void keepRoomForReason(QLabel *reason)
{
    keepRoom(reason);
    // As high as the label itself makes one line of its font, with a Han
    // character in it: a face that draws those may stand taller than one for figures.
    const QString text = reason->text();
    reason->setText(QStringLiteral("0年"));
    reason->setMinimumHeight(reason->sizeHint().height());
    reason->setText(text);
}

} // namespace KitFields
