/*
 * Edits a machine's caption and the file, offsets and rotation of its background picture, beside a
 * drawing of that picture. DataChanged fetches the picture from the machine and hands it to both
 * the edits and the drawing; LoadData fills the edits from it. An edit writes its value when it is
 * left, and SaveData writes them all through the same two methods.
 */
#include "MachineConfig/Editor/Gui/RCfgMachine.h"

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TFrCfgMachine::TFrCfgMachine(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QFormLayout;
    FEdtCaption = new QLineEdit(this);
    FEdtCaption->setObjectName(QStringLiteral("EditCaption"));
    top->addRow(tr("Bezeichnung:"), FEdtCaption);
    layout->addLayout(top);
    auto *body = new QHBoxLayout;
    auto *picture = new QGroupBox(tr("Grafik"), this);
    auto *form = new QFormLayout(picture);
    // The position in these arrays is also the index into FEdtImage and the argument of
    // WriteImage: 0 file, 1 offset X, 2 offset Y, 3 rotation. Change the order in all places
    // together.
    const char *names[4] = { "ImageFileName", "ImageOffsetX", "ImageOffsetY", "ImageRotation" };
    const char *labels[4] = { QT_TR_NOOP("Datei:"), QT_TR_NOOP("Offset X:"), QT_TR_NOOP("Offset Y:"),
                              QT_TR_NOOP("Drehung:") };
    for (int i = 0; i < 4; ++i) {
        FEdtImage[i] = new QLineEdit(picture);
        FEdtImage[i]->setObjectName(QString::fromLatin1(names[i]));
        form->addRow(tr(labels[i]), FEdtImage[i]);
        // i is captured by value, as the loop variable is gone when the signal comes.
        connect(FEdtImage[i], &QLineEdit::editingFinished, this, [this, i] { WriteImage(i); });
    }
    body->addWidget(picture);
    FDrawing = new TFrCfgDrawing(this);
    FDrawing->setObjectName(QStringLiteral("FrCfgDrawing1"));
    body->addWidget(FDrawing, 1);
    layout->addLayout(body, 1);
    connect(FEdtCaption, &QLineEdit::editingFinished, this, &TFrCfgMachine::WriteCaption);
}

void TFrCfgMachine::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    // Detached first, so that the drawing does not keep the old picture when the new data is no
    // machine.
    FDrawing->SetData(nullptr);
    auto *machine = dynamic_cast<TAbstractMachine *>(Data());
    // Edits and drawing use two interfaces of the same picture object. FImageData stays null
    // without a machine, which disables the picture edits and makes WriteImage do nothing.
    FImageData = machine ? static_cast<IImageData *>(machine->BackImage()) : nullptr;
    if (machine)
        FDrawing->SetData(static_cast<IImageKontur *>(machine->BackImage()));
}

void TFrCfgMachine::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    // Levels 0 to 3 may edit; from 4 on the edits are locked.
    const bool canEdit = AccessLevel() < 4;
    FEdtCaption->setEnabled(canEdit && Supports<IEditCaption>(Data()));
    for (QLineEdit *edit : FEdtImage)
        edit->setEnabled(canEdit && FImageData);
}

void TFrCfgMachine::ClearData()
{
    TFrEditBaseFrame::ClearData();
    FEdtCaption->clear();
    for (QLineEdit *edit : FEdtImage)
        edit->clear();
}

void TFrCfgMachine::LoadData()
{
    TFrEditBaseFrame::LoadData();
    if (auto *caption = Supports<IEditCaption>(Data()))
        FEdtCaption->setText(caption->GetEditCaption());
    if (FImageData) {
        FEdtImage[0]->setText(FImageData->GetImageFileName());
        const double values[3] = { FImageData->GetImageOffsetX(), FImageData->GetImageOffsetY(),
                                   FImageData->GetImageRotation() };
        // Shifted by one because edit 0 holds the file name.
        for (int i = 0; i < 3; ++i)
            FEdtImage[i + 1]->setText(FormatDisplayFloat(values[i], QStringLiteral("####0.000")));
    }
}

// Also catches text in an edit that still has the focus and has not reported editingFinished.
void TFrCfgMachine::SaveData()
{
    TFrEditBaseFrame::SaveData();
    WriteCaption();
    for (int i = 0; i < 4; ++i)
        WriteImage(i);
}

void TFrCfgMachine::WriteCaption()
{
    auto *caption = Supports<IEditCaption>(Data());
    // Compared first, so that leaving the edit unchanged does not call the setter.
    if (caption && caption->GetEditCaption() != FEdtCaption->text())
        caption->SetEditCaption(FEdtCaption->text());
}

void TFrCfgMachine::WriteImage(int Index)
{
    if (!FImageData)
        return;
    if (Index == 0) {
        if (FImageData->GetImageFileName() != FEdtImage[0]->text())
            FImageData->SetImageFileName(FEdtImage[0]->text());
        return;
    }
    bool ok = false;
    // Reads by the default locale: with a German one, "12,5" gives 12.5. Empty text fails too, and
    // the picture keeps its value.
    const double value = QLocale().toDouble(FEdtImage[Index]->text(), &ok);
    if (!ok)
        return; // not a number of the user's locale: nothing is written
    if (Index == 1)
        FImageData->SetImageOffsetX(value);
    else if (Index == 2)
        FImageData->SetImageOffsetY(value);
    else
        FImageData->SetImageRotation(value);
}
