#pragma once
// "Werkzeugbeschreibung": the dialog that edits one entry of the tool palette: the
// entry's caption, hint and picture, the kind of its tool and the tool's data in the
// frame registered for the tool's class. Changing the kind makes a tool of the new kind
// that takes over the shared data; Cancel brings back the entry as it was when the
// dialog opened (the initial tool object, its data, the tools in its places, caption,
// hint and picture), and a new entry loses its tool again.

#include "MachineConfig/Editor/OvCfgEditSnapshot.h"
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include "Common/Gui/FEditActionBase.h"

#include <memory>

class QComboBox;
class QScrollArea;
class QWidget;
class TAbstractTool;
class TCfgBaseToolAction;
class TFrPaletteActionEdit;
class TToolFactory;

class TFormCfgEditAction : public TFormEditActionBase, public virtual IConfigModeManager
{
    Q_OBJECT

public:
    explicit TFormCfgEditAction(QWidget *AOwner = nullptr);
    ~TFormCfgEditAction() override;

    TCfgBaseToolAction *ToolAction() const;
    TFrEditBaseFrame *EditFrame() const { return FEditFrame; }
    TFrPaletteActionEdit *ActionEditFrame() const { return FFrPaletteActionEdit; }
    QComboBox *ToolClassList() const { return FEditToolClass; }
    // The kind at Index of the list becomes the entry's tool kind.
    void ChangeToolClass(int Index);

    // The class new tools start with: the kind chosen last (router tools at first).
    static const QMetaObject *LastToolClass();
    static void SetLastToolClass(const QMetaObject *Value);

    void RequestConfigModeChange(bool NewMode) override;
    void ChangeConfigMode(bool NewMode) override;

    // Opens the dialog at the screen point; after showing, Run decides (tests: accept or
    // reject); by default the dialog runs modally.
    std::function<int(QDialog *Dialog)> Run;
    // Tells why OK cannot take a typed value; replaceable for tests.
    std::function<void(const QString &Text)> ShowInputRefusal;

public Q_SLOTS:
    // Keeps the dialog open while a typed value cannot be taken, and says so.
    void accept() override;

protected:
    void LoadData() override;
    void SaveData() override;
    void RestoreData() override;
    void AssignEditAction(QAction *Action) override;
    bool ExecuteEdit() override;
    void EditActionChanged() override;

private:
    void UpdateToolFrame();
    void TakeSnapshot();
    void ShowCaptionFallback();
    void ChangeTool(std::unique_ptr<TAbstractTool> Tool);
    TToolFactory *FactoryAt(int Index) const;
    void FreeEditFrame();
    void FrameAdjust(TFrEditBaseFrame *Sender, int NewWidth, int NewHeight);

    TFrEditBaseFrame *FEditFrame = nullptr;
    TFrPaletteActionEdit *FFrPaletteActionEdit = nullptr;
    QComboBox *FEditToolClass = nullptr;
    QWidget *FPnlToolClass = nullptr;
    QWidget *FPnlContainer = nullptr;
    QScrollArea *FScroll = nullptr;
    bool FIsNewTool = false;
    TAbstractTool *FSaveTool = nullptr;
    std::unique_ptr<TAbstractTool> FDetachedTool; // the initial tool while another kind is tried
    TConfigEditSnapshot FSnapshot;
    int FStoredToolClassIndex = -1;
    bool FConfigMode = false;
};

// Registers the dialog for the tool palette's entries.
void RegisterCfgEditActionForm();
void UnregisterCfgEditActionForm();
