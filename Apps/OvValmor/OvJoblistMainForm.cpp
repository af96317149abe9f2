#include "OvJoblistMainForm.h"

#include "OvControlLinkModules.h"

#include "Common/EkGlobalUtilities.h"
#include "Editor/DOrvanoEditor.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/Gui/OvBarcodeModules.h"
#include "Joblist/Gui/OvJoblistLoaderSlots.h"
#include "Joblist/Gui/OvLaserModules.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "MachineSpecific/Gui/FormManualHook.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

std::function<void(const std::shared_ptr<IZelvDoc> &)> JoblistEditDocument;

namespace
{
TJoblistFormSources MainFormSources()
{
    // The axis rows show the configuration's axes in its order (and, without a control,
    // its axes).
    if (dmAxisData && MachineHandler().Machine()) {
        dmAxisData->SetMachine(MachineHandler().Machine());
        dmAxisData->ReloadData();
    }
    // What a double click on a document of the job-list drawing opens it in.
    if (dmJoblistModule) {
        dmJoblistModule->Controller().OnEditDocument = JoblistEditDocument;
        // What the editor saves is what the job list machines next.
        if (TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance())
            QObject::connect(editor, &TdmOrvanoEditor::DocumentSaved, dmJoblistModule,
                &TdmJoblistModule::DocumentFileSaved, Qt::UniqueConnection);
        // A job list kept when the program was last ended without asking (a termination
        // signal) is opened again, once the main form is shown, and the operator told.
        const TGlbCfgPathes *pathes = GlbCfgPathes();
        const QString folder = pathes ? pathes->FullLdfDir() : UserDocumentsDir();
        QTimer::singleShot(0, dmJoblistModule, [folder] {
            if (dmJoblistModule) {
                dmJoblistModule->TellCutRuns(folder);
                dmJoblistModule->ReopenKept(folder);
            }
        });
    }
    TJoblistFormSources sources;
    sources.GlobalStore = dmGlobalStore;
    sources.Joblist = dmJoblistModule;
    sources.TableControl = dmTableControlModule;
    sources.MachineState = dmSinumerik;
    sources.AxisData = dmAxisData;
    if (dmLaserControlModule) {
        sources.LaserControl = &dmLaserControlModule->LaserControl();
        sources.ActLaserMode = dmLaserControlModule->ActLasermode;
        sources.ActLaserModeNoCaption = dmLaserControlModule->ActLaserModeNoCaption;
    }
    if (dmBarcodeModule) {
        sources.ActBarcode = dmBarcodeModule->ActBarcode;
        sources.ActEnterBarcode = dmBarcodeModule->ActEnterBarcode;
    }
    if (dmBarcodeHandlerModule)
        sources.Barcode = dmBarcodeHandlerModule->Handler();
    sources.ActAccessLevel = AccessLevelAction();
    sources.MayEndEditing = [] {
        TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance();
        return editor == nullptr || editor->CheckAllModified();
    };
    sources.KeepChangedWork = KeepChangedWork;
    sources.Panel = MmcFolders();
    if (const TGlbCfgPathes *pathes = GlbCfgPathes())
        sources.DocumentsFolder = pathes->FullLdfDir();
    if (const TGlbCfgSystem *system = GlbCfgSystem())
        sources.JoblistFileMask = system->JoblistFileMask();
    sources.BitmapFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Bitmaps"));
    return sources;
}

// The program ends with its main form. On a normal screen the form fills it when shown
// (the machine's front end is the one program the operator works in; its designed size
// is the size it takes back when no longer maximised); on the small operator panel the
// panel's fitting has made it the panel's size.
std::unique_ptr<QObject> MainForm(std::unique_ptr<TFormJoblistCommon> Form, bool OP15)
{
    Form->EndsProgram = true;
    if (!OP15)
        Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    return Form;
}
} // namespace

void KeepChangedWork()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    const QString folder = pathes ? pathes->FullLdfDir() : UserDocumentsDir();
    if (dmJoblistModule) {
        try {
            dmJoblistModule->NoteCutRuns(folder);
        } catch (const Exception &error) {
            std::fprintf(stderr, "OvValmor: the run cut short could not be noted: %s\n", qPrintable(error.Message()));
        }
        try {
            const QString kept = dmJoblistModule->KeepModified(folder);
            if (!kept.isEmpty())
                std::fprintf(stderr, "OvValmor: the changed job list was not saved; it is kept in %s\n", qPrintable(kept));
        } catch (const Exception &error) {
            std::fprintf(stderr, "OvValmor: the changed job list could not be kept: %s\n", qPrintable(error.Message()));
        }
    }
    if (TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance())
        for (const TdmOrvanoEditor::TKeptDocument &doc : editor->KeepModified(folder)) {
            const QString name = doc.Document.isEmpty() ? QStringLiteral("<unbenannt>") : doc.Document;
            if (doc.KeptIn.isEmpty())
                std::fprintf(stderr, "OvValmor: the changed document %s could not be kept: %s\n", qPrintable(name),
                             qPrintable(doc.Error));
            else
                std::fprintf(stderr, "OvValmor: the changed document %s was not saved; it is kept in %s\n",
                             qPrintable(name), qPrintable(doc.KeptIn));
        }
}

void RegisterJoblistMainForm(bool OP15)
{
    ClearLoaderSlot(TLoaderStep::JoblistForm);
    if (OP15)
        SetLoaderSlot(TLoaderStep::JoblistForm,
            TLoaderSlot { QStringLiteral("TFormJoblistValmorMMC"),
                [] {
                    return MainForm(
                        std::make_unique<TFormJoblistValmorMMC>(MainFormSources()), true);
                },
                nullptr });
    else
        SetLoaderSlot(TLoaderStep::JoblistForm,
            TLoaderSlot { QStringLiteral("TFormJoblistValmor"),
                [] {
                    return MainForm(std::make_unique<TFormJoblistValmor>(MainFormSources()), false);
                },
                nullptr });
}

void RegisterManualForm(bool OP15)
{
    ClearLoaderSlot(TLoaderStep::ManualForm);
    // The loader traces the step by the slot's name; the form's class carries the same.
    SetLoaderSlot(TLoaderStep::ManualForm,
        TLoaderSlot { OP15 ? QStringLiteral("TFormManualValmorMMC") : QStringLiteral("TFormManualValmor"),
            [OP15] {
                return std::unique_ptr<QObject>(CreateManualForm(OP15, dmSinumerik, dmAxisData, nullptr,
                    AccessLevelAction(), dmBarcodeModule ? dmBarcodeModule->ActBarcode : nullptr));
            },
            nullptr });
}
