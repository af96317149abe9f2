/*
 * Routes barcode input to the job list's handler. Scans from the input box and the serial reader
 * meet in the front module's HandleBarcode, which passes them to the handler owned by the
 * interpreter module. Two file-level pointers, set in the constructors and cleared in the
 * destructors, join the modules, so a missing partner makes a call answer false or do nothing. A
 * change of job list replaces the handler and then refreshes the front module's actions.
 */
#include "Joblist/Gui/OvBarcodeModules.h"

#include "Common/EkDrawnPicture.h"
#include "Common/EkSystemBeep.h"
#include "GlobalConfig/Gui/FShowPicture.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJoblistImpl.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QPainter>
#include <QtDebug>

namespace
{
TdmBarcodeModule *BarcodeModulesFront = nullptr;
TdmBarcodeHandlerModule *BarcodeModulesInterpreter = nullptr;

QString BarcodeModulesSettingsFile()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    return pathes ? QDir(pathes->FullConfDir()).filePath(QStringLiteral("Barcode.ini")) : QString();
}

// Looked up again for each call, because JoblistModuleChanged replaces the handler and a kept
// pointer would dangle.
TBarcodeHandler *BarcodeModulesHandler()
{
    return BarcodeModulesInterpreter ? BarcodeModulesInterpreter->Handler() : nullptr;
}

// The picture of the barcode command, drawn: bars of a code under a red scan line. A tool
// button of the command shows it instead of squeezing the caption.
QIcon BarcodePicture()
{
    return DrawnIcon(16, [](QPainter &p, QIcon::Mode Mode) {
        const bool off = Mode == QIcon::Disabled;
        p.fillRect(QRectF(1, 3, 14, 10), off ? QColor(235, 235, 235) : Qt::white);
        const QColor ink = off ? QColor(160, 160, 160) : Qt::black;
        double x = 2;
        // Each bar is followed by a gap of 0.6: the first starts at 2 and is 1 wide, so the second
        // starts at 3.6.
        for (const double w : { 1.0, 0.5, 1.5, 0.5, 1.0, 1.0, 0.5, 1.5, 0.5, 1.0 }) {
            p.fillRect(QRectF(x, 4, w, 8), ink);
            x += w + 0.6;
        }
        p.fillRect(QRectF(0.5, 7.5, 15, 1), off ? QColor(200, 160, 160) : QColor(230, 30, 30));
    });
}
} // namespace

TdmBarcodeModule *CurrentBarcodeModule()
{
    return BarcodeModulesFront;
}

TdmBarcodeModule::TdmBarcodeModule(QObject *Parent)
    : QObject(Parent)
    , AskBarcode([] { return QInputDialog::getText(nullptr, tr("Barcode eingeben"), tr("Barcode:")); })
{
    setObjectName(QStringLiteral("dmBarcode"));
    ActBarcode = new QAction(tr("Barcode"), this);
    ActBarcode->setCheckable(true);
    ActBarcode->setIcon(BarcodePicture());
    ActEnterBarcode = new QAction(tr("Barcode eingeben"), this);
    // A click has already flipped the check mark when this runs, so the new state comes from the
    // handler. UpdateActions then sets the mark by setChecked, which does not emit triggered and
    // so cannot loop back here.
    connect(ActBarcode, &QAction::triggered, this, [this] { SetActive(!Active()); });
    connect(ActEnterBarcode, &QAction::triggered, this, [this] {
        // A cancelled box returns an empty string, so cancelling and entering nothing both end
        // here without a scan.
        const QString text = AskBarcode ? AskBarcode() : QString();
        if (!text.isEmpty())
            HandleBarcode(text);
    });
    BarcodeModulesFront = this;
    UpdateActions();
}

TdmBarcodeModule::~TdmBarcodeModule()
{
    // The comparison keeps the pointer of a front module created later when an older one is
    // destroyed.
    if (BarcodeModulesFront == this)
        BarcodeModulesFront = nullptr;
}

bool TdmBarcodeModule::Active() const
{
    const TBarcodeHandler *handler = BarcodeModulesHandler();
    return handler && handler->Active();
}

void TdmBarcodeModule::SetActive(bool Value)
{
    if (TBarcodeHandler *handler = BarcodeModulesHandler())
        handler->SetActive(Value);
    // Refreshed even without a handler, so that the check mark shows the state reached and not the
    // one asked for.
    UpdateActions();
}

bool TdmBarcodeModule::HandleBarcode(const QString &Text)
{
    TBarcodeHandler *handler = BarcodeModulesHandler();
    return handler && handler->HandleBarcode(Text);
}

bool TdmBarcodeModule::PlaceFile(const QString &FileName)
{
    TBarcodeHandler *handler = BarcodeModulesHandler();
    return handler && handler->PlaceFile(FileName);
}

void TdmBarcodeModule::UpdateActions()
{
    ActBarcode->setEnabled(BarcodeModulesHandler() != nullptr);
    ActBarcode->setChecked(Active());
    // Typing a scan needs input switched on, while the switch itself needs just a handler.
    ActEnterBarcode->setEnabled(Active());
}

TdmBarcodeSerialModule::TdmBarcodeSerialModule(QObject *Parent)
    : QObject(Parent)
{
    setObjectName(QStringLiteral("DMBarcodeSerial"));
    // Scans that arrive while input is off are dropped.
    FSerial = std::make_unique<TBarcodeSerial>([](const QString &Line) {
        // The front module is looked up per line, so the reader may be created before it and may
        // outlive it.
        if (TdmBarcodeModule *front = CurrentBarcodeModule())
            front->HandleBarcode(Line);
    });
    FSerial->OnWarning = [](const QString &Text) { qWarning().noquote() << Text; };
    FSerial->ReadSettings(BarcodeModulesSettingsFile());
    // "Com" 0 (no port name): the reader stays off; the input box still works.
    if (!FSerial->Port().portName().isEmpty() && !FSerial->SetEnabled(true))
        qWarning().noquote() << QStringLiteral("Barcode reader: port %1 cannot be opened: %2")
                                    .arg(FSerial->Port().portName(), FSerial->Port().errorString());
}

TdmBarcodeSerialModule::~TdmBarcodeSerialModule()
{
    FSerial->SetEnabled(false);
}

TdmBarcodeHandlerModule::TdmBarcodeHandlerModule(QObject *Parent)
    : QObject(Parent)
{
    setObjectName(QStringLiteral("DMBarcodeHandler"));
    // Set before registering: if the registration reports an existing job list at once,
    // UpdateActions already finds the new handler through this pointer.
    BarcodeModulesInterpreter = this;
    AddJoblistModuleClient(this);
}

TdmBarcodeHandlerModule::~TdmBarcodeHandlerModule()
{
    // Deregistered first, so that no job-list change can build a new handler during destruction.
    RemoveJoblistModuleClient(this);
    FHandler.reset();
    if (BarcodeModulesInterpreter == this)
        BarcodeModulesInterpreter = nullptr;
}

void TdmBarcodeHandlerModule::JoblistModuleChanged(TdmJoblistModule *Module)
{
    // Read before the reset loses it. Input that is on stays on when one job list directly
    // replaces another; after a call with null the next handler starts without being switched on.
    const bool wasActive = FHandler && FHandler->Active();
    FHandler.reset();
    if (Module) {
        TJoblist &joblist = Module->Joblist();
        FHandler = std::make_unique<TBarcodeHandler>(joblist, joblist.TableControl());
        const TGlbCfgPathes *pathes = GlbCfgPathes();
        FHandler->SetDocumentsFolder(pathes ? pathes->FullLdfDir() : QString());
        FHandler->SetSettingsFile(BarcodeModulesSettingsFile());
        // The callbacks hold the bare Module pointer and live as long as the handler, so
        // JoblistModuleChanged must be called again before Module is gone.
        FHandler->OnMessage = [Module](const QString &Text) { Q_EMIT Module->Message(Text); };
        // The picture of a missing edge stands over the window the operator works in (a
        // modal window while one is open, else the main window), and goes with the next
        // scan; the operator's message box names the part and the tables.
        FHandler->OnNoSuitableEdge = [this, Module] {
            const TBarcodeSettings &s = FHandler->Settings();
            const TGlbCfgPathes *pathes = GlbCfgPathes();
            QWidget *owner = QApplication::activeModalWidget();
            if (!owner || !owner->isVisible())
                owner = Module->MainForm ? Module->MainForm() : nullptr;
            // The beep stands in when no picture is named, no path settings exist or ShowFile
            // returns false.
            if (s.NoEdgePicFile.isEmpty() || !pathes
                || !ShowPictureDialog()->ShowFile(
                    QDir(pathes->FullPrgBmpDir()).filePath(s.NoEdgePicFile), s.NoEdgePicTime,
                    owner))
                SystemBeep();
        };
        FHandler->OnScan = [] { ShowPictureDialog()->CancelShow(); };
        // Switched on last, when the folder, the settings file and the callbacks are in place.
        if (wasActive)
            FHandler->SetActive(true);
    }
    // Also done for a null Module, which disables both actions.
    if (TdmBarcodeModule *front = CurrentBarcodeModule())
        front->UpdateActions();
}
