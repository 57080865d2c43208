/*
 * Builds the share poster page and ties its controls to the model. Switches and buttons only call
 * the model; its stateChanged and contentChanged signals come back to refreshState(), which sets
 * the controls, and refreshPreview(), which hands the current card to the preview. The page keeps
 * a reference to the model, so the model must outlive it. The desktop services at the top pass
 * copying and showing a file on to the platform helpers.
 */
#include "Views/Share/ShareCardPage.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "Platform/FileManager.h"
#include "Platform/ImageClipboard.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Share/ShareCardView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

bool DesktopShareServices::copyImage(const QImage &image)
{
    return ImageClipboard::copy(image);
}

void DesktopShareServices::showInFolder(const QString &filePath)
{
    FileManager::showItem(filePath);
}

namespace {

// A switch with its title and note on the left, the whole width.
QWidget *switchRow(DebugSwitch *control, const QString &title, const QString &note, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(makeLabel(title, 11, QFont::Medium, Qt::white, row));
    texts->addWidget(makeLabel(note, 8, QFont::Normal, DebugPanel::secondaryTextColor(), row));
    // The stretch gives the texts the spare width and pushes the switch to the right edge.
    layout->addLayout(texts, 1);
    // The note is a separate label, so a screen reader on the switch would otherwise miss it.
    control->setAccessibleDescription(note);
    // Adding the switch to the layout also moves it from the page to this row as its parent.
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

// Gives the three buttons one size and font, whatever style they start from; the other parts of
// the look stay as passed in.
ButtonLook actionLook(ButtonLook look)
{
    look.fontPixels = 10;
    look.weight = QFont::DemiBold;
    look.height = 30;
    look.symbolPixels = 11;
    return look;
}

} // namespace

ShareCardPage::ShareCardPage(ShareCardPageModel &model, QWidget *parent)
    : SheetPage(parent)
    , m_model(model)
    , m_preview(new ShareCardView(this))
    , m_amount(new DebugSwitch(ShareCardPageModel::amountSwitchTitle(), ControlSize::small, this))
    , m_holdings(new DebugSwitch(ShareCardPageModel::holdingsSwitchTitle(), ControlSize::small, this))
    , m_copy(new DebugButton(ShareCardPageModel::copyTitle(), this))
    , m_save(new DebugButton(ShareCardPageModel::saveTitle(), this))
    , m_showInFolder(new DebugButton(ShareCardPageModel::showInFolderTitle(), this))
    , m_feedback(makeLabel(u" "_s, 10, QFont::Medium, Qt::white, this))
{
    setObjectName(u"shareCard"_s);
    setAccessibleName(ShareCardPageModel::title());
    setFixedWidth(pageWidth);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    // The function captures nothing of the page, so the model can hold it without depending on the
    // page's lifetime.
    model.setRenderer([](const ShareCard &card) { return ShareCardPainter::render(card); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(13);

    // This call fills m_close, which is null until then, so the connection below has to come after
    // it.
    QHBoxLayout *header = makeSheetTitleRow(ShareCardPageModel::title(), ShareCardPageModel::subtitle(), &m_close, this);
    connect(m_close, &QAbstractButton::clicked, this, &ShareCardPage::dismiss);
    layout->addLayout(header);

    m_preview->setAccessibleName(u"收益海报预览"_s);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto *switches = new QVBoxLayout;
    switches->setSpacing(10);
    switches->addWidget(switchRow(m_amount, ShareCardPageModel::amountSwitchTitle(), ShareCardPageModel::amountSwitchNote(), this));
    switches->addWidget(
        switchRow(m_holdings, ShareCardPageModel::holdingsSwitchTitle(), ShareCardPageModel::holdingsSwitchNote(), this));
    layout->addLayout(switches);
    // A click reaches the model through toggled, and refreshState() then sets the same value on
    // the switch. setChecked() emits nothing when the value is unchanged, so the round trip ends
    // there.
    connect(m_amount, &QAbstractButton::toggled, this, [this](bool on) { m_model.setShareShowsProfitAmount(on); });
    connect(m_holdings, &QAbstractButton::toggled, this, [this](bool on) { m_model.setShareIncludePositions(on); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_copy->setSymbol(u"doc.on.doc"_s);
    m_save->setSymbol(u"square.and.arrow.down"_s);
    m_showInFolder->setSymbol(u"folder"_s);
    for (DebugButton *button : {m_copy, m_save, m_showInFolder}) {
        // With the width hint ignored and equal stretch, the buttons share the row evenly however
        // long their titles are: 356 less 36 of margins and 16 of spacing leaves 304, about 101
        // for each.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    connect(m_copy, &QAbstractButton::clicked, this, [this] { m_model.copyShareCard(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_model.saveShareCard(); });
    connect(m_showInFolder, &QAbstractButton::clicked, this, [this] { m_model.showSavedFileInFolder(); });
    layout->addLayout(buttons);

    m_feedback->setAlignment(Qt::AlignCenter);
    m_feedback->setWordWrap(true);
    layout->addWidget(m_feedback);

    connect(&model, &ShareCardPageModel::stateChanged, this, [this] {
        refreshState();
        refreshPreview();
    });
    connect(&model, &ShareCardPageModel::contentChanged, this, [this] {
        refreshState();
        refreshPreview();
    });
    refreshState();
    // The page is not visible while it is being built, so this sends no card; showEvent() sends
    // the first one.
    refreshPreview();
}

QSize ShareCardPage::sizeHint() const
{
    // As wide as the design, as high as the content.
    return {pageWidth, std::max(QWidget::sizeHint().height(), minimumSizeHint().height())};
}

void ShareCardPage::refreshState()
{
    const QColor tint = m_model.moodColor();
    m_amount->setChecked(m_model.shareShowsProfitAmount());
    m_holdings->setChecked(m_model.shareIncludePositions());
    m_amount->setTint(tint);
    m_holdings->setTint(tint);
    // The looks are built anew on each refresh because the copy button's tint follows the mood
    // colour.
    m_copy->setLook(actionLook(ButtonLooks::prominent(ControlSize::small, tint)));
    m_save->setLook(actionLook(ButtonLooks::bordered(ControlSize::small)));
    m_showInFolder->setLook(actionLook(ButtonLooks::bordered(ControlSize::small)));
    // Until a file has been saved the path is empty, which disables the button and leaves it
    // without a tooltip.
    m_showInFolder->setEnabled(!m_model.lastSavedFile().isEmpty());
    m_showInFolder->setToolTip(m_model.lastSavedFile());
    // A blank keeps the line's height while there is nothing to say.
    const QString feedback = m_model.shareFeedback();
    m_feedback->setText(feedback.isEmpty() ? u" "_s : feedback);
    // Screen readers get the real text here, which is empty when there is no feedback, and not the
    // blank used to hold the height.
    m_feedback->setAccessibleDescription(feedback);
    setLabelColour(m_feedback, m_model.feedbackColor());
}

void ShareCardPage::refreshPreview()
{
    // Only while shown: a hidden page has nothing to draw for.
    if (isVisible())
        m_preview->setCard(m_model.shareCardContent());
}

// The model's state is closed before the base class asks for dismissal. The close button is
// connected to this override, so a click takes both steps.
void ShareCardPage::dismiss()
{
    m_model.closeShareCard();
    SheetPage::dismiss();
}

void ShareCardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Changes that came while the page was hidden were skipped, so the current card is fetched
    // again. Qt already counts the page as visible when this event arrives.
    refreshPreview();
}

void ShareCardPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DebugPainting::sheetBackground());
}
