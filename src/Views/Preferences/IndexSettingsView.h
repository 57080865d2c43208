#pragma once

#include "ViewModels/Preferences/IndexSettingsSheet.h"
#include "Views/Sheets/SheetPage.h"

#include <QList>

class FlatButton;
class IndexRowList;
class PetStore;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The index-bar sheet: the watched indices, a search that also finds indices,
// and the built-in catalogue; every row toggles its index in the store's
// watch list at once (and so starts a market refresh), "重置默认" restores
// the five default indices. Nothing is applied on closing: the close button
// and Escape only ask the presenter to dismiss the sheet.
class IndexSettingsView final : public SheetPage {
    Q_OBJECT
public:
    explicit IndexSettingsView(PetStore &store, QWidget *parent = nullptr);
    ~IndexSettingsView() override;

    QLineEdit *searchField() const { return m_searchField; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // The list's first view ends at a row's edge, above a band of the sheet's own.
    void fitListToWholeRows();

    PetStore &m_store;
    IndexSearch *m_search;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QLabel *m_selectedHeader;
    QLabel *m_emptyNote;
    IndexRowList *m_selected;
    QLineEdit *m_searchField;
    QLabel *m_searching;
    IndexRowList *m_hits;
    QList<IndexRowList *> m_groups;
};
