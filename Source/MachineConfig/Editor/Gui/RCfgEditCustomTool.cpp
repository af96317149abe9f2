/*
 * Edits the data common to tools on tab pages: description and tool ID, cutting data, and
 * additional data if a frame class is registered for it. The two line edits write to the tool when
 * they are left and again in SaveData, while sub-frames are bound, loaded and saved through
 * TFrEditMultiFrame. A report of a changed tool ID switches the tab of the additional page on or
 * off.
 */
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"

#include "MachineConfig/Editor/Gui/RCfgToolSpeed.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TFrCfgEditCustomTool::TFrCfgEditCustomTool(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(FPages);
    auto *common = new QWidget(FPages);
    auto *form = new QFormLayout(common);
    FEdtDescription = new QLineEdit(common);
    FEdtDescription->setObjectName(QStringLiteral("EditCaption"));
    FEdtToolId = new QLineEdit(common);
    FEdtToolId->setObjectName(QStringLiteral("EditToolId"));
    form->addRow(tr("Bezeichnung:"), FEdtDescription);
    form->addRow(tr("Werkzeug-ID:"), FEdtToolId);
    FPages->addTab(common, tr("Allgemein"));
    auto *cutting = new QWidget(FPages);
    auto *cuttingLayout = new QVBoxLayout(cutting);
    FSpeed = new TFrCfgToolSpeed(cutting);
    cuttingLayout->addWidget(FSpeed);
    cuttingLayout->addStretch(1);
    FPages->addTab(cutting, tr("Schnittdaten"));
    // Every field writes its value when it is left.
    connect(FEdtDescription, &QLineEdit::editingFinished, this, [this] {
        // Data() is asked when the signal comes, not when it is connected, so the text goes to the
        // object bound at that moment.
        if (auto *caption = Supports<IEditCaption>(Data()))
            caption->SetEditCaption(FEdtDescription->text());
    });
    connect(FEdtToolId, &QLineEdit::editingFinished, this, [this] {
        if (auto *tool = Supports<IAbstractTool>(Data()))
            tool->SetToolId(FEdtToolId->text());
    });
}

void TFrCfgEditCustomTool::InitFrame()
{
    // The operating values page, when a frame is registered for them.
    if (const TEditFrameClass userData = EditFrameClassList().FindEditFrameClass(cIToolUserDataGuid)) {
        // This has to come before the base InitFrame, which collects the new frame as a sub-frame
        // and initialises it. Made afterwards, it would be neither bound nor loaded.
        auto *page = new QWidget(FPages);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        TFrEditBaseFrame *frame = CreateEditFrame(userData, page);
        pageLayout->addWidget(frame);
        FUserDataPage = FPages->addTab(page, tr("Zusatzdaten"));
        // The tab starts disabled; ToolIdChanged enables it once the bound tool reports an ID.
        FPages->setTabEnabled(FUserDataPage, false);
        page->setEnabled(!FUserDataLocked);
    }
    TFrEditMultiFrame::InitFrame();
    FPages->setCurrentIndex(0);
}

void TFrCfgEditCustomTool::DataChanged()
{
    TFrEditMultiFrame::DataChanged();
    FTool = Supports<ICustomTool>(Data());
}

void TFrCfgEditCustomTool::UpdateControls()
{
    TFrEditMultiFrame::UpdateControls();
    // Smaller levels grant more: 3 still enables the fields, 4 disables them.
    const bool canEdit = AccessLevel() < 4;
    FEdtDescription->setEnabled(Supports<IEditCaption>(Data()) && canEdit);
    FEdtToolId->setEnabled(Supports<IAbstractTool>(Data()) && canEdit);
}

void TFrCfgEditCustomTool::ClearData()
{
    TFrEditMultiFrame::ClearData();
    // Clearing by code emits no editingFinished, so the empty text is not written to the tool.
    FEdtDescription->clear();
    FEdtToolId->clear();
}

void TFrCfgEditCustomTool::LoadData()
{
    TFrEditMultiFrame::LoadData();
    if (auto *caption = Supports<IEditCaption>(Data()))
        FEdtDescription->setText(caption->GetEditCaption());
    if (auto *tool = Supports<IAbstractTool>(Data()))
        FEdtToolId->setText(tool->GetToolId());
}

void TFrCfgEditCustomTool::SaveData()
{
    TFrEditMultiFrame::SaveData();
    if (auto *caption = Supports<IEditCaption>(Data()))
        caption->SetEditCaption(FEdtDescription->text());
    if (auto *tool = Supports<IAbstractTool>(Data()))
        tool->SetToolId(FEdtToolId->text());
}

void TFrCfgEditCustomTool::ToolIdChanged(IInterface *Sender)
{
    // The page index is negative while no additional page exists.
    if (FUserDataPage < 0 || FUserDataLocked || !SameObject(Sender, Data()))
        return;
    auto *tool = Supports<IAbstractTool>(Data());
    // Spaces alone count as no ID: "  " disables the tab, " 12 " enables it.
    FPages->setTabEnabled(FUserDataPage, tool && !tool->GetToolId().trimmed().isEmpty());
}
