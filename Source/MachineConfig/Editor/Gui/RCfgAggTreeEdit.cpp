#include "MachineConfig/Editor/Gui/RCfgAggTreeEdit.h"

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrCfgAggTreeEdit::TFrCfgAggTreeEdit(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgAggTreeEdit"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new TFrCfgBaseTree(this);
    FTree->setObjectName(QStringLiteral("FrCfgAggTree"));
    layout->addWidget(FTree, 1);
    FPnlEditFrame = new QWidget(this);
    FPnlEditFrame->setObjectName(QStringLiteral("pnlEditFrame"));
    new QVBoxLayout(FPnlEditFrame);
    FPnlEditFrame->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPnlEditFrame);
    FTree->OnFocusChanged = [this](IInterface *Obj) { FocusChanged(Obj); };
    connect(FTree->TreeView(), &QTreeWidget::itemDoubleClicked, this, [this] {
        auto *place = Supports<IAbstractPlace>(FTree->FocusedIntf());
        IAbstractTool *tool = place ? place->GetAbstractTool() : nullptr;
        if (tool && EditTool)
            EditTool(tool);
    });
    EditTool = [](IInterface *Tool) { return EditConfigData(Tool); };
}

TFrCfgAggTreeEdit::~TFrCfgAggTreeEdit()
{
    FreeEditFrame();
}

void TFrCfgAggTreeEdit::InitFrame()
{
    TFrEditMultiFrame::InitFrame();
    FTree->SetConfigModeCommand(false);
    FTree->SetAutoEditNewItems(false);
    FTree->SetDragDropEnabled(false);
    FTree->SetInPlaceEdit(false);
    FTree->SetDoubleClickEdits(false); // a place's double click edits its tool, here

}

void TFrCfgAggTreeEdit::DataChanged()
{
    TFrEditMultiFrame::DataChanged();
    FreeEditFrame();
    FTree->LoadTree(Data(), true);
    FTree->ChangeConfigMode(true);
    FocusChanged(FTree->FocusedIntf());
}

void TFrCfgAggTreeEdit::ClearData()
{
    TFrEditMultiFrame::ClearData();
    FreeEditFrame();
    FTree->LoadTree(nullptr, false);
}

void TFrCfgAggTreeEdit::LoadData()
{
    TFrEditMultiFrame::LoadData();
    if (FEditFrame)
        FEditFrame->LoadData();
}

void TFrCfgAggTreeEdit::SaveData()
{
    TFrEditMultiFrame::SaveData();
    if (FEditFrame)
        FEditFrame->SaveData();
}

void TFrCfgAggTreeEdit::FreeEditFrame()
{
    if (!FEditFrame)
        return;
    FEditFrame->SetData(nullptr);
    FEditFrame->hide();
    // Focus changes come from the tree's own handlers: the frame goes later.
    std::exchange(FEditFrame, nullptr)->deleteLater();
}

void TFrCfgAggTreeEdit::FocusChanged(IInterface *Obj)
{
    if (FEditFrame)
        FEditFrame->SaveData();
    const TEditFrameClass frameClass = Obj ? EditFrameClassList().FindEditFrameClass(Obj) : nullptr;
    if (!frameClass) {
        FreeEditFrame();
        return;
    }
    if (FEditFrame && FEditFrame->metaObject() != frameClass)
        FreeEditFrame();
    if (!FEditFrame) {
        FEditFrame = CreateEditFrame(frameClass, FPnlEditFrame);
        FEditFrame->InitFrame();
        FPnlEditFrame->layout()->addWidget(FEditFrame);
        FPnlEditFrame->setMinimumWidth(FEditFrame->sizeHint().width());
        FEditFrame->show();
    }
    FEditFrame->SetData(Obj);
    FEditFrame->LoadData();
}
