#pragma once
// Barcode input in the running program, in three loader steps: the front module (the
// on/off switch "Barcode", the input box "Barcode eingeben", and the job list's barcode
// handler for the file selection's "Teil auflegen"), the serial reader (section "Serial"
// of "Barcode.ini") and the interpreter (section "Config"), which places documents of the
// documents folder on the job list once the job-list module exists.

#include "Joblist/Gui/OvJoblistModuleClients.h"

#include <QAction>
#include <QObject>
#include <functional>
#include <memory>

class TBarcodeHandler;
class TBarcodeSerial;

class TdmBarcodeModule : public QObject
{
    Q_OBJECT
public:
    explicit TdmBarcodeModule(QObject *Parent = nullptr);
    ~TdmBarcodeModule() override;

    // "Barcode": switches input on and off (on reads "Barcode.ini" again).
    QAction *ActBarcode;
    // "Barcode eingeben": a scan typed into an input box.
    QAction *ActEnterBarcode;

    bool Active() const;
    void SetActive(bool Value);
    // A scan line; false while input is off or no interpreter exists.
    bool HandleBarcode(const QString &Text);
    // The file selection's place action: the file as it is, not read as a scan.
    bool PlaceFile(const QString &FileName);
    void UpdateActions();
    // Asks for a scan (tests put their own here); empty: nothing entered.
    std::function<QString()> AskBarcode;

Q_SIGNALS:
    void Message(const QString &Text);
};

// The front module of the running program; null before its step and after it.
TdmBarcodeModule *CurrentBarcodeModule();

class TdmBarcodeSerialModule : public QObject
{
    Q_OBJECT
public:
    explicit TdmBarcodeSerialModule(QObject *Parent = nullptr);
    ~TdmBarcodeSerialModule() override;
    TBarcodeSerial &Serial() { return *FSerial; }

private:
    std::unique_ptr<TBarcodeSerial> FSerial;
};

class TdmBarcodeHandlerModule : public QObject, public IJoblistModuleClient
{
    Q_OBJECT
public:
    explicit TdmBarcodeHandlerModule(QObject *Parent = nullptr);
    ~TdmBarcodeHandlerModule() override;
    // Null while there is no job list.
    TBarcodeHandler *Handler() const { return FHandler.get(); }
    void JoblistModuleChanged(TdmJoblistModule *Module) override;

private:
    std::unique_ptr<TBarcodeHandler> FHandler;
};
