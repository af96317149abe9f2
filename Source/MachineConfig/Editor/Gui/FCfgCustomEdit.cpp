#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Types/OvCfgShownClassName.h"

#include "MachineConfig/Editor/Gui/OvCfgDialogFit.h"
#include "MachineConfig/Editor/Gui/OvCfgWriteRefusalNotice.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"

#include "GlobalConfig/Gui/OvSettingsEditGate.h"

#include "Common/OvAccess.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

TFormCfgCustomEdit::TFormCfgCustomEdit(QWidget *AOwner)
    : QDialog(AOwner)
    , FConfigModeManager(std::make_unique<TConfigModeManager>(this))
{
    setWindowTitle(QStringLiteral("FormCfgCustomData"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Told by the configuration window when its changes cannot be saved.
    layout->addWidget(new TCfgWriteRefusalNotice(this));
    FPnlMain = new QWidget(this);
    FPnlMain->setObjectName(QStringLiteral("PnlMain"));
    auto *mainLayout = new QVBoxLayout(FPnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    FPnlContainer = new QWidget;
    FPnlContainer->setObjectName(QStringLiteral("PnlContainer"));
    auto *containerLayout = new QVBoxLayout(FPnlContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // A frame taller than the screen scrolls; the buttons below stay in view.
    FScroll = NewFrameScrollArea(FPnlContainer, FPnlMain);
    mainLayout->addWidget(FScroll, 1);
    layout->addWidget(FPnlMain, 1);
    FDialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FDialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    FDialogButtons->button(QDialogButtonBox::Cancel)->setText(tr("Abbruch"));
    FDialogButtons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    FDialogButtons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    // Enter moves to the next field: the default button is an invisible one that does so.
    FBtnEnterKey = new QPushButton(QStringLiteral(" "), this);
    FBtnEnterKey->setObjectName(QStringLiteral("BtnEnterKey"));
    FBtnEnterKey->setFocusPolicy(Qt::NoFocus);
    FBtnEnterKey->setFixedSize(0, 0);
    FBtnEnterKey->setDefault(true);
    connect(FBtnEnterKey, &QPushButton::clicked, this, [this] { focusNextChild(); });
    layout->addWidget(FBtnEnterKey);
    layout->addWidget(FDialogButtons);
    connect(FDialogButtons, &QDialogButtonBox::accepted, this, &TFormCfgCustomEdit::accept);
    ShowInputRefusal = [this](const QString &Text) { QMessageBox::warning(this, windowTitle(), Text); };
    connect(FDialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFormCfgCustomEdit::accept()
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
        QDialog::accept();
}

TFormCfgCustomEdit::~TFormCfgCustomEdit()
{
    FSnapshot.reset();
    SetData(nullptr);
}

QPushButton *TFormCfgCustomEdit::OkButton() const
{
    return FDialogButtons->button(QDialogButtonBox::Ok);
}

QPushButton *TFormCfgCustomEdit::CancelButton() const
{
    return FDialogButtons->button(QDialogButtonBox::Cancel);
}

bool TFormCfgCustomEdit::EditData(IInterface *DataIntf)
{
    return DataIntf ? ExecuteEdit(DataIntf) : false;
}

bool TFormCfgCustomEdit::ExecuteEdit(IInterface *DataIntf)
{
    if (!Supports<IEditClassName>(DataIntf))
        return false;
    auto *editable = Supports<IEditable>(DataIntf);
    if (editable)
        editable->BeginEdit();
    int result = QDialog::Rejected;
    try {
        SetData(DataIntf);
        result = exec();
        if (result == QDialog::Accepted)
            ConfirmChanges();
        else
            RevertChanges();
    } catch (...) {
        SetData(nullptr);
        if (editable)
            editable->EndEdit();
        throw;
    }
    SetData(nullptr);
    if (editable)
        editable->EndEdit();
    return result == QDialog::Accepted;
}

void TFormCfgCustomEdit::SetData(IInterface *Value)
{
    if (Value != FData) {
        FDataLoaded = false;
        FData = Value;
        if (FData)
            GetToolEditFrame();
        else {
            if (FEditFrame) {
                FEditFrame->SetData(nullptr);
                FEditFrame->hide();
                FEditFrame->setParent(nullptr);
                FEditFrame->deleteLater();
                FEditFrame = nullptr;
            }
            FSnapshot.reset();
        }
    }
    if (FData) {
        auto *caption = Supports<IEditCaption>(FData);
        auto *friendly = Supports<IFriendlyClassName>(FData);
        setWindowTitle(QStringLiteral("%1 [ %2 ]")
                           .arg(caption ? caption->GetEditCaption() : QString(),
                                friendly ? ShownCfgClassName(friendly->GetFriendlyClassName()) : QString()));
    }
}

void TFormCfgCustomEdit::GetToolEditFrame()
{
    EK_ASSERT_MSG(FData != nullptr, QStringLiteral("TTFormCfgCustomEdit.GetToolEditFrame: Data parameter nil!"));
    const TEditFrameClass frameClass = EditFrameClassList().FindEditFrameClass(FData);
    EK_ASSERT_MSG(frameClass != nullptr,
                  QStringLiteral("TTFormCfgCustomEdit.GetToolEditFrame: No FrameClass registered for given class!"));
    if (FEditFrame && FEditFrame->metaObject() != frameClass) {
        FEditFrame->SetData(nullptr);
        FEditFrame->hide();
        FEditFrame->setParent(nullptr);
        FEditFrame->deleteLater();
        FEditFrame = nullptr;
    }
    if (!FEditFrame) {
        FEditFrame = CreateEditFrame(frameClass, FPnlContainer);
        FEditFrame->InitFrame();
        FPnlContainer->layout()->addWidget(FEditFrame);
        const QSize frameSize = FEditFrame->sizeHint().expandedTo(FEditFrame->minimumSize());
        resize(FitToScreen(this, QSize(std::max(frameSize.width(), FDialogButtons->sizeHint().width()),
                                       frameSize.height() + FDialogButtons->sizeHint().height())));
        FEditFrame->OnFrameAdjust = [this](TFrEditBaseFrame *Sender, int W, int H) { FrameAdjust(Sender, W, H); };
    }
    FEditFrame->SetData(FData);
}

void TFormCfgCustomEdit::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (!FDataLoaded && FData)
        LoadAndSnapshot();
}

void TFormCfgCustomEdit::LoadAndSnapshot()
{
    if (FEditFrame)
        FEditFrame->LoadData();
    FSnapshot = std::make_unique<TConfigEditSnapshot>();
    FSnapshot->Take(FData);
    if (FEditFrame)
        FrameAdjust(FEditFrame, FEditFrame->width(), FEditFrame->height());
    OkButton()->setVisible(Access().AccessLevel() < 4);
    FDataLoaded = true;
}

void TFormCfgCustomEdit::ConfirmChanges()
{
    if (FEditFrame)
        FEditFrame->SaveData();
    if (FSnapshot)
        FSnapshot->Take(FData);
}

void TFormCfgCustomEdit::RevertChanges()
{
    if (FSnapshot) {
        IInterface *object = FData;
        std::unique_ptr<TConfigEditSnapshot> snapshot = std::move(FSnapshot);
        // The frame goes before the object's inner structure is replaced.
        SetData(nullptr);
        try {
            snapshot->Restore();
        } catch (...) {
            SetData(object);
            throw;
        }
        SetData(object);
    }
    if (FEditFrame) {
        if (FData)
            FEditFrame->LoadData();
        else
            FEditFrame->ClearData();
    }
}

void TFormCfgCustomEdit::FrameAdjust(TFrEditBaseFrame *Sender, int NewWidth, int NewHeight)
{
    if (Sender != FEditFrame)
        return;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The dialog grows around the frame: never smaller than the frame asks to be (a size
    // the frame reports before it was laid out is only a wish), and never beyond the
    // screen, where the frame scrolls instead.
    const QSize frameHint = FEditFrame->sizeHint().expandedTo(FEditFrame->minimumSizeHint());
    const QSize frameSize = QSize(NewWidth > 0 ? NewWidth : FEditFrame->width(),
                                  NewHeight > 0 ? NewHeight : FEditFrame->height())
                                .expandedTo(frameHint);
    layout()->activate();
    // What the dialog adds around the scrolled frame: margins and the buttons.
    const int extraWidth = std::max(0, sizeHint().width() - FScroll->sizeHint().width());
    const int extraHeight = std::max(0, sizeHint().height() - FScroll->sizeHint().height());
    const QSize room = ScreenRoomFor(this);
    const QSize wanted(std::max(frameSize.width() + extraWidth, FDialogButtons->sizeHint().width()),
                       frameSize.height() + extraHeight);
    // A frame that scrolls needs the room of the scroll bar beside it.
    const int scrollBar = wanted.height() > room.height() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // A shown dialog only grows: a page that asks for less room leaves the size the
    // user sees (or gave it).
    const QSize shown = isVisible() ? size() : QSize();
    resize(FitToScreen(this, QSize(wanted.width() + scrollBar, wanted.height()).expandedTo(shown)));
    const int frameMinimumWidth = std::max(FEditFrame->minimumWidth(), FEditFrame->minimumSizeHint().width());
    const int frameMinimumHeight = std::max(FEditFrame->minimumHeight(), FEditFrame->minimumSizeHint().height());
    setMinimumWidth(std::min(std::max(FDialogButtons->minimumSizeHint().width(),
                                      std::max(frameMinimumWidth, 0) + extraWidth + scrollBar),
                             room.width()));
    if (FEditFrame->maximumWidth() < QWIDGETSIZE_MAX)
        setMaximumWidth(std::max(FEditFrame->maximumWidth() + extraWidth + scrollBar, minimumWidth()));
    setMinimumHeight(std::min(std::max(frameMinimumHeight, 0) + extraHeight, room.height()));
    if (FEditFrame->maximumHeight() < QWIDGETSIZE_MAX)
        setMaximumHeight(std::max(FEditFrame->maximumHeight() + extraHeight, minimumHeight()));
    KeepOnScreen(this);
}

void TFormCfgCustomEdit::RequestConfigModeChange(bool NewMode)
{
    FConfigModeManager->RequestConfigModeChange(NewMode);
}

void TFormCfgCustomEdit::ChangeConfigMode(bool NewMode)
{
    FConfigModeManager->ChangeConfigMode(NewMode);
}

bool EditConfigData(IInterface *Data)
{
    if (!Data)
        return false;
    TFormCfgCustomEdit dialog;
    return dialog.EditData(Data);
}

bool HasEditFrame(IInterface *Data)
{
    return Supports<IEditClassName>(Data) && EditFrameClassList().FindEditFrameClass(Data) != nullptr;
}
