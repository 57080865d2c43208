#pragma once

#include "ViewModels/Stage/ControlPanel.h"
#include "Models/PriceColorStyle.h"
#include "Views/Pet/PetTileButton.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DebugButton;
class DebugSwitch;
class MainViewModel;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One pet of the appearance strip: its picture in a small box and its name,
// lit and outlined in the accent colour while it is the chosen pet.
class AppearanceTileButton final : public PetTileButton {
    Q_OBJECT
public:
    static constexpr int tileWidth = 54;
    static constexpr int boxHeight = 42;

    explicit AppearanceTileButton(const PetAppearance &pet, QWidget *parent = nullptr);

    void setTile(const ControlPanel::Tile &tile, PriceColorStyle style);
    const ControlPanel::TileLook &look() const { return m_look; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ControlPanel::TileLook m_look;
};

// The pet's everyday settings in one column: the appearance strip (the
// chosen pet's name, a link to the pet shop and a row of pet tiles), the
// buttons that upload a holdings screenshot and open or close the positions
// editor, the loaded screenshot, the editor itself while it is open, the
// notification switch and a button that fires a simulated alert.
//
// The screenshot chooser and the positions editor belong to the editors; the
// host hands them in. Without a chooser the upload button is disabled;
// without an editor a notice stands in its place. The pet shop is the host's
// sheet: "宠物商城" asks for it with petStoreRequested.
class ControlPanelView final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> choosePositionScreenshot;
        std::function<QWidget *(QWidget *parent)> makeEditor;
    };

    explicit ControlPanelView(MainViewModel &model, Hooks hooks = {}, QWidget *parent = nullptr);

    // The wide button of the second row: the title at full width, 34 high.
    static DebugButton *actionButton(const QString &title, std::function<void()> action, QWidget *parent);

    QList<AppearanceTileButton *> tiles() const { return m_tiles; }
    AppearanceTileButton *tile(const QString &rawValue) const;
    DebugButton *petStoreButton() const { return m_petStore; }
    QLabel *selectedNameLabel() const { return m_selectedName; }
    DebugButton *uploadButton() const { return m_upload; }
    DebugButton *editorButton() const { return m_editorButton; }
    QWidget *screenshotStrip() const { return m_strip; }
    DebugButton *clearScreenshotButton() const { return m_clearScreenshot; }
    // The editor while it is open; null otherwise.
    QWidget *editor() const { return m_editor; }
    DebugSwitch *notificationSwitch() const { return m_notifications; }
    QAbstractButton *simulateAlertButton() const { return m_simulate; }
    // The children shown now, top to bottom (strip, buttons, … in panel order).
    QList<QWidget *> shownChildren() const;

signals:
    void petStoreRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ControlPanelModel m_panel;
    Hooks m_hooks;
    QVBoxLayout *m_layout;
    QWidget *m_appearance;
    DebugButton *m_petStore;
    QLabel *m_selectedName;
    QList<AppearanceTileButton *> m_tiles;
    QWidget *m_buttons;
    DebugButton *m_upload;
    DebugButton *m_editorButton;
    QWidget *m_strip;
    QLabel *m_screenshot;
    DebugButton *m_clearScreenshot;
    QPointer<QWidget> m_editor;
    QWidget *m_notificationRow;
    DebugSwitch *m_notifications;
    QAbstractButton *m_simulate;
};
