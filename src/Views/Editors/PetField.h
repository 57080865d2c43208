#pragma once

#include "ViewModels/Editors/NumberInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

#include <optional>

// The look of every text input in the editors: 9-pixel text, 7 pixels of
// padding each side, 28 high, a faint white fill in a rounded rectangle of
// radius 7 with a slightly brighter 1-pixel outline, the kit's focus ring
// while it has the focus; white text on the editors' dark sheets.
namespace PetField {

inline constexpr int height = 28;

void apply(QLineEdit *field);
// A new line edit in that style, showing `placeholder` while empty and
// named by it for screen readers unless a name is given.
QLineEdit *make(const QString &placeholder, QWidget *parent = nullptr, const QString &accessibleName = {});

// The small line under a field that says why its text is refused; hidden
// while there is none.
QLabel *makeReason(QWidget *parent = nullptr);
// Shows a refusal on a field and its reason line: the outline in the warning
// colour, the reason under it and as the field's tooltip and description for
// screen readers; none puts the field back as it was.
void showRefusal(QLineEdit *field, QLabel *reason, const std::optional<QString> &refusal);
// The field over its reason line, for a layout that sets them side by side:
// a box `height` high, the field at its top and the reason in the room
// below, so a reason appearing moves nothing, neither the field nor what is
// beside or below the box.
QWidget *withReason(QLineEdit *field, QLabel *reason, int height);

// What keeps a sheet's action off while fields are refused, one line per
// refused field: "备用市值 不是数字".
QString refusalText(std::initializer_list<std::pair<const QLineEdit *, std::optional<QString>>> fields);
// The refusals of one row under its name, on one line: "贵州茅台：备用市值 不是数字"
// (empty when the row has none).
QString rowRefusal(const QString &rowName, const QString &refusals);
// Each row's refusals under its name, one row a line; a row gives its name
// field and its refusalText().
template <typename Row>
QString rowRefusals(const QList<Row *> &rows)
{
    QStringList lines;
    for (const Row *row : rows) {
        const QString refused = rowRefusal(row->nameField()->text(), row->refusalText());
        if (!refused.isEmpty())
            lines.append(refused);
    }
    return lines.join(u'\n');
}
// The action stays off while anything is refused; the first refusal shows
// on the footer line beside it, all of them in its tooltip and description.
void showRefusals(QWidget *action, QLabel *line, const QString &refused);


} // namespace PetField

// A field bound to an optional positive number (a holding's quantity, a
// cost, a price). What the user types stays as typed, the value following
// it by the one number rule; a value set from outside replaces a text that
// does not already give it. A text that is no number in range leaves the
// value alone and shows why at once (the reason line goes wherever the
// owner lays it out: PetField::withReason).
class OptionalNumberField final : public QLineEdit {
    Q_OBJECT
public:
    OptionalNumberField(const QString &placeholder, std::optional<double> value, NumberRange range = {},
                        QWidget *parent = nullptr);

    std::optional<double> value() const { return m_state.value(); }
    // The caller's binding changed.
    void setValue(std::optional<double> value);
    std::optional<QString> refusal() const { return m_state.refusal(); }
    QLabel *reasonLabel() const { return m_reason; }

signals:
    // The bound value changed through typing, or came back rounded from setValue().
    void valueChanged();

private:
    void textWasEdited(const QString &text);

    OptionalNumberFieldState m_state;
    QLabel *m_reason;
};

// A field bound to a number that is always there (a fallback value, a day
// change), in the editors' style. Typing changes the value only when the text
// gives a number in the field's range, and shows why at once when it does
// not; when the edit ends a taken text shows the value in the field's own
// form, and a refused one stays as typed. A value set from outside replaces a
// text that does not already give it, never a refused one.
class NumberField final : public QLineEdit {
    Q_OBJECT
public:
    NumberField(const QString &placeholder, NumberFieldRule rule, double value, QWidget *parent = nullptr);

    double value() const { return m_state.value(); }
    // The caller's binding changed; never reported back as an edit.
    void setValue(double value);
    std::optional<QString> refusal() const { return m_state.refusal(); }
    QLabel *reasonLabel() const { return m_reason; }

signals:
    // The user typed a text that gives another number.
    void valueEdited(double value);

private:
    void showText();

    NumberFieldState m_state;
    QLabel *m_reason;
};
