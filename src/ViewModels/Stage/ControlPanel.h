#pragma once

#include "Pet/PetAppearance.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class MainViewModel;

// The control panel without its widgets: the appearance strip's tiles, which
// optional parts show, and what each control does. It keeps nothing; every
// answer is read from the view and its store when asked.
namespace ControlPanel {

QString appearanceTitle();
QString petStoreTitle();
QString uploadTitle();
QString editorTitle();
QString screenshotLoadedTitle();
QString screenshotLoadedNote();
QString notificationsTitle();
QString notificationsNote();
QString simulateAlertTitle();

struct TileLook {
    QColor boxFill;
    QColor boxOutline;
    double outlineWidth = 1;
    QFont::Weight captionWeight = QFont::Normal;
    QColor captionColour;
};
// The chosen pet's tile is lit and outlined in the accent colour.
TileLook tileLook(bool selected, const QColor &accent);

struct Tile {
    PetAppearance pet;
    QString name;
    bool selected = false;
    TileLook look;
};

} // namespace ControlPanel

class ControlPanelModel {
public:
    explicit ControlPanelModel(MainViewModel &view) : m_view(view) { }

    MainViewModel &view() const { return m_view; }

    QColor accentColor() const;
    QString selectedPetName() const;
    // One per selectable pet, in catalogue order.
    QList<ControlPanel::Tile> tiles() const;
    bool showsScreenshotStrip() const;
    bool showsEditor() const;
    bool notificationsEnabled() const;

    // Chooses the pet, also the one already chosen (reported and pulsed again).
    void selectAppearance(const PetAppearance &pet);
    // Opens the positions editor, or closes it.
    void toggleEditor();
    // Drops the loaded screenshot; rows waiting for review stay.
    void clearScreenshot();
    void setNotificationsEnabled(bool enabled);
    // Sends the test alert for the shown return (0 without one); the alert
    // itself stays silent while notifications are off, the pet pulses anyway.
    void simulateAlert();

private:
    MainViewModel &m_view;
};
