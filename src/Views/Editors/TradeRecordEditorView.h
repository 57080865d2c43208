#pragma once

#include "ViewModels/Editors/TradeRecordEditor.h"
#include "Views/Editors/SheetKit.h"

#include <QWidget>

#include <functional>

class FuturesReasonBox;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class SheetConfirmation;
class TradeDateField;
class TradeNoteSection;

// The trade journal sheet, 460 wide and as tall as its fields: date, side,
// spot or futures (with entry and exit reasons), a fill from a holding, name
// and code, buy and sell price, quantity, a note and the reference profit.
// It owns only what is typed: a save hands the record to `onSave` and closes;
// "删除记录" asks first, inside the sheet, then calls `onDelete` and closes;
// closing any other way (the cross, "取消", Escape) calls neither. Return
// saves nothing.
class TradeRecordEditorView final : public EditorSheet {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const TradeRecord &)>;
    using DeleteAction = std::function<void()>;

    static constexpr int sheetWidth = 460;

    // `record`: the entry to edit, none for a new one. The delete button shows
    // only for an entry with a delete action.
    TradeRecordEditorView(QList<Position> positions, PriceColorStyle colorStyle, std::optional<TradeRecord> record,
                          SaveAction onSave, DeleteAction onDelete = {}, QWidget *parent = nullptr);
    ~TradeRecordEditorView() override;

    const TradeRecordEditorModel &model() const { return m_model; }

    // Builds the record, hands it to onSave and closes; nothing while it cannot be saved.
    void save();
    // Shows the delete confirmation over the sheet.
    void requestDelete();

    // The parts a test or an accessibility check reads.
    QLabel *titleLabel() const { return m_title; }
    TradeDateField *dateField() const { return m_dateField; }
    SegmentedControl *typeField() const { return m_typeField; }
    SegmentedControl *categoryField() const { return m_categoryField; }
    FuturesReasonBox *futuresReasonFields() const { return m_futures; }
    SheetButton *fillMenuButton() const { return m_fillButton; }
    QMenu *fillMenu() const { return m_fillMenu; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *symbolField() const { return m_symbol; }
    QLineEdit *buyPriceField() const { return m_buyPrice; }
    QLineEdit *sellPriceField() const { return m_sellPrice; }
    QLineEdit *quantityField() const { return m_quantity; }
    TradeNoteSection *noteEditor() const { return m_note; }
    QLabel *profitLabel() const { return m_profit; }
    SheetButton *closeButton() const { return m_close; }
    SheetButton *cancelButton() const { return m_cancel; }
    SheetButton *deleteButton() const { return m_delete; }
    SheetButton *saveButton() const { return m_save; }
    // The delete confirmation while the sheet asks; none otherwise.
    SheetConfirmation *deleteConfirmation() const { return m_confirmation; }
    bool isAskingToDelete() const;

protected:
    void aboutToDismiss() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildFooter();
    QWidget *buildFillMenu();
    // A titled single-line field bound to one of the model's texts.
    QWidget *textField(const QString &title, QString TradeRecordEditorModel::*text, const QString &placeholder,
                       QLineEdit **field);
    QWidget *segmentSection(const QString &title, SegmentedControl *control);
    // Everything that follows the state: colours, the profit, the save button, the height.
    void refresh();
    void fitHeight();

    TradeRecordEditorModel m_model;
    SaveAction m_onSave;
    DeleteAction m_onDelete;

    QLabel *m_title = nullptr;
    SheetButton *m_close = nullptr;
    TradeDateField *m_dateField = nullptr;
    SegmentedControl *m_typeField = nullptr;
    SegmentedControl *m_categoryField = nullptr;
    FuturesReasonBox *m_futures = nullptr;
    SheetButton *m_fillButton = nullptr;
    QMenu *m_fillMenu = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_symbol = nullptr;
    QLineEdit *m_buyPrice = nullptr;
    QLineEdit *m_sellPrice = nullptr;
    QLineEdit *m_quantity = nullptr;
    TradeNoteSection *m_note = nullptr;
    QLabel *m_profit = nullptr;
    // The number fields with the line under each that says why a text is refused.
    struct ReasonLine {
        QLineEdit *field;
        QLabel *reason;
        QString TradeRecordEditorModel::*text;
    };
    QList<ReasonLine> m_reasons;
    SheetButton *m_cancel = nullptr;
    SheetButton *m_delete = nullptr;
    SheetButton *m_save = nullptr;
    SheetConfirmation *m_confirmation = nullptr;
};
