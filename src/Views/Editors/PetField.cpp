#include "Views/Editors/PetField.h"

using namespace Qt::Literals::StringLiterals;

namespace PetField {

void apply(QLineEdit *field)
{
    // Fill white at 5.5 %, outline white at 7 %; focused, the kit's ring
    // (white at 45 %), the text kept in its place.
    field->setStyleSheet(u"QLineEdit { font-size: 9px; padding: 0px 7px;"
                         " background: rgba(255, 255, 255, 14); border: 1px solid rgba(255, 255, 255, 18);"
                         " border-radius: 7px; selection-background-color: rgba(255, 255, 255, 60); }"
                         " QLineEdit:focus { border: 2px solid rgba(255, 255, 255, 115); padding: 0px 6px; }"_s);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.3f));
    field->setPalette(palette);
    field->setFixedHeight(height);
    field->setFrame(false);
}

QLineEdit *make(const QString &placeholder, QWidget *parent, const QString &accessibleName)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName.isEmpty() ? placeholder : accessibleName);
    apply(field);
    return field;
}

} // namespace PetField

OptionalNumberField::OptionalNumberField(const QString &placeholder, std::optional<double> value, QWidget *parent)
    : QLineEdit(parent)
    , m_state(value)
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setText(m_state.text());
    PetField::apply(this);
    connect(this, &QLineEdit::textEdited, this, &OptionalNumberField::textWasEdited);
}

void OptionalNumberField::setValue(std::optional<double> value)
{
    if (!m_state.setValue(value))
        return;
    setText(m_state.text());
    // The text now gives a rounded number (or none): the caller holds that.
    if (m_state.value() != value)
        emit valueChanged();
}

void OptionalNumberField::textWasEdited(const QString &text)
{
    if (m_state.setText(text))
        emit valueChanged();
}

NumberField::NumberField(const QString &placeholder, NumberFieldRule rule, double value, QWidget *parent)
    : QLineEdit(parent)
    , m_state(rule, value)
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setText(m_state.text());
    PetField::apply(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_state.setText(text))
            emit valueEdited(m_state.value());
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_state.finishEditing())
            setText(m_state.text());
    });
}

void NumberField::setValue(double value)
{
    if (m_state.setValue(value))
        setText(m_state.text());
}
