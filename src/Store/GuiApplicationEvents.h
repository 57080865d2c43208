#pragma once

#include "Store/Services/LifecycleEvents.h"

// Activation and window visibility as the Qt GUI layer reports them.
// Occlusion is approximated by exposure: a window the window system stopped
// drawing (minimised, hidden, on another workspace, or covered where a
// compositor says so) is not exposed.
class GuiApplicationEvents final : public ApplicationEventSource {
    Q_OBJECT
public:
    explicit GuiApplicationEvents(QObject *parent = nullptr);

    bool isActive() const override;
    bool isAnyWindowVisible() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void noteWindowChange();

    bool m_wasActive = false;
    // Several window events arrive together; they are reported once.
    bool m_occlusionReportPending = false;
};
