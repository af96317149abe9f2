#pragma once
// The manual-mode form ("Einrichtbetrieb"): where the machine is set up and moved by hand.
// What its soft keys do and what its central panel shows comes from scripts of the
// configuration folder: "Softkeys.pas" decides each key's action, caption, image and state
// ("Initialize", "FKeyClick", "FKeyUpdate"); when "FManual.pas" is there, the form unit
// "FManual" builds the form of "FManual.dfm" and the form docks it in its central panel.
//
// Scripts reach the PLC ("Plc"), the soft-key pictures, the widgets they make and the
// diagnostic frames the form lends them — no files, no processes. Every script call runs
// under a statement limit: a script that loops for ever is stopped, its error is shown in
// the form's error line, and that script is not called again.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class TFormManualImageList;
class TFormManualWidgets;
class TFrAlarmList;
class TFrAlarmProtocol;
class TFrMessage;
class TFrPlcStateSheet;
class TFrSingleAxPos;
class TFrStatus;
class TFrToolBar;
class TScreenDataSets;
class TFrSoftkeyBase;
class TFrSoftkeys;
class TFrSoftkeysHorizontal;
class TImageListLoader;
class TObjectDataSet;
class TPlcModuleHandler;
class TScriptEngine;
struct TScriptErrorInfo;

struct TFormManualOptions {
    // "Softkeys.pas" and "FManual.pas" of the configuration folder; the form file is the
    // form script's name with ".dfm".
    QString SoftkeysFile;
    QString FormScriptFile;
    // The program's bitmap folder: soft-key pictures are loaded from it only.
    QString BitmapDir;
    // The PLC module the scripts see as "Plc"; the program's when null.
    TPlcModuleHandler *Plc = nullptr;
    // The alarm data set of the alarm frames; none: they stay empty.
    TObjectDataSet *AlarmDataSet = nullptr;
    // The machine-state data sets of the message frame, the status line and the axis
    // positions (shared with the main form); none: they stay empty.
    TScreenDataSets *DataSets = nullptr;
    // The tool bar's log-in and barcode actions; a missing one leaves its button disabled.
    QAction *ActAccessLevel = nullptr;
    QAction *ActBarcode = nullptr;
    // The small operator panel: the status line is fitted to its width.
    bool OP15 = false;
    int OP15Width = 1024;
    // Statements one call into a script may run.
    std::int64_t StatementLimit = 1000000;
    // How often the keys' states are asked for while the form is shown (ms).
    int UpdateInterval = 200;

    // The files and folders of the program's configuration.
    static TFormManualOptions FromConfiguration();
};

class TFormManualValmorCommon : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cSoftkeyCount = 12;
    ~TFormManualValmorCommon() override;

    // Adds a soft-key picture from the bitmap folder: -1 for an index outside 0..12 or a
    // picture that cannot be read (or lies outside the folder); else its image index. Key
    // Index (1..12) gets the picture; a picture for key 9 removes its caption "^".
    Q_INVOKABLE int AddSoftkeyImage(int Index, const QString &BmpFileName);

    // "ActSoftkey" + Index, tagged with Index (1..12).
    QAction *SoftkeyAction(int Index) const;
    TFormManualImageList *SoftkeyImages() const { return FSoftkeyImages; }
    TFrAlarmList *AlarmList() const { return FAlarmList; }
    TFrAlarmProtocol *AlarmProtocol() const { return FAlarmProtocol; }
    TFrPlcStateSheet *PlcDiag() const { return FPlcDiag; }
    QWidget *PanelForm() const;
    // The docked script form ("Form1"); null without "FManual.pas" or when it failed.
    QWidget *ScriptForm() const { return FScriptForm; }
    // Every script error shown since the form was made, and the error line showing the
    // last one.
    const QStringList &ScriptErrors() const { return FErrors; }
    QLabel *ErrorLine() const { return FErrorLine; }
    TFrSoftkeyBase *SoftkeyBar() const { return FBar; }
    // The key back to the job list on a bar without key 9 (the small panel's); null on
    // the 12-key bar, whose key 9 is that key.
    QToolButton *RecallKey() const { return FRecallKey; }
    TFrMessage *Message() const { return FMessage; }
    TFrToolBar *ToolBar() const { return FToolBar; }
    TFrStatus *Status() const { return FStatus; }
    // The axis positions (display positions 1 to 5) and their panel, shown while one is.
    TFrSingleAxPos *AxisPosition(int Slot) const { return FAxisRows.at(size_t(Slot - 1)); }
    QFrame *AxisPanel() const { return FAxPos; }

    // One update cycle: "FKeyUpdate" for every scripted key, then the script form's
    // action updates. Runs on a timer while the form is shown.
    void UpdateScripts();

    // Key 9: shows the job-list form (the global store's by default).
    std::function<void()> OnShowJoblist;

protected:
    explicit TFormManualValmorCommon(const TFormManualOptions &Options, QWidget *Parent = nullptr);
    // The creation steps that need the variant's soft-key bar (at the bottom of the form):
    // called by each variant at the end of its constructor.
    void FormCreate(TFrSoftkeyBase *Bar);
    // The small panel's bar has eight keys: key 9 ("^", back to the job list) is shown at
    // the left of the top line, where a finger or the mouse finds it without the panel's
    // recall key.
    void AddRecallKey();

    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void RunSoftkeyScript();
    void RunFormScript();
    void SoftkeyExecute(int Index);
    void ShowScriptError(const QString &Message);
    QString ErrorText(const QString &FileName, const TScriptErrorInfo &Error) const;
    void ShowAlarmHelpFor(const QString &HelpFile, const QString &Topic);
    void SetDiagnosticsConnected(bool Value);

    TFormManualOptions FOptions;
    TFrSoftkeyBase *FBar = nullptr;
    QFrame *FPnlTop = nullptr;
    QToolButton *FRecallKey = nullptr;
    QLabel *FErrorLine = nullptr;
    void UpdateAxisPanel();
    TFrMessage *FMessage = nullptr;
    TFrToolBar *FToolBar = nullptr;
    TFrStatus *FStatus = nullptr;
    QFrame *FAxPos = nullptr;
    std::array<TFrSingleAxPos *, 5> FAxisRows {};
    QFrame *FPanelForm = nullptr;
    QWidget *FFrameHolder = nullptr; // keeps the lent frames while no script form shows them
    TFrAlarmList *FAlarmList = nullptr;
    TFrAlarmProtocol *FAlarmProtocol = nullptr;
    TFrPlcStateSheet *FPlcDiag = nullptr;
    QObject *FSoftkeyActions = nullptr;
    std::vector<QAction *> FActions;
    TFormManualImageList *FSoftkeyImages = nullptr;
    TImageListLoader *FSoftkeyImagesLoader = nullptr;
    QPointer<QWidget> FScriptForm;
    QStringList FErrors;
    QTimer FUpdateTimer;
    // The widget registries outlive their engines (the engines' hosts refer to them).
    std::unique_ptr<TFormManualWidgets> FSoftkeyWidgets;
    std::unique_ptr<TFormManualWidgets> FFormWidgets;
    std::unique_ptr<TScriptEngine> FSoftkeyScripter;
    std::unique_ptr<TScriptEngine> FFormScripter;
    bool FSoftkeysRunning = false;
    bool FFormRunning = false;
};

// The normal screen: the 12-key bar at the bottom, key 9 ("^") in a large font.
class TFormManualValmor : public TFormManualValmorCommon
{
    Q_OBJECT
public:
    explicit TFormManualValmor(
        const TFormManualOptions &Options = TFormManualOptions::FromConfiguration(),
        QWidget *Parent = nullptr);
    TFrSoftkeys *Softkeys() const { return FrSoftkeys1; }

private:
    TFrSoftkeys *FrSoftkeys1 = nullptr;
};

// The small operator panel: an 8-key row bound to actions 1 to 8 (key 9 is not on it).
class TFormManualValmorMMC : public TFormManualValmorCommon
{
    Q_OBJECT
public:
    explicit TFormManualValmorMMC(
        const TFormManualOptions &Options = TFormManualOptions::FromConfiguration(),
        QWidget *Parent = nullptr);
    TFrSoftkeysHorizontal *Softkeys() const { return FrSoftkeys1; }

private:
    TFrSoftkeysHorizontal *FrSoftkeys1 = nullptr;
};
