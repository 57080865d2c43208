/*
 * Builds the sheet for entering the market feed's key pair and keeps it in step with that feed,
 * which holds the state. Typing goes straight from a field to the feed's setters; the feed's
 * change signals come back to refresh(), which updates the fields, the status, the unsaved hint
 * and the height. The save and clear buttons therefore pass no text along. Stored credentials are
 * asked for when the sheet is shown, not when it is built.
 */
#include "Views/Preferences/AlpacaSettingsPage.h"

#include "ViewModels/Preferences/AlpacaSettingsSheet.h"
#include "Models/CredentialStore.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitFields.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferencePages.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Preferences/PreferencesAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

// Keeps a reference to the store, which must outlive the page. The widgets are built first and the
// signals connected after them, since refresh() uses both key fields and both labels.
AlpacaSettingsPage::AlpacaSettingsPage(PetStore &store, QWidget *parent)
    : SheetPage(parent)
    , m_store(store)
{
    PreferencesAccessibility::install();
    setAccessibleName(u"美股夜盘行情"_s);
    setFixedWidth(460);
    PreferenceStyle::applyDarkPalette(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(10);
    header->addWidget(PreferenceStyle::symbol(u"moon.stars.fill"_s, 16, QColor::fromRgbF(0.42f, 0.64f, 1.0f)));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(PreferenceStyle::label(u"美股夜盘行情"_s, 16, QFont::Bold, Qt::white));
    titles->addWidget(PreferenceStyle::label(u"Alpaca · 美东时间 20:00–04:00"_s, 9, QFont::Normal, white(0.38)));
    header->addLayout(titles, 1);
    FlatButton *close = makeCloseButton(28, 10, 0.06, 8);
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(new Divider(0.07));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 20);
    // 10 rather than 13: the Han face's lines are tall, and the sheet stays near its 420.
    body->setSpacing(10);
    body->addWidget(PreferenceStyle::label(AlpacaSettingsSheet::note(TallypupCredentialStore::filePath()), 10,
                                           QFont::Normal, white(0.5), true));
    m_key = makeKeyField(u"APCA-API-KEY-ID"_s, u"API KEY"_s);
    m_secret = makeKeyField(u"APCA-API-SECRET-KEY"_s, u"SECRET KEY"_s);
    // Each caption sits above its field in a block of its own, so the 6 pixels within a pair stay
    // tighter than the body's 10 between pairs.
    for (auto [caption, field] : {std::pair{u"API KEY"_s, m_key}, std::pair{u"SECRET KEY"_s, m_secret}}) {
        auto *block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(PreferenceStyle::label(caption, 9, QFont::DemiBold, white(0.38)));
        block->addWidget(field);
        body->addLayout(block);
    }
    // The status and, under it, the hint that typed keys are not saved yet, whose room is kept: it comes
    // and goes with typing and moves nothing.
    auto *state = new QVBoxLayout;
    state->setSpacing(3);
    // Created empty; refresh() fills in the text and its colour. It wraps, so a long status adds
    // height, which fitHeight() allows for.
    m_status = PreferenceStyle::label(QString(), 9, QFont::Medium, Qt::white, true);
    m_status->setAccessibleDescription(u"Alpaca 状态"_s);
    state->addWidget(m_status);
    m_unsaved = PreferenceStyle::label(AlpacaSettingsSheet::unsavedKeysHint(), 9, QFont::Normal, white(0.45), true);
    KitFields::keepRoom(m_unsaved);
    state->addWidget(m_unsaved);
    body->addLayout(state);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    FlatButton::Look saveLook;
    saveLook.font = PreferenceStyle::font(10, QFont::DemiBold);
    saveLook.fill = QColor::fromRgbF(0.24f, 0.48f, 0.95f);
    saveLook.radius = 9;
    saveLook.height = 36;
    saveLook.glyph = u"arrow.clockwise"_s;
    saveLook.glyphSide = 10;
    auto *save = new FlatButton(u"保存并刷新"_s, saveLook);
    save->setAccessibleName(u"保存并刷新"_s);
    save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(save, 1);
    FlatButton::Look clearLook;
    clearLook.font = PreferenceStyle::font(10, QFont::DemiBold);
    clearLook.text = white(0.48);
    clearLook.fill = white(0.055);
    clearLook.radius = 9;
    clearLook.height = 36;
    auto *clear = new FlatButton(u"清除本机密钥"_s, clearLook);
    clear->setAccessibleName(u"清除本机密钥"_s);
    // At least 92 wide, and wider when the caption needs it: a hint of 70 gives 86 and so 92, a
    // hint of 90 gives 106.
    clear->setFixedSize(std::max(92, clear->sizeHint().width() + 16), 36);
    buttons->addWidget(clear);
    body->addLayout(buttons);
    body->addWidget(makeLink(u"免费注册并获取 API Key ↗"_s, AlpacaSettingsSheet::signUpUrl(),
                             QColor::fromRgbF(0.46f, 0.68f, 1.0f), 10, QFont::Medium),
                    0, Qt::AlignLeft);
    // Takes up the spare height when the content is shorter than the sheet, so the rows stay
    // together at the top.
    body->addStretch();
    root->addLayout(body, 1);

    // The minimum height has to be set before the resize, which takes its height from it.
    fitHeight();
    resize(460, minimumHeight());

    MarketFeed &market = store.market();
    connect(close, &QAbstractButton::clicked, this, &SheetPage::dismiss);
    // The feed already has the typed keys from the textEdited connections below, so saving needs
    // no arguments.
    connect(save, &QAbstractButton::clicked, this, [this] { m_store.market().saveAlpacaCredentials(); });
    connect(clear, &QAbstractButton::clicked, this, [this] { m_store.market().clearAlpacaCredentials(); });
    // textEdited fires for the user's typing only, not for setText(), so the text refresh() writes
    // into a field isn't sent back to the feed as an edit.
    connect(m_key, &QLineEdit::textEdited, &market, &MarketFeed::setAlpacaAPIKey);
    connect(m_secret, &QLineEdit::textEdited, &market, &MarketFeed::setAlpacaAPISecret);
    // One loop can hold these four because the signals share one signature; a signal with other
    // parameters would need its own connect.
    for (auto signal : {&MarketFeed::alpacaAPIKeyChanged, &MarketFeed::alpacaAPISecretChanged,
                        &MarketFeed::alpacaStatusChanged, &MarketFeed::alpacaKeysInUseChanged})
        connect(&market, signal, this, &AlpacaSettingsPage::refresh);
    // Shows the feed's present state at once; the connections above report only later changes.
    refresh();
}

// Returns a field without a parent; adding it to a layout of the page hands over its ownership.
// The text is masked as it is typed, and the caption doubles as the name a screen reader reads.
QLineEdit *AlpacaSettingsPage::makeKeyField(const QString &placeholder, const QString &caption)
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(caption);
    field->setFixedHeight(36);
    PreferenceStyle::styleLineEdit(field, QColor::fromRgbF(0, 0, 0, 0.24f), white(0.1), 9, 11,
                                   PreferenceStyle::figureFont(11, QFont::Normal), Qt::white);
    return field;
}

// Copies the feed's state into the widgets. It runs for a change of either key, of the status or
// of the keys in use, so it has to be harmless when nothing it shows has changed.
void AlpacaSettingsPage::refresh()
{
    const MarketFeed &market = m_store.market();
    // Only a change from elsewhere (trimming on save, clearing) rewrites a field: typing keeps its cursor.
    if (m_key->text() != market.alpacaAPIKey())
        m_key->setText(market.alpacaAPIKey());
    if (m_secret->text() != market.alpacaAPISecret())
        m_secret->setText(market.alpacaAPISecret());
    m_status->setText(market.alpacaStatus());
    PreferenceStyle::setTextColour(m_status, AlpacaSettingsSheet::statusColor(market.alpacaStatus()));
    // Compares the keys now in the feed with those in use, so the hint follows each edit as well
    // as a save or a clear.
    m_unsaved->setVisible(
        AlpacaSettingsSheet::hasUnsavedKeys(market.alpacaAPIKey(), market.alpacaAPISecret(), market.alpacaKeysInUse()));
    // The new status may wrap to a different number of lines, so the minimum height is worked out
    // again.
    fitHeight();
}

// A content height of 390 gives 420, and one of 450 gives 450. Only the minimum changes, so a
// shorter status later lowers the limit without itself shrinking the sheet.
void AlpacaSettingsPage::fitHeight()
{
    // At least 460 × 420, taller when the wrapped note or a long status needs it: nothing is cut.
    setMinimumHeight(std::max(420, heightForWidth(460)));
}

// Runs at every showing, leaving it to the feed whether there is anything to load. Keys that
// change as a result reach the fields through the feed's signals and refresh().
void AlpacaSettingsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_store.market().loadAlpacaCredentialsIfNeeded();
}


void AlpacaSettingsPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PreferenceStyle::paintSheetBackground(painter, rect());
}
