/*
 * Supplies the control panel's texts and tile looks, and passes its actions on to the main view
 * and the store. The model holds only a reference to the view, which must outlive it. Since
 * nothing is cached, a change made by a setter shows up the next time the matching getter is
 * called.
 */
#include "ViewModels/Stage/ControlPanel.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/Palette.h"
#include "Store/PetStore.h"

using namespace Qt::Literals::StringLiterals;

namespace ControlPanel {

QString appearanceTitle()
{
    return u"宠物外观"_s;
}

QString petStoreTitle()
{
    return u"宠物商城"_s;
}

QString uploadTitle()
{
    return u"▣  上传持仓截图"_s;
}

QString editorTitle()
{
    return u"☷  编辑持仓"_s;
}

QString screenshotLoadedTitle()
{
    return u"截图已加载"_s;
}

QString screenshotLoadedNote()
{
    return u"当前版本请在下方确认数据"_s;
}

QString notificationsTitle()
{
    return u"系统推送"_s;
}

QString notificationsNote()
{
    return u"热门资讯与异动提醒"_s;
}

QString simulateAlertTitle()
{
    return u"模拟一次异动提醒"_s;
}

TileLook tileLook(bool selected, const QColor &accent)
{
    using Palette::white;
    // Both results fill TileLook by position: fill, outline, outline width, caption weight,
    // caption colour. The accent is used only for the chosen tile.
    if (selected)
        return {white(0.12), accent, 1.5, QFont::DemiBold, Qt::white};
    return {white(0.045), white(0.07), 1, QFont::Normal, white(0.46)};
}

} // namespace ControlPanel

QColor ControlPanelModel::accentColor() const
{
    return m_view.moodColor();
}

QString ControlPanelModel::selectedPetName() const
{
    return m_view.selectedAppearance().name();
}

QList<ControlPanel::Tile> ControlPanelModel::tiles() const
{
    // The chosen pet and the accent are read once before the loop, so all tiles of one list agree
    // with each other.
    const PetAppearance chosen = m_view.selectedAppearance();
    const QColor accent = accentColor();
    QList<ControlPanel::Tile> out;
    for (const PetAppearance &pet : PetAppearance::availableCases()) {
        const bool selected = pet == chosen;
        out.append({pet, pet.name(), selected, ControlPanel::tileLook(selected, accent)});
    }
    return out;
}

bool ControlPanelModel::showsScreenshotStrip() const
{
    return !m_view.store().holdings().screenshot().isNull();
}

bool ControlPanelModel::showsEditor() const
{
    return m_view.store().session().showingEditor();
}

bool ControlPanelModel::notificationsEnabled() const
{
    return m_view.store().preferences().notificationsEnabled();
}

void ControlPanelModel::selectAppearance(const PetAppearance &pet)
{
    m_view.selectAppearance(pet);
}

void ControlPanelModel::toggleEditor()
{
    AppSession &session = m_view.store().session();
    // The flag lives in the session, so this flips whatever value is there now, whoever set it
    // last.
    session.setShowingEditor(!session.showingEditor());
}

void ControlPanelModel::clearScreenshot()
{
    // A null image stands for no screenshot; showsScreenshotStrip() tests for exactly that, so the
    // strip goes away with it.
    m_view.store().holdings().setScreenshot(QImage());
}

void ControlPanelModel::setNotificationsEnabled(bool enabled)
{
    m_view.store().preferences().setNotificationsEnabled(enabled);
}

void ControlPanelModel::simulateAlert()
{
    m_view.testAlert(m_view.displayReturn());
    m_view.triggerPetMotion();
}
