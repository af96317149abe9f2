#pragma once
// The base of the operator screen frames: a frame is connected when its form is created
// and disconnected when the form goes; connecting a frame connects the frames nested in
// it, so a form needs to connect only its outer frames.

#include "Common/EkClasses.h"
#include "Common/Gui/RBaseFrame.h"

class QAction;
class QToolButton;

class IConnectable : public virtual IInterface
{
public:
    virtual bool GetConnected() const = 0;
    virtual void SetConnected(bool Value) = 0;
    virtual void RefreshData() = 0;
};

class TFrData : public TEkFrame, public virtual IConnectable
{
    Q_OBJECT
public:
    explicit TFrData(QWidget *Parent = nullptr);

    bool GetConnected() const override { return FConnected; }
    // Nothing when unchanged; connecting keeps Connect's answer, disconnecting stays
    // connected only when Disconnect fails.
    void SetConnected(bool Value) override;
    void RefreshData() override;
    // The colour style on the frame's panels (the plain frames inside it).
    void VisualStyleChanged() override;

    // The button runs the action; without an action it is disabled.
    static void SetButtonAction(QToolButton *Button, QAction *Action);

protected:
    // Connect and Disconnect reach the nearest connectable widgets inside the frame
    // (each of them reaches its own nested ones).
    virtual bool Connect();
    virtual bool Disconnect();

private:
    template <class F> void ForNestedConnectables(QObject *Parent, const F &Do);
    bool FConnected = false;
};
