#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/OvCfgDialogFit.h"
#include "MachineConfig/Editor/Gui/OvCfgWriteRefusalNotice.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Types/OvCfgShownClassName.h"

#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "GlobalConfig/Gui/OvSettingsEditGate.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/Gui/RPaletteActionEdit.h"
#include "Common/OvAccess.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
const QMetaObject *&CfgEditActionLastToolClass()
{
    static const QMetaObject *last = &TRouterTool::staticMetaObject;
    return last;
}

QString CfgEditActionFriendlyName(TAbstractTool *Tool)
{
    return Tool ? ShownCfgClassName(Tool->FriendlyName()) : QString();
}
} // namespace

TFormCfgEditAction::TFormCfgEditAction(QWidget *AOwner)
    : TFormEditActionBase(AOwner)
{
    setWindowTitle(tr("Werkzeugbeschreibung"));
    setProperty("HelpContext", 386);
    setSizeGripEnabled(true);
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    if (!layout) {
        layout = new QVBoxLayout;
        setLayout(layout);
    }
    FFrPaletteActionEdit = new TFrPaletteActionEdit(this);
    FFrPaletteActionEdit->setObjectName(QStringLiteral("FrPaletteActionEdit"));
    if (GlbCfgPathes())
        FFrPaletteActionEdit->SetDefaultBmpFolder(GlbCfgPathes()->FullWkzBmpDir());
    layout->insertWidget(0, FFrPaletteActionEdit);
    // Told by the configuration window when its changes cannot be saved.
    layout->insertWidget(0, new TCfgWriteRefusalNotice(this));
    FPnlToolClass = new QWidget(this);
    auto *classLayout = new QHBoxLayout(FPnlToolClass);
    classLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Wer&kzeugart:"), FPnlToolClass);
    FEditToolClass = new QComboBox(FPnlToolClass);
    FEditToolClass->setObjectName(QStringLiteral("EditToolCLass"));
    label->setBuddy(FEditToolClass);
    classLayout->addWidget(label);
    classLayout->addWidget(FEditToolClass, 1);
    layout->insertWidget(2, FPnlToolClass);
    FPnlContainer = new QWidget;
    FPnlContainer->setObjectName(QStringLiteral("PnlContainer"));
    auto *containerLayout = new QVBoxLayout(FPnlContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // A tool frame taller than the screen scrolls; the buttons below stay in view.
    FScroll = NewFrameScrollArea(FPnlContainer, this);
    layout->insertWidget(3, FScroll, 1);
    // The frame takes the height the dialog has to spare, not a spacer beside it.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    // Only a choice the user made changes the kind.
    connect(FEditToolClass, &QComboBox::activated, this, [this](int Index) {
        if (Index != FStoredToolClassIndex || FactoryAt(Index) != nullptr)
            ChangeToolClass(Index);
    });
    Run = [](QDialog *Dialog) { return Dialog->exec(); };
    ShowInputRefusal = [this](const QString &Text) { QMessageBox::warning(this, windowTitle(), Text); };
}

void TFormCfgEditAction::accept()
{
    // Locked since the dialog opened (the level dropped, the control went): nothing is
    // taken, and the dialog says why (Cancel still leaves).
    if (const QString refusal = TSettingsEditGate::RefusalOf(TEditSubject::MachineConfiguration);
        !refusal.isEmpty()) {
        if (ShowInputRefusal)
            ShowInputRefusal(tr("Die Änderungen wurden nicht übernommen. %1").arg(refusal));
        return;
    }
    // OK takes every value typed or says which one it cannot take, and why.
    if (TFrCfgFacet::TakesAllInput(FEditFrame, ShowInputRefusal))
        TFormEditActionBase::accept();
}

TFormCfgEditAction::~TFormCfgEditAction()
{
    FreeEditFrame();
}

TCfgBaseToolAction *TFormCfgEditAction::ToolAction() const
{
    return qobject_cast<TCfgBaseToolAction *>(EditAction());
}

const QMetaObject *TFormCfgEditAction::LastToolClass()
{
    return CfgEditActionLastToolClass();
}

void TFormCfgEditAction::SetLastToolClass(const QMetaObject *Value)
{
    CfgEditActionLastToolClass() = Value;
}

TToolFactory *TFormCfgEditAction::FactoryAt(int Index) const
{
    if (Index < 0 || Index >= FEditToolClass->count())
        return nullptr;
    return static_cast<TToolFactory *>(FEditToolClass->itemData(Index).value<void *>());
}

void TFormCfgEditAction::RequestConfigModeChange(bool NewMode)
{
    ChangeConfigMode(NewMode);
}

void TFormCfgEditAction::ChangeConfigMode(bool NewMode)
{
    FConfigMode = NewMode;
    if (FEditFrame)
        FEditFrame->ChangeConfigMode(NewMode);
}

void TFormCfgEditAction::FreeEditFrame()
{
    if (!FEditFrame)
        return;
    FEditFrame->SetData(nullptr);
    FEditFrame->hide();
    FEditFrame->deleteLater();
    FEditFrame = nullptr;
}

void TFormCfgEditAction::LoadData()
{
    TCfgBaseToolAction *action = ToolAction();
    EK_ASSERT(action != nullptr);
    FFrPaletteActionEdit->LoadData();
    FIsNewTool = action->Tool() == nullptr;
    FEditToolClass->clear();
    for (int i = 0; i < ToolFactoryList().Count(); ++i) {
        TToolFactory *factory = ToolFactoryList().Factory(i);
        FEditToolClass->addItem(ShownCfgClassName(factory->FriendlyName()), QVariant::fromValue(static_cast<void *>(factory)));
    }
    if (FIsNewTool) {
        const QMetaObject *last = LastToolClass();
        for (int i = 0; i < FEditToolClass->count(); ++i)
            if (&FactoryAt(i)->AbstractToolClass() == last) {
                FEditToolClass->setCurrentIndex(i);
                ChangeToolClass(i);
                break;
            }
        // New tools show all their fields.
        ChangeConfigMode(true);
    } else {
        for (int i = FEditToolClass->count() - 1; i >= 0; --i)
            if (!FactoryAt(i)->IsCompatibleTo(action->Tool()))
                FEditToolClass->removeItem(i);
    }
    UpdateToolFrame();
    TakeSnapshot();
    ShowCaptionFallback();
    if (QPushButton *ok = DialogButtons()->button(QDialogButtonBox::Ok))
        ok->setVisible(Access().AccessLevel() < 4);
}

void TFormCfgEditAction::ChangeToolClass(int Index)
{
    TCfgBaseToolAction *action = ToolAction();
    EK_ASSERT(action != nullptr);
    TToolFactory *factory = FactoryAt(Index);
    if (!factory)
        return;
    std::unique_ptr<TAbstractTool> tool(qobject_cast<TAbstractTool *>(factory->CreateComponent(nullptr)));
    if (!tool)
        return;
    if (action->Tool() && factory->IsCompatibleTo(action->Tool()))
        factory->TakeDataFrom(action->Tool(), tool.get());
    const QMetaObject *kind = tool->metaObject();
    if (FEditFrame) {
        FEditFrame->SetData(nullptr);
        FEditFrame->ClearData();
    }
    ChangeTool(std::move(tool));
    UpdateToolFrame();
    SetLastToolClass(kind);
}

void TFormCfgEditAction::ChangeTool(std::unique_ptr<TAbstractTool> Tool)
{
    TCfgBaseToolAction *action = ToolAction();
    if (Tool.get() == action->Tool())
        return;
    // The initial tool stays alive while other kinds are tried: Cancel gives it back.
    if (FSaveTool && action->Tool() == FSaveTool)
        FDetachedTool = action->RemoveTool();
    action->SetTool(std::move(Tool));
}

void TFormCfgEditAction::UpdateToolFrame()
{
    TCfgBaseToolAction *action = ToolAction();
    TAbstractTool *tool = action ? action->Tool() : nullptr;
    FEditToolClass->setEnabled(FEditToolClass->count() > 0 && (!tool || !tool->IsHosted()));
    auto *toolIntf = static_cast<IInterface *>(tool);
    if (FEditFrame && tool && FEditFrame->Data() == toolIntf) {
        FEditToolClass->setCurrentIndex(FEditToolClass->findText(CfgEditActionFriendlyName(tool)));
        FEditFrame->LoadData();
        return;
    }
    if (FEditFrame)
        FEditFrame->SetData(nullptr);
    if (!tool) {
        FreeEditFrame();
        FEditToolClass->setCurrentIndex(-1);
        return;
    }
    const TEditFrameClass frameClass = EditFrameClassList().FindEditFrameClass(toolIntf);
    if (!frameClass)
        throw Exception(QString::fromLatin1(tool->metaObject()->className()) + QStringLiteral(": kein Editor registriert"));
    if (FEditFrame && FEditFrame->metaObject() != frameClass)
        FreeEditFrame();
    if (!FEditFrame) {
        FEditFrame = CreateEditFrame(frameClass, FPnlContainer);
        FEditFrame->InitFrame();
        FEditFrame->ChangeConfigMode(FConfigMode);
        FPnlContainer->layout()->addWidget(FEditFrame);
        FEditFrame->OnFrameAdjust = [this](TFrEditBaseFrame *Sender, int Width, int Height) {
            FrameAdjust(Sender, Width, Height);
        };
        FEditFrame->show();
    }
    FEditFrame->SetData(toolIntf);
    FEditFrame->LoadData();
    FrameAdjust(FEditFrame, FEditFrame->width(), FEditFrame->height());
    FEditToolClass->setCurrentIndex(FEditToolClass->findText(CfgEditActionFriendlyName(tool)));
    setWindowTitle(QStringLiteral("%1 [ %2 ]").arg(tool->GetDescription(), CfgEditActionFriendlyName(tool)));
}

void TFormCfgEditAction::FrameAdjust(TFrEditBaseFrame *Sender, int NewWidth, int NewHeight)
{
    Q_UNUSED(Sender);
    // The frame scrolls: the dialog makes room for the size the frame asks for (a size
    // it reports before it was laid out is only a wish), but never beyond the screen.
    const QSize frameHint = FEditFrame ? FEditFrame->sizeHint().expandedTo(FEditFrame->minimumSizeHint()) : QSize();
    const QSize room = ScreenRoomFor(this);
    layout()->activate();
    if (NewWidth > 0)
        setMinimumWidth(std::min(std::max({ FFrPaletteActionEdit->minimumSizeHint().width(),
                                            DialogButtons()->minimumSizeHint().width(), NewWidth, frameHint.width() }),
                                 room.width()));
    if (NewHeight > 0) {
        const int around = std::max(0, sizeHint().height() - FScroll->sizeHint().height());
        resize(FitToScreen(this, QSize(std::max(width(), minimumWidth()),
                                       std::max(NewHeight, frameHint.height()) + around + 2)));
    }
    KeepOnScreen(this);
}

void TFormCfgEditAction::ShowCaptionFallback()
{
    // An entry without a caption of its own shows its tool's identifier on its button:
    // the caption edit shows it too, greyed, without making it the entry's caption.
    TCfgBaseToolAction *action = ToolAction();
    FFrPaletteActionEdit->EditCaption()->setPlaceholderText(
        action && action->Tool() ? action->Tool()->GetIdentifier() : QString());
}

void TFormCfgEditAction::TakeSnapshot()
{
    TCfgBaseToolAction *action = ToolAction();
    if (action && action->Tool()) {
        FSnapshot.Take(static_cast<IInterface *>(action->Tool()));
        FStoredToolClassIndex = FEditToolClass->currentIndex();
    } else {
        FSnapshot.Clear();
        FStoredToolClassIndex = -1;
    }
}

void TFormCfgEditAction::SaveData()
{
    EK_ASSERT(ToolAction() != nullptr);
    FFrPaletteActionEdit->SaveData();
    FIsNewTool = false;
    if (FEditFrame)
        FEditFrame->SaveData();
    TakeSnapshot();
}

void TFormCfgEditAction::RestoreData()
{
    TCfgBaseToolAction *action = ToolAction();
    EK_ASSERT(action != nullptr);
    FFrPaletteActionEdit->RestoreData();
    if (FIsNewTool) {
        if (FEditFrame)
            FEditFrame->SetData(nullptr);
        action->SetTool(nullptr);
        UpdateToolFrame();
        return;
    }
    if (FEditToolClass->currentIndex() != FStoredToolClassIndex)
        ChangeToolClass(FStoredToolClassIndex);
    if (FSnapshot.Taken() && action->Tool() && FStoredToolClassIndex >= 0)
        FSnapshot.Restore();
    if (FEditFrame) {
        if (action->Tool())
            FEditFrame->LoadData();
        else
            FEditFrame->ClearData();
    }
}

void TFormCfgEditAction::AssignEditAction(QAction *Action)
{
    TFormEditActionBase::AssignEditAction(Action);
    FFrPaletteActionEdit->SetEditAction(qobject_cast<TEditableAction *>(Action));
    if (auto *action = ToolAction(); action && !action->Tool() && FEditFrame)
        FEditFrame->SetData(nullptr);
}

void TFormCfgEditAction::EditActionChanged()
{
    TFormEditActionBase::EditActionChanged();
    if (FFrPaletteActionEdit->EditAction())
        FFrPaletteActionEdit->ClearData();
    FEditToolClass->setCurrentIndex(-1);
    FIsNewTool = false;
    FreeEditFrame();
}

bool TFormCfgEditAction::ExecuteEdit()
{
    TCfgBaseToolAction *action = ToolAction();
    EK_ASSERT(action != nullptr);
    FSaveTool = action->Tool();
    bool confirmed = false;
    auto *editable = Supports<IEditable>(static_cast<IInterface *>(FSaveTool));
    if (editable)
        editable->BeginEdit();
    try {
        // Showing the dialog loads the entry.
        confirmed = Run(this) == QDialog::Accepted;
        if (confirmed)
            SaveData();
        else
            RestoreData();
    } catch (...) {
        if (editable)
            editable->EndEdit();
        throw;
    }
    if (editable)
        editable->EndEdit();
    if (action->Tool() != FSaveTool && FSaveTool) {
        if (confirmed)
            FDetachedTool.reset(); // the kind change stands: the initial tool goes
        else if (FDetachedTool) {
            if (FEditFrame)
                FEditFrame->SetData(nullptr);
            action->SetTool(std::move(FDetachedTool)); // frees the replacement
        }
    }
    FDetachedTool.reset();
    FSaveTool = nullptr;
    return confirmed;
}

void RegisterCfgEditActionForm()
{
    RegisterEditActionForm(
        QStringLiteral("TFormCfgEditAction"), [](QWidget *Parent) { return new TFormCfgEditAction(Parent); },
        QString::fromLatin1(TCfgBaseToolAction::staticMetaObject.className()));
}

void UnregisterCfgEditActionForm()
{
    UnregisterEditActionForm(QStringLiteral("TFormCfgEditAction"),
                             QString::fromLatin1(TCfgBaseToolAction::staticMetaObject.className()));
}
