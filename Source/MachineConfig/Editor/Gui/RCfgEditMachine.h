#pragma once
// The edit frame of the machine: a group bar with the machine's general data and axes
// and, per table, its general data, fields, stops and consoles; the right side shows
// the frame of the chosen item. The popup menu of the bar adds, inserts, deletes and
// reorders tables. Group captions follow the tables' captions at once.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"

class IMachine;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolBox;
class TFrCfgFacet;

class TFrCfgEditMachine : public TFrEditBaseFrame,
                          public virtual INotifyDisplayCaption,
                          public virtual INotifySubStructure
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditMachine(QWidget *AOwner = nullptr);
    ~TFrCfgEditMachine() override;

    void DataChanged() override;
    void LoadData() override;
    void SaveData() override;
    void ClearData() override;

    // Group a (0: the machine, 1 + i: table i), item k (-1: the one it showed last).
    void SelectGroupItem(int GroupIndex, int ItemIndex);
    int GroupCount() const;
    QString GroupCaption(int Index) const;
    int CurrentGroup() const;
    int SelectedItem(int GroupIndex) const;
    QString TitleText() const;
    TFrEditBaseFrame *EditFrame() const { return FEditFrame; }

    // The table group the popup menu was opened on (-1: none), as the menu does.
    void PreparePopup(int GroupIndex);
    QAction *AddTableAction() const { return FActAddTable; }
    QAction *InsertTableAction() const { return FActInsertTable; }
    QAction *DeleteTableAction() const { return FActDeleteTable; }
    QAction *MoveUpTableAction() const { return FActMoveUpTable; }
    QAction *MoveDownTableAction() const { return FActMoveDownTable; }

    void DisplayCaptionChanged(IInterface *Sender) override;
    void SubStructureChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

protected:
    // The groups, their items and the title are named anew in the language switched to.
    void changeEvent(QEvent *Event) override;

private:
    void LoadItems();
    void ShowGroupTexts();
    // "Group - page" above the page of row Row of group GroupIndex.
    void ShowTitle(int GroupIndex, const QListWidget *List, int Row);
    void AddGroup(const QString &Name, const QString &Caption, const QStringList &Items);
    void ShowEditFrame(TEditFrameClass FrameClass, IInterface *Obj);
    void RegisterTables(bool Register);
    void UpdateTableActions();
    int TakeActTableGroup();
    IChangeableSubStructure *TableCollection() const;
    QListWidget *GroupList(int Index) const;

    IMachine *FMachineIntf = nullptr;
    IInterface *FTableIntf = nullptr;
    QList<IInterface *> FRegisteredTables;
    QList<IInterface *> FGroupData;
    TFrEditBaseFrame *FEditFrame = nullptr;
    int FActTableGrp = -1;
    bool FLoading = false;
    QToolBox *FGroups = nullptr;
    QLabel *FTitle = nullptr;
    QWidget *FPnlEditFrame = nullptr;
    QMenu *FPopup = nullptr;
    QAction *FActAddTable = nullptr;
    QAction *FActInsertTable = nullptr;
    QAction *FActDeleteTable = nullptr;
    QAction *FActMoveUpTable = nullptr;
    QAction *FActMoveDownTable = nullptr;
};

// The general data of a machine table: its caption, its minimum and maximum position
// (X/Y) and its grid, written when a field is left.
class TFrCfgEditTable : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditTable(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void LoadData() override;
    void SaveData() override;
    void ClearData() override;

    QLineEdit *CaptionEdit() const { return FEdtCaption; }
    QLineEdit *PositionEdit(int Index) const { return FEdtPos[Index]; } // min X, min Y, max X, max Y
    TFrCfgFacet *GridFrame() const { return FGrid; }

private:
    void WriteCaption();
    void WritePosition(int Index);

    QLineEdit *FEdtCaption = nullptr;
    QLineEdit *FEdtPos[4] = {};
    TFrCfgFacet *FGrid = nullptr;
};
