/*
 * Shows one holding as a line of fields and writes each edit straight to the store. A keystroke
 * goes through edit(), which changes a copy of m_position, hands it to the store, then reads the
 * holding back and shows it with setPosition. That showing does not loop, because the writes hang
 * on signals of typing, not on text set by code. A code's edit also has an end, reported to the
 * store when the field is left and again when the row is destroyed. The store is held by reference
 * and must outlive the row.
 */
#include "Views/Editors/PositionEditorRowView.h"

#include "ViewModels/Editors/PositionsEditor.h"
#include "Store/PetStore.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitFonts.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;

PositionEditorRowView::PositionEditorRowView(PetStore &store, const Position &position, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_position(position)
{
    // One line a holding, so a sheet of holdings shows many at once; a refused
    // figure says why in its outline, its tooltip and the sheet's footer.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, verticalInset, 10, verticalInset);
    row->setSpacing(spacing);

    m_name = PetField::make(u"股票名称"_s);
    m_name->setText(position.name);
    // Only the name stretches; the other columns are fixed so that they line up from row to row.
    // They take 436 pixels, the six gaps 48 and the side margins 20, so a row 700 wide leaves 196
    // for the name.
    row->addWidget(m_name, 1);
    // The placeholder is a sample code, not a title, so the field gets its own name for screen
    // readers.
    m_symbol = PetField::make(u"如 sh600519"_s, nullptr, u"证券代码"_s);
    // Built from the font make() has already sized, so it has to come after that call.
    m_symbol->setFont(KitFonts::monospaced(m_symbol->font()));
    m_symbol->setText(position.symbol.value_or(QString()));
    m_symbol->setFixedWidth(symbolWidth);
    row->addWidget(m_symbol);

    // The number fields' reason labels are not laid out in this row, so they stay hidden children
    // of their fields.
    m_value = new NumberField(u"备用市值"_s, PositionsEditor::valueRule(), position.value);
    m_value->setFixedWidth(valueWidth);
    row->addWidget(m_value);
    m_quantity = new OptionalNumberField(u"数量"_s, position.quantity, NumberRange::quantity());
    m_quantity->setFixedWidth(quantityWidth);
    row->addWidget(m_quantity);
    m_costPrice = new OptionalNumberField(u"成本价"_s, position.costPrice, NumberRange::price());
    m_costPrice->setFixedWidth(costWidth);
    row->addWidget(m_costPrice);
    m_change = new NumberField(u"收益%"_s, PositionsEditor::changeRule(), position.change);
    m_change->setFixedWidth(changeWidth);
    row->addWidget(m_change);
    m_delete = new SheetButton(QString(), {{deleteWidth, 28}, 7, white(0.04), white(0.36), SheetKit::font(10),
                                           std::nullopt, u"trash"_s, 11, 1.0});
    m_delete->setToolTip(u"删除持仓"_s);
    m_delete->setAccessibleName(u"删除持仓"_s);
    row->addWidget(m_delete);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit([&](Position &p) { p.name = text; });
    });
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The whole copy is replaced, not just its symbol, so whatever else withTypedSymbol
        // settles in the holding is written with it.
        edit([&](Position &p) { p = PositionsEditor::withTypedSymbol(p, text); });
    });
    // Leaving the field (Return, another field, another row) ends the code's edit.
    connect(m_symbol, &QLineEdit::editingFinished, this, [this] { m_store.finishPositionEdit(m_position.id); });
    // valueEdited comes only when the text gives another number, so a refused text writes nothing
    // here.
    connect(m_value, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &p) { p.value = value; }); });
    connect(m_change, &NumberField::valueEdited, this, [this](double value) { edit([&](Position &p) { p.change = value; }); });
    // Only typing writes: a value shown from outside is never written back rounded.
    connect(m_quantity, &QLineEdit::textEdited, this, [this] {
        // The field connected its own textEdited handler in its constructor, and Qt runs slots in
        // connection order, so value() already follows the new text.
        edit([&](Position &p) { p.quantity = m_quantity->value(); });
    });
    connect(m_costPrice, &QLineEdit::textEdited, this, [this] {
        edit([&](Position &p) { p.costPrice = m_costPrice->value(); });
    });
    // Connected after the handlers above, so a listener that calls refusalText() finds the new
    // text already judged.
    for (QLineEdit *field : {static_cast<QLineEdit *>(m_value), static_cast<QLineEdit *>(m_quantity),
                             static_cast<QLineEdit *>(m_costPrice), static_cast<QLineEdit *>(m_change)})
        connect(field, &QLineEdit::textEdited, this, &PositionEditorRowView::numberTextEdited);
    // The id is read when the button is pressed.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_position.id); });
}

QString PositionEditorRowView::refusalText() const
{
    return PetField::refusalText({{m_value, m_value->refusal()},
                                  {m_quantity, m_quantity->refusal()},
                                  {m_costPrice, m_costPrice->refusal()},
                                  {m_change, m_change->refusal()}});
}

PositionEditorRowView::~PositionEditorRowView()
{
    // A row can go while its code field still has the focus, so the edit is ended here as well.
    // The store may therefore get this call more than once for the same id.
    m_store.finishPositionEdit(m_position.id);
}

void PositionEditorRowView::setPosition(const Position &position)
{
    // Keeps the stored numbers in full even where a field shows them rounded, so a later edit of
    // the name, say, writes the other figures back unchanged.
    m_position = position;
    SheetKit::showText(m_name, position.name);
    SheetKit::showText(m_symbol, position.symbol.value_or(QString()));
    m_value->setValue(position.value);
    m_quantity->setValue(position.quantity);
    m_costPrice->setValue(position.costPrice);
    m_change->setValue(position.change);
}

void PositionEditorRowView::edit(const std::function<void(Position &)> &change)
{
    // The change is made on a copy; m_position moves only through setPosition, with what the store
    // holds.
    Position edited = m_position;
    change(edited);
    // The store shapes the code (trimmed, prefix lower-cased); the field shows what it kept
    // even when that changed nothing in the list, as a space typed at either end.
    m_store.editPosition(edited);
    // Looked up again by id; if the store no longer has the holding, the fields and m_position
    // stay as they were.
    for (const Position &held : m_store.holdings().positions()) {
        if (held.id == edited.id)
            setPosition(held);
    }
}

void PositionEditorRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(white(0.055), 1));
    painter.setBrush(white(0.038));
    // The half-pixel inset centres the 1-pixel outline on the outermost pixels; drawn on the bare
    // rectangle, half of it would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
