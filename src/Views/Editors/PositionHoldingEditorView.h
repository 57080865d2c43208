#pragma once

#include "ViewModels/Editors/PositionHoldingEditor.h"
#include "Views/Editors/SheetKit.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// One value box of the market section: a title above a figure (shrinking to
// fit) and its currency.
class HoldingMetricBox final : public QWidget {
    Q_OBJECT
public:
    HoldingMetricBox(const QString &title, QWidget *parent = nullptr);
    void setFigure(const QString &value, const QString &suffix);
    QString valueText() const;
    QString suffixText() const;

private:
    QString m_title;
    FittingLabel *m_value;
    QLabel *m_suffix;
};

// The single-holding editor sheet, 560 × 610: the holding's name, code,
// quantity, cost and backup value; what it is worth now in its currency and
// in yuan; one buy or sell to apply; save and cancel. It owns only its texts:
// saving hands the edited position to `onSave` and closes; closing any other
// way saves nothing. Escape closes, Return saves.
class PositionHoldingEditorView final : public EditorSheet {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const Position &)>;

    static constexpr QSize sheetSize{560, 610};

    PositionHoldingEditorView(const Position &position, std::optional<double> currentPrice, PositionCurrency currency,
                              double exchangeRate, std::optional<QDateTime> exchangeRateUpdatedAt,
                              PriceColorStyle colorStyle, SaveAction onSave, QWidget *parent = nullptr);
    ~PositionHoldingEditorView() override;

    // The caller's fresh inputs (a new quote, rates, colours): the figures and
    // the accent follow, the texts stay as typed.
    void setContext(const HoldingEditorContext &context);
    const PositionHoldingEditorModel &model() const { return m_model; }

    // Builds the edited position, hands it to onSave and closes; nothing
    // while the name is blank.
    void save();

    // The parts a test or an accessibility check reads.
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *symbolField() const { return m_symbol; }
    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *costPriceField() const { return m_costPrice; }
    QLineEdit *backupValueField() const { return m_backupValue; }
    QLineEdit *adjustmentQuantityField() const { return m_adjustmentQuantity; }
    QLineEdit *adjustmentPriceField() const { return m_adjustmentPrice; }
    SheetButton *adjustmentButton(HoldingAdjustmentKind kind) const;
    SheetButton *saveButton() const { return m_save; }
    SheetButton *cancelButton() const { return m_cancel; }
    SheetButton *closeButton() const { return m_close; }
    HoldingMetricBox *latestPriceBox() const { return m_latestPrice; }
    HoldingMetricBox *nativeValueBox() const { return m_nativeValue; }
    HoldingMetricBox *cnyValueBox() const { return m_cnyValue; }
    QLabel *rateLabel() const { return m_rate; }
    QLabel *rateUpdatedLabel() const { return m_rateUpdated; }
    QLabel *previewLabel() const { return m_preview; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildHoldingSection();
    QWidget *buildMarketSection();
    QWidget *buildAdjustmentSection();
    QWidget *buildFooter();
    // A titled input bound to one of the model's texts.
    QWidget *labeledField(const QString &title, const QString &placeholder, QString HoldingEditorTexts::*text,
                          QLineEdit **field, QLabel **titleLabel = nullptr);
    void chooseAdjustment(HoldingAdjustmentKind kind);
    // Everything computed from the texts and the inputs.
    void refresh();
    void applyAccent();

    PositionHoldingEditorModel m_model;
    SaveAction m_onSave;

    // The number fields with the line under each that says why a text is refused.
    struct NumberFieldLine {
        QLineEdit *field;
        QLabel *reason;
        QString HoldingEditorTexts::*text;
    };
    QList<NumberFieldLine> m_numberFields;

    RoundedPanel *m_iconTile = nullptr;
    SymbolView *m_icon = nullptr;
    QLabel *m_subtitle = nullptr;
    SheetButton *m_close = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_symbol = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_costPrice = nullptr;
    QLineEdit *m_backupValue = nullptr;
    QLabel *m_costPriceTitle = nullptr;
    QLabel *m_backupValueTitle = nullptr;
    HoldingMetricBox *m_latestPrice = nullptr;
    HoldingMetricBox *m_nativeValue = nullptr;
    HoldingMetricBox *m_cnyValue = nullptr;
    SymbolView *m_rateGlyph = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_rateUpdated = nullptr;
    SheetButton *m_add = nullptr;
    SheetButton *m_reduce = nullptr;
    QLineEdit *m_adjustmentQuantity = nullptr;
    QLineEdit *m_adjustmentPrice = nullptr;
    QLabel *m_adjustmentPriceTitle = nullptr;
    RoundedPanel *m_previewBox = nullptr;
    SymbolView *m_previewGlyph = nullptr;
    QLabel *m_preview = nullptr;
    SheetButton *m_cancel = nullptr;
    SheetButton *m_save = nullptr;
};
