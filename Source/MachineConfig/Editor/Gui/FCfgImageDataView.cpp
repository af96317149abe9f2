#include "MachineConfig/Editor/Gui/FCfgImageDataView.h"
#include "MachineConfig/Types/OvCfgShownClassName.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"

#include "Common/EkCommon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormCfgImageDataView::TFormCfgImageDataView(QWidget *AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FormCfgImageDataView"));
    setWindowTitle(tr("Visualisierung"));
    auto *layout = new QVBoxLayout(this);
    auto *general = new QWidget(this);
    general->setObjectName(QStringLiteral("pnlAllgemein"));
    auto *generalLayout = new QVBoxLayout(general);
    auto *caption = new QLabel(tr("Visualisierung"), general);
    caption->setObjectName(QStringLiteral("lblFrameCaption"));
    generalLayout->addWidget(caption);
    FPnlImageData = new QWidget(general);
    FPnlImageData->setObjectName(QStringLiteral("pnlImageData"));
    new QVBoxLayout(FPnlImageData);
    FPnlImageData->layout()->setContentsMargins(0, 0, 0, 0);
    generalLayout->addWidget(FPnlImageData);
    layout->addWidget(general);
    FDrawing = new TFrCfgDrawing(this);
    FDrawing->setObjectName(QStringLiteral("FrCfgDrawing1"));
    FDrawing->setMinimumHeight(200);
    layout->addWidget(FDrawing, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbruch"));
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Execute = [this] { return exec(); };
}

TFormCfgImageDataView::~TFormCfgImageDataView()
{
    SetData(nullptr);
}

void TFormCfgImageDataView::SetData(IInterface *Value)
{
    if (Value == FData)
        return;
    if (FEditFrame) {
        FEditFrame->SetData(nullptr);
        delete FEditFrame;
        FEditFrame = nullptr;
    }
    FData = Value;
    FDrawing->SetData(Value);
    if (!Value)
        return;
    if (Supports<IImageDataList>(Value))
        FEditFrame = new TFrCfgImageDataList(FPnlImageData);
    else {
        EK_ASSERT(Supports<IImageData>(Value));
        FEditFrame = new TFrCfgFacet(*FindCfgFacet(QStringLiteral("ImageData")), FPnlImageData);
    }
    FPnlImageData->layout()->addWidget(FEditFrame);
    FEditFrame->InitFrame();
    FEditFrame->SetData(Value);
    FEditFrame->LoadData();
    auto *caption = Supports<IEditCaption>(Value);
    auto *friendly = Supports<IFriendlyClassName>(Value);
    setWindowTitle(QStringLiteral("%1 [ %2 ]")
                       .arg(caption ? caption->GetEditCaption() : QString(),
                            friendly ? ShownCfgClassName(friendly->GetFriendlyClassName()) : QString()));
}

void TFormCfgImageDataView::TakePictures()
{
    FPictures.clear();
    const auto take = [this](IImageData *Picture) {
        FPictures.push_back({ Picture->GetImageFileName(), Picture->GetImageOffsetX(), Picture->GetImageOffsetY(),
                              Picture->GetImageRotation() });
    };
    if (auto *list = Supports<IImageDataList>(FData)) {
        for (int i = 0; i < list->GetImageDataCount(); ++i)
            take(list->GetImageData(i));
    } else if (auto *picture = Supports<IImageData>(FData))
        take(picture);
}

void TFormCfgImageDataView::RestorePictures()
{
    const auto put = [](IImageData *Picture, const TPicture &Was) {
        Picture->SetImageFileName(Was.FileName);
        Picture->SetImageOffsetX(Was.OffsetX);
        Picture->SetImageOffsetY(Was.OffsetY);
        Picture->SetImageRotation(Was.Rotation);
    };
    auto *list = Supports<IImageDataList>(FData);
    auto *structure = Supports<IChangeableSubStructure>(FData);
    if (list && structure) {
        // Rows added or deleted in the dialog: the list is built again as it was.
        structure->ClearSubItems();
        for (const TPicture &was : FPictures)
            put(list->AddImageData(), was);
    } else if (auto *picture = Supports<IImageData>(FData); picture && !FPictures.empty())
        put(picture, FPictures.front());
}

bool TFormCfgImageDataView::EditData(IInterface *DataIntf)
{
    EK_ASSERT_MSG(DataIntf != nullptr, QStringLiteral("TTFormCfgFrameEdit.EditData: DataIntf parameter nil!"));
    SetData(DataIntf);
    TakePictures();
    bool ok = false;
    try {
        ok = Execute() == QDialog::Accepted;
        if (ok)
            FEditFrame->SaveData();
        else {
            FEditFrame->SetData(nullptr); // the rows go with the pictures they show
            RestorePictures();
        }
    } catch (...) {
        SetData(nullptr);
        throw;
    }
    SetData(nullptr);
    return ok;
}

void InstallImageDataView(bool Install)
{
    if (!Install) {
        TFrEditBaseFrame::ShowImageDataHook() = nullptr;
        return;
    }
    TFrEditBaseFrame::ShowImageDataHook() = [](IInterface *Data) {
        TFormCfgImageDataView view;
        return view.EditData(Data);
    };
}
