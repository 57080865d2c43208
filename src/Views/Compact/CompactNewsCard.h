#pragma once

#include "Models/News.h"
#include "Views/Compact/PopoverCard.h"

#include <QList>
#include <QUrl>

#include <functional>

class CardGlyphButton;
class BusySpinner;
class MainViewModel;
class NewsRowView;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The card the toolbar's news button opens: the news the user has not
// hidden, newest first, with refresh and hide-all in its header, a hide
// button per row and each title opening its article in the browser. It
// follows the store while it is shown.
class CompactNewsCard final : public PopoverCard {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl &url)>;

    // `openLink` opens an article; by default the browser, as every web address the program opens.
    CompactNewsCard(MainViewModel &model, QWidget *owner, LinkOpener openLink = {});

    QList<NewsRowView *> rowViews() const;
    QLabel *emptyText() const { return m_empty; }
    CardGlyphButton *refreshButton() const { return m_refresh; }
    CardGlyphButton *hideAllButton() const { return m_hideAll; }
    BusySpinner *spinner() const { return m_spinner; }
    QScrollArea *list() const { return m_list; }

protected:
    void prepareToShow() override;

private:
    void refresh();
    void openArticle(const StockNews &item);

    MainViewModel &m_model;
    LinkOpener m_openLink;
    CardGlyphButton *m_refresh;
    BusySpinner *m_spinner;
    CardGlyphButton *m_hideAll;
    QLabel *m_empty;
    QScrollArea *m_list;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
