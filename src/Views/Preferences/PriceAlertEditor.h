#pragma once

#include "ViewModels/Preferences/PriceAlertEditorModel.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/PriceColorStyle.h"
#include "Views/Sheets/SheetPage.h"

#include <functional>
#include <optional>

class FlatButton;
class PriceBox;
class PriceRangeSlider;
class PreferenceSwitch;
class QLabel;

// The price-alert sheet of one position: the latest price, the range slider
// and two price boxes for the lower ("跌到提醒") and upper ("涨到提醒") prices,
// the alert switch, a reset to ±3 %, and delete, cancel and save. A typed
// price is taken when its edit ends or the sheet is saved, even outside the
// slider's range; a box whose text is no price shows why and blocks the save
// until it is mended or the slider sets the price. It never
// touches the store: save and delete call the presenter's callbacks, then
// ask to be dismissed; cancel (or Escape) only asks to be dismissed.
class PriceAlertEditor final : public SheetPage {
    Q_OBJECT
public:
    using SaveAction = std::function<void(double lowerPrice, double upperPrice, bool isEnabled)>;
    using DeleteAction = std::function<void()>;

    PriceAlertEditor(const Position &position, double currentPrice, const std::optional<PriceAlertRule> &existingRule,
                     PriceColorStyle colorStyle, SaveAction onSave, DeleteAction onDelete, QWidget *parent = nullptr);
    ~PriceAlertEditor() override;

    const PriceAlertEditorModel::Draft &draft() const { return m_draft; }
    PriceRangeSlider *slider() const { return m_slider; }
    // The band with the prices typed and not yet taken may be saved, and
    // neither price box refuses its text.
    bool canSave() const;
    // The band's warning shows: the band as typed is not a valid one.
    bool showsWarning() const { return PriceAlertEditorModel::isBandInvalid(typedBand()); }
    // The reasons the price boxes show under a refused text, one a line,
    // each after its box's title.
    QString refusalText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader(const Position &position);
    QWidget *makeFooter();
    // Shows the draft everywhere but in a box being typed into.
    void refresh();
    // The draft's band with what the boxes hold typed and not yet taken.
    PriceAlertEditorModel::Band typedBand() const;

    PriceAlertEditorModel::Draft m_draft;
    PriceColorStyle m_colorStyle;
    SaveAction m_onSave;
    DeleteAction m_onDelete;
    PreferenceSwitch *m_enabled;
    PriceRangeSlider *m_slider;
    PriceBox *m_lowerBox;
    PriceBox *m_upperBox;
    QWidget *m_warning;
    FlatButton *m_save;
};
