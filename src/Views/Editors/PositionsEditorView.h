#pragma once

#include "ViewModels/Editors/PositionsEditor.h"
#include "ViewModels/Shared/TokenGuardedDelay.h"
#include "Views/Editors/SheetKit.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

class BusySpinner;
class ImportedPositionsPreview;
class MainViewSheets;
class PetStore;
class PositionEditorRowView;
class PositionScreenshotInput;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class StockSearchResultsPanel;

// The positions editor sheet, 680 × 620: a search for stocks and ETFs with
// its results, the screenshot import card and, while rows wait, their
// review; then every holding as an editable row (written to the store as it
// is typed), adding by hand, deleting, and "保存并刷新". It is shown while
// the store's showingEditor is true: its close and save buttons, Escape, and
// its disappearance by any means set it false. The search text is the main
// view's (MainViewSheets::stockSearchQuery). Opening starts with an empty
// search and focuses the field a moment later; disappearing cancels a
// pending search, clears the search and saves the holdings.
class PositionsEditorView final : public EditorSheet {
    Q_OBJECT
public:
    static constexpr QSize sheetSize = PositionsEditor::sheetSize;

    explicit PositionsEditorView(MainViewSheets &sheets, QWidget *parent = nullptr);
    ~PositionsEditorView() override;

    // ---- Its actions ----
    // The close button: the sheet goes, pending edits are saved, nothing refreshes.
    void closeEditor();
    // "保存并刷新": saves, closes, then refreshes the market with minute trends.
    void saveAndRefresh();
    // Every change of the search field's text.
    void scheduleStockSearch(const QString &query);
    // Return in the search field: searches the text as typed, at once.
    void submitSearch();
    // The clear button: an empty field and no search.
    void clearStockSearchQuery();
    // Deletes the holding (and its price alert); its row folds away.
    void deletePosition(const QUuid &id);

    QString stockSearchQuery() const;
    void setStockSearchQuery(const QString &query);
    const DebouncedStockSearch &stockSearch() const { return *m_stockSearchTask; }

    // ---- Its parts ----
    QLineEdit *searchField() const { return m_searchField; }
    BusySpinner *searchSpinner() const { return m_searchSpinner; }
    SheetButton *clearButton() const { return m_clear; }
    StockSearchResultsPanel *stockSearchResultsPanel() const { return m_resultsPanel; }
    PositionScreenshotInput *positionScreenshotInput() const { return m_screenshotInput; }
    ImportedPositionsPreview *importedPositionsPreview() const { return m_importedPreview; }
    QScrollArea *positionsList() const { return m_list; }
    QWidget *emptyState() const { return m_emptyState; }
    QLabel *countLabel() const { return m_count; }
    QList<PositionEditorRowView *> rows() const;
    // The rows' refused number fields, one row a line ("贵州茅台：收益% 不是数字");
    // while there is one, "保存并刷新" is off and the footer names it.
    QString refusalText() const;
    SheetButton *closeButton() const { return m_close; }
    SheetButton *addButton() const { return m_add; }
    SheetButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSearchBlock();
    QWidget *buildPositionsHeader();
    QWidget *buildColumnHeaders();
    QWidget *buildPositionsList();
    QWidget *buildFooter();

    void appear();
    void disappear();
    void refreshSearchBlock();
    void refreshImport();
    // Rows wait for review, read whole or not.
    bool reviewShown() const;
    void syncRows();
    void refreshSave();
    void applyAccent();
    void foldAway(PositionEditorRowView *row);

    MainViewSheets &m_sheets;
    PetStore &m_store;
    QColor m_accent;
    std::unique_ptr<DebouncedStockSearch> m_stockSearchTask;
    TokenGuardedDelay m_focusSearch;
    bool m_appeared = false;
    QHash<QUuid, PositionEditorRowView *> m_rows;

    RoundedPanel *m_badge = nullptr;
    SymbolView *m_badgeGlyph = nullptr;
    SheetButton *m_close = nullptr;
    RoundedPanel *m_searchRow = nullptr;
    SymbolView *m_searchGlyph = nullptr;
    QLineEdit *m_searchField = nullptr;
    BusySpinner *m_searchSpinner = nullptr;
    SheetButton *m_clear = nullptr;
    QWidget *m_resultsBox = nullptr;
    StockSearchResultsPanel *m_resultsPanel = nullptr;
    PositionScreenshotInput *m_screenshotInput = nullptr;
    ImportedPositionsPreview *m_importedPreview = nullptr;
    RoundedPanel *m_countCapsule = nullptr;
    QLabel *m_count = nullptr;
    SheetButton *m_add = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_emptyState = nullptr;
    SheetButton *m_save = nullptr;
    QLabel *m_refusal = nullptr;
};
