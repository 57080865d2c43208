/*
 * Builds the debug card and keeps it level with the debug model. Slider edits and a committed
 * return go straight to the main view-model, while the presets and the play, lock and restore
 * buttons go through DebugPanelModel. On the way back petChanged runs refresh, which reads the
 * values again, writes them into the widgets and passes the call on to the action panel. The
 * widgets that refresh writes to therefore have to exist before it first runs.
 */
#include "Views/Debug/DebugPanelView.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Debug/AnimationActionPanel.h"
#include "Views/Pet/ReturnLockIndicator.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

// A negative spacing leaves the gap to the style's default, as the header row does; zero would be
// a real gap of none.
QHBoxLayout *row(int spacing = -1)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

// The card's bottom buttons: 11 pixels semibold, 8 above and below the title.
ButtonLook wideLook(ButtonLook look)
{
    look.fontPixels = 11;
    look.weight = QFont::DemiBold;
    look.height = 31;
    look.symbolPixels = 12;
    return look;
}

// A full-width button of the card's bottom.
DebugButton *wideButton(const QString &title, const QString &symbol, const ButtonLook &base, QWidget *parent)
{
    auto *button = new DebugButton(title, parent);
    button->setSymbol(symbol);
    button->setLook(wideLook(base));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

DebugPanelView::DebugPanelView(MainViewModel &view, QWidget *parent)
    : QWidget(parent)
    , m_model(std::make_unique<DebugPanelModel>(view))
{
    setObjectName(u"debugPanel"_s);
    setAccessibleName(u"素材调试"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    // 1. Header: the title, the mark of a stand-in return, the chosen pet.
    auto *header = row();
    m_title = new SymbolLabel(u"ladybug.fill"_s, u"素材调试"_s, 13, QFont::DemiBold, this);
    setLabelColour(m_title, Qt::white);
    header->addWidget(m_title);
    header->addStretch();
    m_indicator = new ReturnLockIndicator(this);
    header->addWidget(m_indicator);
    m_name = makeLabel(QString(), 9, QFont::Normal, white(0.58), this);
    m_name->setAccessibleDescription(u"当前宠物"_s);
    header->addWidget(m_name);
    layout->addLayout(header);

    // 2. Hint.
    QLabel *hint = makeLabel(u"选择上方宠物素材后，在这里预览不同收益状态和动作。"_s, 9, QFont::Normal, white(0.52), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // 3. Scale.
    m_scaleValue = makeLabel(QString(), 10, QFont::Bold, DebugPanel::secondaryTextColor(), this);
    m_scaleSlider = new DebugSlider(DebugPanel::scaleRange(), u"人物大小"_s, this);
    // The edit is sent only to the view-model; the number beside the title is not written here but
    // by the next refresh.
    connect(m_scaleSlider, &DebugSlider::valueEdited, this, [this](double v) { m_model->view().setAppearanceScale(v); });
    layout->addWidget(valueSection(u"人物大小"_s, m_scaleValue, m_scaleSlider, m_scalePresets, DebugPanel::scaleRange(),
                                   &DebugPanel::scalePresetTitle, ControlSize::mini, &DebugPanelModel::applyScalePreset,
                                   u"仅对当前宠物生效"_s));

    // 4. Mock return: the field takes what is typed when the edit is committed.
    auto *field = new QWidget(this);
    auto *fieldRow = row(4);
    field->setLayout(fieldRow);
    m_mockField = new QLineEdit(field);
    m_mockField->setPlaceholderText(u"收益率"_s);
    m_mockField->setAccessibleName(u"收益率"_s);
    m_mockField->setFixedWidth(72);
    m_mockField->setFont(KitPainting::pixelFont(m_mockField->font(), 11, QFont::Normal));
    m_mockField->setStyleSheet(u"QLineEdit { color: white; background: rgba(255,255,255,20); border: 1px solid "
                               "rgba(255,255,255,46); border-radius: 5px; padding: 2px 6px; }"
                               "QLineEdit:focus { border: 1px solid rgba(255,255,255,140); }"_s);
    // Qt emits editingFinished on Return or Enter and when the field loses focus, so leaving the
    // field commits it too.
    connect(m_mockField, &QLineEdit::editingFinished, this, &DebugPanelView::commitMockReturnField);
    fieldRow->addWidget(m_mockField);
    fieldRow->addWidget(makeLabel(u"%"_s, 10, QFont::Normal, DebugPanel::secondaryTextColor(), field));
    m_mockSlider = new DebugSlider(DebugPanel::mockReturnRange(), u"总收益率"_s, this);
    connect(m_mockSlider, &DebugSlider::valueEdited, this, [this](double v) { m_model->view().setMockReturn(v); });
    layout->addWidget(valueSection(u"总收益率"_s, field, m_mockSlider, m_mockPresets, DebugPanel::mockReturnRange(),
                                   &DebugPanel::mockReturnPresetTitle, ControlSize::small,
                                   &DebugPanelModel::applyMockReturnPreset, QString()));

    // 5. Speed.
    m_speedValue = makeLabel(QString(), 10, QFont::Bold, DebugPanel::secondaryTextColor(), this);
    m_speedSlider = new DebugSlider(DebugPanel::speedRange(), u"动画播放速度"_s, this);
    connect(m_speedSlider, &DebugSlider::valueEdited, this, [this](double v) { m_model->view().setSpeedMultiplier(v); });
    layout->addWidget(valueSection(u"动画播放速度"_s, m_speedValue, m_speedSlider, m_speedPresets, DebugPanel::speedRange(),
                                   &DebugPanel::speedPresetTitle, ControlSize::small, &DebugPanelModel::applySpeedPreset,
                                   u"对所有卡通宠物生效，自动保存"_s));

    // 6. Actions and roles.
    m_actions = new AnimationActionPanel(*m_model, this);
    layout->addWidget(m_actions);

    // 7–9. Play, lock, restore.
    m_play = wideButton(u"播放调试动作"_s, u"waveform.path.ecg"_s, ButtonLooks::prominent(ControlSize::regular, white(0.5)), this);
    connect(m_play, &QAbstractButton::clicked, this, [this] { m_model->playDebugReaction(); });
    layout->addWidget(m_play);
    // Title and symbol start empty because they depend on the state of the lock; refresh fills
    // them in, as it does the restore button's title.
    m_lock = wideButton(QString(), QString(), ButtonLooks::bordered(ControlSize::regular, white(0.5)), this);
    m_lock->setToolTip(u"锁定后关闭调试窗口、重启应用都会保持这个收益率，直到手动恢复"_s);
    m_lock->setAccessibleDescription(m_lock->toolTip());
    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_model->lockMockReturn(); });
    layout->addWidget(m_lock);
    m_restore = new DebugButton(QString(), this);
    m_restore->setLook(ButtonLooks::plain(DebugPanel::secondaryTextColor(), 10));
    m_restore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_model->restoreRealReturn(); });
    layout->addWidget(m_restore);

    connect(&view, &MainViewModel::petChanged, this, &DebugPanelView::refresh);
    // The first fill has to be asked for, as connecting emits nothing. It comes last because the
    // labels, sliders, action panel and buttons it writes to are plain pointers set above.
    refresh();
}

// The model is destroyed before the child widgets, which QWidget's destructor deletes afterwards.
// A child's destructor must therefore not call the model, and that includes the action panel,
// which holds a reference to it.
DebugPanelView::~DebugPanelView() = default;

// Serves scale, return and speed alike: the caller passes the widget that shows the value and, for
// the presets, a range, a function for their titles and the model method a click calls. The new
// buttons are appended to presets, a member list of the card, so each list belongs to one section
// only. The layouts make the trailing widget and the slider children of the section.
QWidget *DebugPanelView::valueSection(const QString &title, QWidget *trailing, DebugSlider *slider,
                                      QList<DebugButton *> &presets, const DebugValueRange &range,
                                      QString (*presetTitle)(double), ControlSize size,
                                      void (DebugPanelModel::*apply)(double), const QString &note)
{
    auto *section = new QWidget(this);
    section->setAccessibleName(title);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);

    auto *titleRow = row();
    titleRow->addWidget(makeLabel(title, 10, QFont::Medium, Qt::white, section));
    titleRow->addStretch();
    titleRow->addWidget(trailing);
    layout->addLayout(titleRow);
    layout->addWidget(slider);

    auto *presetRow = row(5);
    for (double value : range.presets) {
        auto *button = new DebugButton(presetTitle(value), section);
        button->setLook(ButtonLooks::bordered(size));
        // Method and value are copied into the lambda, as the parameters are gone when the click
        // comes. A speed preset of 1.5, say, would end in applySpeedPreset(1.5) on the card's
        // model.
        connect(button, &QAbstractButton::clicked, this, [this, apply, value] { ((*m_model).*apply)(value); });
        presetRow->addWidget(button);
        presets.append(button);
    }
    presetRow->addStretch();
    if (!note.isEmpty())
        presetRow->addWidget(makeLabel(note, 8, QFont::Normal, white(0.38), section));
    layout->addLayout(presetRow);
    return section;
}

QString DebugPanelView::petName() const
{
    return m_name->text();
}

// Text that parses goes to the view-model first, and then the field is rewritten from the model in
// either case. Typing "abc" with 5 in force sets nothing and shows the text for 5 again. The
// rewrite is needed here because refresh skips a field with focus, and Return leaves the focus in
// it.
void DebugPanelView::commitMockReturnField()
{
    if (const auto typed = DebugPanel::parseMockReturnField(m_mockField->text()))
        m_model->view().setMockReturn(*typed);
    // What was not a number gives way to the value in force.
    m_mockField->setText(DebugPanel::mockReturnFieldText(m_model->mockReturnRate()));
}

// Reads everything afresh rather than being told what changed. The mood colour is fetched once and
// tints the three sliders, the play button and the border alike.
void DebugPanelView::refresh()
{
    const MainViewModel &view = m_model->view();
    const QColor mood = m_model->moodColor();
    if (m_name->text() != m_model->petName())
        m_name->setText(m_model->petName());
    m_title->setSymbolColour(Qt::white);
    m_indicator->setSource(view.returnSource(), view.displayReturnText());

    m_scaleValue->setText(m_model->scaleValueText());
    setLabelColour(m_scaleValue, m_model->scaleValueColor());
    m_scaleSlider->setTint(mood);
    m_scaleSlider->showValue(m_model->scale(), m_model->scaleValueText());

    // A field being typed in keeps what the user typed until it is committed.
    if (!m_mockField->hasFocus())
        m_mockField->setText(DebugPanel::mockReturnFieldText(m_model->mockReturnRate()));
    m_mockSlider->setTint(mood);
    m_mockSlider->showValue(m_model->mockReturnRate(), DebugPanel::mockReturnPresetTitle(m_model->mockReturnRate()));

    m_speedValue->setText(m_model->speedValueText());
    setLabelColour(m_speedValue, m_model->speedValueColor());
    m_speedSlider->setTint(mood);
    m_speedSlider->showValue(m_model->speed(), m_model->speedValueText());

    m_actions->refresh();

    // Changes only the fill of the present look, so the wide size set at construction stays.
    m_play->setLook([&] {
        ButtonLook look = m_play->look();
        look.fill = mood;
        return look;
    }());
    const DebugPanel::LockButton lock = m_model->lockButton();
    m_lock->setText(lock.title);
    m_lock->setSymbol(lock.symbol);
    // The tint comes with the lock state, so this look is built anew and has to pass through
    // wideLook again to keep the size of the card's bottom buttons.
    m_lock->setLook(wideLook(ButtonLooks::bordered(ControlSize::regular, lock.tint)));
    m_restore->setText(m_model->restoreTitle());
    // The border is drawn by this widget itself, not by a child, so a new colour needs a repaint;
    // an equal one is skipped.
    if (mood != m_border) {
        m_border = mood;
        update();
    }
}

void DebugPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor border = m_border;
    // Sets the opacity outright, whatever alpha the mood colour had.
    border.setAlphaF(0.48f);
    DebugPainting::paintCard(painter, rect(), 12, white(0.055), border);
}
