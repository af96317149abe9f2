#pragma once
// The base of the editor window's side panes (NC code, structure tree, nesting): a pane
// is shown exactly while it is active, and it remembers the width it had when it was
// last shown across sessions.

#include "Common/Gui/RBaseFrame.h"

#include <functional>

class TCustomIniFile;

class TFrBaseEditorFrame : public TEkFrame
{
    Q_OBJECT
public:
    using TActiveChangedEvent = std::function<void(TFrBaseEditorFrame *Sender)>;

    // LastWidth starts at DesignWidth, the width the pane was laid out with.
    explicit TFrBaseEditorFrame(QWidget *parent = nullptr, int DesignWidth = 250);
    ~TFrBaseEditorFrame() override;

    bool Active() const { return FActive; }
    // Activating calls DoActivate before the flag is set, deactivating calls
    // DoDeactivate after it was cleared; a change fires OnActiveChanged. The pane's
    // visibility follows the value every time, also when it did not change.
    void SetActive(bool Value);

    int LastWidth() const { return FLastWidth; }
    void SetLastWidth(int Value) { FLastWidth = Value; }

    const TActiveChangedEvent &OnActiveChanged() const { return FOnActiveChanged; }
    void SetOnActiveChanged(TActiveChangedEvent Value) { FOnActiveChanged = std::move(Value); }

    // "LastWidth" in the section named after the pane's class; the current width is the
    // default, so a missing key changes nothing.
    virtual void RestoreState(const TCustomIniFile &Ini);
    virtual void SaveState(TCustomIniFile &Ini) const;

    // The section the pane's state is kept under: its class name.
    QString StateSection() const;

protected:
    virtual void DoDeactivate() { }
    virtual void DoActivate() { }

private:
    bool FActive = false;
    int FLastWidth;
    TActiveChangedEvent FOnActiveChanged;
};
