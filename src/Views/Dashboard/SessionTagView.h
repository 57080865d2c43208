#pragma once

#include "ViewModels/Dashboard/SessionTag.h"
#include "Views/Kit/CapsuleLabel.h"

// A holding's trading-phase tag: a capsule label showing SessionTag::Look.
class SessionTagView final : public CapsuleLabel {
    Q_OBJECT
public:
    explicit SessionTagView(QWidget *parent = nullptr);

    void setLook(const SessionTag::Look &look);
    const SessionTag::Look &look() const { return m_look; }

private:
    SessionTag::Look m_look;
};
