#pragma once

#include "ViewModels/Preferences/PreferencesPages.h"

#include <QList>
#include <QWidget>

class ColorLegend;
class FlatButton;
class SymbolView;
class PreferencesModel;
class PreferenceSwitch;
class QComboBox;
class QLabel;
class SegmentedPicker;
class ToggleRow;

// The four pages of the settings window. Each shows what its part of the
// model says and writes every change at once through the model; after a
// change it shows the stored value again (a refused or corrected choice
// snaps back). refresh() follows the store.

class MarketSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit MarketSettingsPage(PreferencesModel &model, QWidget *parent = nullptr);
    void refresh();

private:
    PreferencesModel &m_model;
    SegmentedPicker *m_displayMode;
    QLabel *m_noPositionsNote;
    QWidget *m_positionRow;
    QComboBox *m_positionPicker;
    QList<PreferencesPages::PositionOption> m_positionOptions;
    QLabel *m_explanation;
    SegmentedPicker *m_colorStyle;
    ColorLegend *m_gainLegend;
    ColorLegend *m_lossLegend;
    ToggleRow *m_includeUS;
    QLabel *m_alpacaStatus;
};

class NewsSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit NewsSettingsPage(PreferencesModel &model, QWidget *parent = nullptr);
    void refresh();

private:
    QWidget *makeOutputRow();

    PreferencesModel &m_model;
    QList<FlatButton *> m_chips;
    QLabel *m_providerDescription;
    SegmentedPicker *m_scope;
    QLabel *m_scopeDetail;
    QComboBox *m_interval;
    QLabel *m_intervalDetail;
    ToggleRow *m_liveBroadcast;
    ToggleRow *m_broadcastReturns;
    SegmentedPicker *m_broadcastScope;
    QLabel *m_broadcastScopeDetail;
    QWidget *m_jin10Warning;
    ToggleRow *m_headphonesOnly;
    SymbolView *m_outputGlyph;
    QLabel *m_outputStatus;
    FlatButton *m_preview;
    QWidget *m_speechMissing;
    QLabel *m_speechMissingText;
};

class PetSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit PetSettingsPage(PreferencesModel &model, QWidget *parent = nullptr);
    void refresh();

private:
    PreferencesModel &m_model;
    ToggleRow *m_toolbarAlwaysVisible;
    ToggleRow *m_returnAnimation;
    SegmentedPicker *m_animationInterval;
    ToggleRow *m_bubble;
    QLabel *m_bubbleStatus;
    SegmentedPicker *m_bubbleMarket;
};

class PrivacySettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit PrivacySettingsPage(PreferencesModel &model, QWidget *parent = nullptr);
    void refresh();

private:
    PreferencesModel &m_model;
    QList<FlatButton *> m_links;
};

// A link in the accent colour that opens its address in the default browser.
FlatButton *makeLink(const QString &text, const QUrl &address, const QColor &colour, int pixels, QFont::Weight weight,
                     QWidget *parent = nullptr);
