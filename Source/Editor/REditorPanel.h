#pragma once
// The editor's panel data pane: dimensions and offset of the raw panel, the machine
// edge the board lies against, the six safety heights, the board's comment and, when
// nesting is available, its material and grain direction. Length fields take
// expressions and follow the display unit.

#include "Editor/OvEditorTypes.h"
#include "GlobalConfig/OvGlbCfgBackup.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TExpLengObserver;
class TItemPanel;
class TItemPlatte;
class TObserver;
class TBaseMachineInfo;

// A machine edge as the pane offers it.
struct TPanelEdgeEntry {
    QString Name;
    int EdgeId = 0;
};

class TFrEditorPanel : public QWidget, public virtual IPanelData, public virtual INotifyReload
{
    Q_OBJECT
public:
    explicit TFrEditorPanel(QWidget *parent = nullptr);
    ~TFrEditorPanel() override;

    TItemPlatte *ItemPlatte() const { return FItemPlatte; }
    void SetItemPlatte(TItemPlatte *Value);
    // IPanelData
    void SetPanelItem(TItemPlatte *Item) override { SetItemPlatte(Item); }
    // Shows the pane while the action is checked.
    void SetConnectedAction(QAction *Value);
    // Unbinds the panel and clears every field binding.
    void Clear();

    // The enabled edges of the current machine; asked at creation and on RefreshEdges,
    // which the pane's machine client calls after the machine data was reloaded. By
    // default the edges of the pane's machine client.
    std::function<std::vector<TPanelEdgeEntry>()> EnabledEdges;
    void RefreshEdges();
    // The enabled edges of the machine information, numbered from 1, in their order.
    static std::vector<TPanelEdgeEntry> EnabledEdgesOf(const TBaseMachineInfo &Info);
    // The material database's names; the material group shows only when nesting is
    // available. Until the nesting pane lands nobody sets them and the group stays hidden.
    // Asked again whenever the pane is shown and after a restore, so that the list
    // offers what the material database now holds.
    std::function<QStringList()> MaterialNames;
    std::function<bool()> NestingAvailable;
    void RefreshMaterials();
    // INotifyReload: a restore may have replaced the material database.
    void ReloadConfig() override { RefreshMaterials(); }

    QLineEdit *Field(const QString &Name) const;
    QComboBox *FldEdge() const { return FFldEdge; }
    QCheckBox *ChkStandard() const { return FChkStandard; }
    QPlainTextEdit *EdtInfo() const { return FEdtInfo; }
    QGroupBox *GrpMaterial() const { return FGrpMaterial; }
    QComboBox *CbxMaterial() const { return FCbxMaterial; }
    QButtonGroup *GrainButtons() const { return FGrain; }

    // Below the drawing the groups stand side by side, so that the pane takes a few rows
    // of the window's height; beside the drawing (small windows) they stand one above the
    // other. The window says where the pane stands with the property "BesideDrawing".
    static constexpr const char *BesideDrawingProperty = "BesideDrawing";
    bool GroupsSideBySide() const;

protected:
    bool event(QEvent *Event) override;

private:
    void BindPanel();
    void ShowBoardData();
    void UpdateStandard();
    void BoardGone();
    void PanelGone();
    QLineEdit *AddLength(const QString &Name, QLabel *Unit = nullptr);

    std::unique_ptr<TBaseMachineInfo> FMachineInfo;
    TItemPlatte *FItemPlatte = nullptr;
    TItemPanel *FItemPanel = nullptr;
    std::unique_ptr<TObserver> FPlatteObserver, FPanelObserver;
    QPointer<QAction> FConnectedAction;
    int FUpdateCnt = 0;
    std::vector<std::pair<QLineEdit *, TExpLengObserver *>> FLengths;
    QComboBox *FFldEdge;
    QCheckBox *FChkStandard;
    QPlainTextEdit *FEdtInfo;
    QGroupBox *FGrpMaterial;
    QComboBox *FCbxMaterial;
    QButtonGroup *FGrain;
    QBoxLayout *FGroupRow = nullptr;
};
