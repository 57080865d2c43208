/*
 * Builds one checkable radio pill per US extended session and keeps the row in step with the
 * store. A click hands the session to the market feed; refresh() then reads back the preferred
 * session and the current time and restyles the pills already made. The store's signals call the
 * same refresh(), so clicks and outside changes end in one drawing path.
 */
#include "Views/Dashboard/IntradaySessionPickerView.h"

#include "Foundation/Clock.h"
#include "ViewModels/Dashboard/IntradaySessionPicker.h"
#include "Store/PetStore.h"
#include "Views/Kit/PillButton.h"

#include <QHBoxLayout>

namespace Picker = IntradaySessionPicker;

IntradaySessionPickerView::IntradaySessionPickerView(PetStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Picker::spacing));
    // Pills are appended in allCases order and refresh() pairs them with their looks by position,
    // so the two orders must agree.
    for (USExtendedSession session : Enum::allCases<USExtendedSession>()) {
        auto *button = new PillButton(QString(), Enum::label(session), this);
        button->setRole(PillButton::Role::radio);
        button->setCheckable(true);
        // The store decides what is selected; a click only asks it.
        connect(button, &QAbstractButton::clicked, this, [this, session] {
            m_store.market().setIntradaySession(session);
            // A click on a checkable button can toggle its mark before this runs; reading the
            // store back sets the mark to what is stored, even if the choice did not change.
            refresh();
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
    connect(&store.preferences(), &Preferences::selectedIntradaySessionChanged, this, &IntradaySessionPickerView::refresh);
    connect(&store.market(), &MarketFeed::marketUpdatedAtChanged, this, &IntradaySessionPickerView::refresh);
    connect(&store.market(), &MarketFeed::positionMarketsChanged, this, &IntradaySessionPickerView::refresh);
    refresh();
}

void IntradaySessionPickerView::refresh()
{
    const auto buttons =
        Picker::buttons(m_store.market().preferredIntradaySession(), USExtendedSessions::current(Clock::current().now()));
    // Stopping at the shorter list keeps both index reads in range should the counts differ.
    for (qsizetype i = 0; i < buttons.size() && i < m_buttons.size(); ++i) {
        const Picker::Button &look = buttons[i];
        PillButton *button = m_buttons[i];
        PillButton::Style style;
        style.height = Picker::fontSize + 4 + 2 * Picker::verticalPadding;
        style.horizontalPadding = Picker::horizontalPadding;
        style.cornerRadius = style.height;
        style.fontPixels = int(Picker::fontSize);
        style.spacing = Picker::labelSpacing;
        style.text = look.text;
        style.fillTop = style.fillBottom = look.fill;
        style.outline = look.outline;
        style.outlineWidth = Picker::outlineWidth;
        button->setStyle(style);
        button->setLeadingDot(look.running ? std::optional<QColor>(Picker::runningDotColor()) : std::nullopt,
                              Picker::dotSide);
        button->setChecked(look.selected);
        button->setToolTip(look.tooltip);
        button->setAccessibleDescription(look.tooltip);
    }
}
