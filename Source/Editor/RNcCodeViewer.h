#pragma once
// The editor's NC code pane: the program generated from the open document in a
// line-numbered read-only view, and the controls of the machining simulation over it
// (start, stop, pause, single steps, run to or back to the caret line, feed override,
// breakpoints from the gutter, axis position, run time, the simulator's error list).
// It is the simulator's source of program lines and follows the line being executed.

#include "Editor/OvEditorTypes.h"
#include "Editor/RBaseEditorFrame.h"
#include "Simulation/OvSimulatorTypes.h"

#include <QStringList>
#include <QStyle>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class QToolBar;
class QWidget;
class TNcCodeView;

class TFrNcCodeViewer : public TFrBaseEditorFrame,
                        public virtual ISimulatorErrorHandler,
                        public virtual ISimulatorLines,
                        public virtual ISimulatorChangedEvent,
                        public virtual ISimulatorListener,
                        public virtual IOvEditorConnectable,
                        public virtual INcCodeViewer
{
    Q_OBJECT
public:
    explicit TFrNcCodeViewer(QWidget *parent = nullptr);
    ~TFrNcCodeViewer() override;

    // The simulator in use; a do-nothing one when none was set.
    ISimulator *Simulator();
    bool HasSimulator() const { return FHasSimulator; }
    bool ErrorsVisible() const;
    void SetErrorsVisible(bool Value);
    // 1-based; 0 when no line is highlighted.
    int SelectedLine() const;
    // 1-based line of the caret.
    int CurrentLine() const;
    QString NcCode() const;
    void SetNcCode(const QString &Text) override;
    bool Connected() const { return FConnected; }

    // Enabled and ticked states of the simulation actions from the simulator's state.
    void UpdateActions();

    // ISimulatorErrorHandler
    void HandleErrors(ISimulator *Simulator, const QStringList *Errors, bool &Handled) override;
    // ISimulatorLines
    void GetLines(QStringList &Lines) override { Lines = FLines; }
    int GetLineCount() override { return int(FLines.size()); }
    QString GetLine(int LineNr) override { return FLines.value(LineNr - 1); }
    void SetSelectedLine(int LineNr) override;
    // ISimulatorChangedEvent
    void Notify(ISimulator *Simulator) override;
    // ISimulatorListener
    void SetSimulator(ISimulator *Value) override;
    // IOvEditorConnectable
    void SetEditorConnected(bool Value) override { FConnected = Value; }
    // INcCodeViewer
    void ClearNcCode() override;
    bool NcCodeActive() const override { return Active(); }
    // The pane hides with its deactivation (the panel follows), so a tab can be closed
    // while the program is shown.
    void SetNcCodeActive(bool Value) override { SetActive(Value); }
    QStringList NcCodeLines() const override { return FLines; }

    void VisualStyleChanged() override;

    TNcCodeView *NcView() const { return FNcView; }
    QPlainTextEdit *NcErrors() const { return FNcErrors; }
    QLabel *PnlPositions() const { return FPnlPositions; }
    QWidget *PnlButtons() const { return FPnlButtons; }
    QToolBar *TlbSimulation() const { return FTlbSimulation; }
    QSlider *FeedOverride() const { return FFeedOverride; }
    QLabel *LbFeedOverride() const { return FLbFeedOverride; }
    QLabel *LbAllTime() const { return FLbAllTime; }
    QAction *ActStop, *ActStart, *ActPause, *ActStepBack, *ActStep, *ActRewind,
        *ActFastForward;

protected:
    void DoActivate() override;
    void DoDeactivate() override;

private:
    void SetHasSimulator(bool Value);
    // The pane's width that shows the longest program line whole (at most half the
    // editor window, or a third of the screen for a pane on its own).
    int WidthForLines() const;
    void FeedOverrideChange();
    void GutterClick(int Index);
    QAction *SimAction(
        const char *Name, const QString &Hint, QStyle::StandardPixmap Picture, void (TFrNcCodeViewer::*Run)());
    void RunStop();
    void RunStart();
    void RunPause();
    void RunStepBack();
    void RunStep();
    void RunRewind();
    void RunFastForward();

    ISimulator *FSimulator = nullptr;
    std::shared_ptr<ISimulator> FNullSimulator;
    QStringList FLines;
    bool FConnected = false;
    bool FHasSimulator = true; // forced to false at creation
    QLabel *FPnlPositions;
    QSplitter *FSplitter;
    TNcCodeView *FNcView;
    QPlainTextEdit *FNcErrors;
    QToolBar *FTlbSimulation;
    QWidget *FPnlButtons;
    QSlider *FFeedOverride;
    QLabel *FLbFeedOverride;
    QLabel *FLbAllTime;
};
