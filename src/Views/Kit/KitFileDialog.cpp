/*
 * Restyles a QFileDialog in one pass: dress() sets a dark palette, puts a proxy model between the
 * file system model and the views, then sizes the side pane and the columns. The proxy rewrites
 * only the displayed text of the type and date columns. The splitter and the tree are found by the
 * object names Qt's own dialog gives them, and a step whose widget isn't found is skipped.
 */
#include "Views/Kit/KitFileDialog.h"

#include "Views/Kit/KitMenus.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace KitFileDialog {

namespace {

// The file system model writes its dates in the system's locale; the rest of
// the dialog speaks Chinese, so do they.
class ChineseDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int typeColumn = 2;
        constexpr int modifiedColumn = 3;
        // With any other kind of source model this is null, and all data passes through unchanged.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == modifiedColumn) {
            // The index belongs to the proxy; the file system model understands only its own,
            // hence mapToSource().
            const QDateTime modified = files->lastModified(mapToSource(index));
            if (modified.isValid())
                return m_chinese.toString(modified, QLocale::ShortFormat);
        }
        // Qt's translations leave the kinds of file in English ("Folder", "png File").
        if (files && role == Qt::DisplayRole && index.column() == typeColumn) {
            // Folders are tested first, so one named "photos.old" isn't shown as an OLD file.
            // "a.tar.gz" gives "GZ 文件", since suffix() is the part after the last dot, and a file
            // without a suffix keeps Qt's text.
            const QFileInfo file = files->fileInfo(mapToSource(index));
            if (file.isDir())
                return QStringLiteral("文件夹");
            if (!file.suffix().isEmpty())
                return QString(file.suffix().toUpper() + QStringLiteral(" 文件"));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const QLocale m_chinese{QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China};
};

} // namespace

QPalette palette()
{
    QPalette dark = KitMenus::palette();
    const QColor window = QColor::fromRgbF(0.10f, 0.11f, 0.14f);
    const QColor list = QColor::fromRgbF(0.07f, 0.08f, 0.10f);
    const QColor button = QColor::fromRgbF(0.17f, 0.18f, 0.22f);
    // Each group holds its own colours, so all three are set to keep the dialog dark when it is
    // inactive or disabled too.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::Base, list);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Button, button);
        // Fusion's bevels and frames.
        dark.setColor(group, QPalette::Light, button.lighter(140));
        dark.setColor(group, QPalette::Midlight, button.lighter(120));
        dark.setColor(group, QPalette::Mid, button.darker(120));
        dark.setColor(group, QPalette::Dark, list.darker(130));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::Highlight, QColor::fromRgbF(0.20f, 0.36f, 0.62f));
        dark.setColor(group, QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.4f));
        dark.setColor(group, QPalette::Link, QColor::fromRgbF(0.45f, 0.66f, 1.0f));
    }
    return dark;
}

void dress(QFileDialog *dialog)
{
    dialog->setPalette(palette());
    dialog->setProxyModel(new ChineseDates(dialog));
    dialog->setViewMode(QFileDialog::Detail);
    // This only enlarges: 700 by 600 becomes 860 by 600.
    dialog->resize(dialog->size().expandedTo({860, 520}));
    // The places beside the list show their names whole.
    if (auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter")); splitter && splitter->count() == 2) {
        // A pane of 120 in a dialog 860 wide becomes 200, leaving 660 for the list; a wider pane
        // keeps its width.
        const int side = std::max(splitter->sizes().constFirst(), 200);
        splitter->setSizes({side, std::max(dialog->width() - side, 1)});
    }
    // The name takes the room left; size, type and date are never cut.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        // Otherwise the last column would stretch and not keep to its contents.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace KitFileDialog
