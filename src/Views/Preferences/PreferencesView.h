#pragma once

#include "ViewModels/Preferences/PreferencesCategory.h"

#include <QList>
#include <QWidget>

class FlatButton;
class MarketSettingsPage;
class NewsSettingsPage;
class PetSettingsPage;
class PreferencesModel;
class PetStore;
class PrivacySettingsPage;
class QLabel;
class QScrollArea;
class ViewSettings;

// The settings window's content: a fixed sidebar of the four categories and a
// scrolling column with the chosen category's header and page. Always dark,
// accented in the user's gain colour; every change is saved as it is made.
class PreferencesView final : public QWidget {
    Q_OBJECT
public:
    PreferencesView(PetStore &store, ViewSettings &viewSettings, QWidget *parent = nullptr);
    ~PreferencesView() override;

    PreferencesModel &model() const { return *m_model; }
    // The page shown for a category.
    QWidget *page(PreferencesCategory category) const;
    FlatButton *sidebarRow(PreferencesCategory category) const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makeHeader();
    void showCategory();
    void refresh();

    PreferencesModel *m_model;
    QList<FlatButton *> m_sidebarRows;
    QWidget *m_headerTile;
    QLabel *m_headerTitle;
    QLabel *m_headerSubtitle;
    QScrollArea *m_scroll;
    MarketSettingsPage *m_market;
    NewsSettingsPage *m_news;
    PetSettingsPage *m_pet;
    PrivacySettingsPage *m_privacy;
};
