#pragma once
// A frame that lists one row per item of a collection (the machine's axes, a table's
// fields, stops and consoles) and edits the collection's structure through its popup
// menu: add, delete, insert, one line up or down, clear. The commands write to the
// collection at once, whatever the access level; the rows follow the access rule of
// their facets. The selection follows its item through every change of the structure.
// The header above the rows carries the column captions; "Visualisierung" edits the
// pictures of the selected row's item while a picture dialog is installed.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include <QPair>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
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
    QAction *ShowImageDataAction() const { return FActShowImageData; }

    // The object "Visualisierung" shows: the selected row's item (null without one).
    virtual IInterface *GetSelectedData() const;
    QWidget *HeaderPanel() const { return FPnlHeader; }
    // A column caption and the controls of a row it stands over: from the control named
    // First (with its caption label) to the one named Last (the same one for a single).
    struct TColumnCaption {
        QString Text;
        QString First;
        QString Last;
    };
    // One caption a column; a line break stacks two words. Each caption is placed over
    // its controls as the first row lays them out, centred on them.
    void SetHeaderCaptions(const std::vector<TColumnCaption> &Captions);
    QStringList HeaderCaptions() const;
    // The caption label of column Index (0-based), for the tests of its place.
    QLabel *HeaderLabel(int Index) const;
    // Where column Index's controls lie in the first row, in the header's coordinates
    // (left and right edge); empty without rows.
    QPair<int, int> ColumnSpan(int Index) const;
    // The width that shows the rows and their captions whole beside a vertical scroll
    // bar (0 without rows).
    int RowsWidth() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    IChangeableSubStructure *Collection() const;
    void RebuildFrames();
    // A frame narrower than its rows asks its container for the room they need.
    void AskForRowsWidth();
    void StructureChanged();
    void UpdateActions();
    void PlaceHeaderCaptions();

    QString FRowFacet;
    std::vector<TFrCfgFacet *> FRows;
    int FSelectedIndex = -1;
    QScrollArea *FScroll = nullptr;
    QVBoxLayout *FRowLayout = nullptr;
    QMenu *FPopup = nullptr;
    QAction *FActAdd = nullptr;
    QAction *FActInsert = nullptr;
    QAction *FActDelete = nullptr;
    QAction *FActMoveUp = nullptr;
    QAction *FActMoveDown = nullptr;
    QAction *FActClear = nullptr;
    QAction *FActShowImageData = nullptr;
    QWidget *FPnlHeader = nullptr;
    std::vector<TColumnCaption> FColumns;
    std::vector<QLabel *> FHeaderLabels;
    bool FPlacingHeader = false;
};

// The pictures of a row's item (fields, stops and consoles show their pictures).
IInterface *CfgRowImageData(IInterface *Item);

// Saving warns once about the first two axes of the same type (the values stay saved).
class TFrCfgAxes : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgAxes(QWidget *AOwner = nullptr);
    void SaveData() override;
    // The warning box; replaceable for tests.
    std::function<void(const QString &Text)> ShowWarning;
};

class TFrCfgFields : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgFields(QWidget *AOwner = nullptr);
    IInterface *GetSelectedData() const override { return CfgRowImageData(TFrCfgFrameCollection::GetSelectedData()); }
};

class TFrCfgEdges : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgEdges(QWidget *AOwner = nullptr);
    IInterface *GetSelectedData() const override { return CfgRowImageData(TFrCfgFrameCollection::GetSelectedData()); }
};

class TFrCfgConsoles : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgConsoles(QWidget *AOwner = nullptr);
    IInterface *GetSelectedData() const override { return CfgRowImageData(TFrCfgFrameCollection::GetSelectedData()); }
};

// A list of pictures, one row a picture, no header; "Visualisierung" never shows.
class TFrCfgImageDataList : public TFrCfgFrameCollection
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCfgImageDataList(QWidget *AOwner = nullptr);
    IInterface *GetSelectedData() const override { return nullptr; }
};
