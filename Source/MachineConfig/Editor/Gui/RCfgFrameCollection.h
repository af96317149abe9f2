#pragma once
// A frame that lists one row per item of a collection (the machine's axes, a table's
// fields, stops and consoles) and edits the collection's structure through its popup
// menu: add, delete, insert, one line up or down, clear. The commands write to the
// collection at once, whatever the access level; the rows follow the access rule of
// their facets. The selection follows its item through every change of the structure.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class QAction;
class QMenu;
class QVBoxLayout;
class TFrCfgFacet;

class TFrCfgFrameCollection : public TFrEditBaseFrame, public virtual INotifySubStructure
{
    Q_OBJECT

public:
    // Rows are laid out from the facet of that name.
    TFrCfgFrameCollection(const QString &RowFacet, QWidget *AOwner);

    void DataChanged() override;
    void LoadData() override;
    void SaveData() override;
    void SubStructureChanged(IInterface *Structure) override;

    int RowCount() const { return static_cast<int>(FRows.size()); }
    TFrCfgFacet *Row(int Index) const { return FRows.at(static_cast<size_t>(Index)); }
    int SelectedIndex() const { return FSelectedIndex; }
    // -1 selects nothing; outside -1 .. RowCount() - 1 is a broken contract.
    void SetSelectedIndex(int Value);
    // Saves the selected row first when SaveCurrent.
    void SelectItem(IInterface *Item, bool SaveCurrent);

    QMenu *PopupMenu() const { return FPopup; }
    QAction *AddAction() const { return FActAdd; }
    QAction *InsertAction() const { return FActInsert; }
    QAction *DeleteAction() const { return FActDelete; }
    QAction *MoveUpAction() const { return FActMoveUp; }
    QAction *MoveDownAction() const { return FActMoveDown; }
    QAction *ClearAction() const { return FActClear; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    IChangeableSubStructure *Collection() const;
    void RebuildFrames();
    void StructureChanged();
    void UpdateActions();

    QString FRowFacet;
    std::vector<TFrCfgFacet *> FRows;
    int FSelectedIndex = -1;
    QVBoxLayout *FRowLayout = nullptr;
    QMenu *FPopup = nullptr;
    QAction *FActAdd = nullptr;
    QAction *FActInsert = nullptr;
    QAction *FActDelete = nullptr;
    QAction *FActMoveUp = nullptr;
    QAction *FActMoveDown = nullptr;
    QAction *FActClear = nullptr;
};

class TFrCfgAxes : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgAxes(QWidget *AOwner = nullptr);
};

class TFrCfgFields : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgFields(QWidget *AOwner = nullptr);
};

class TFrCfgEdges : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEdges(QWidget *AOwner = nullptr);
};

class TFrCfgConsoles : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgConsoles(QWidget *AOwner = nullptr);
};
