#pragma once
// Barcode input: a scanned line names a workpiece document in the documents folder and may
// carry a table number ("/2"), new board sizes ("/X800 /Y600 /Z19") and a placement code
// ("/LH", or "/E3%" for the edge named E3). The document is loaded, resized, turned to suit
// a free table edge and placed there; the table can be switched active. Lines arrive from
// a serial reader (CR LF) or the input box.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvTableControlImpl.h"
#include "ZelvDoc/OvPartPlacement.h"

#include <QByteArray>
#include <QSerialPort>
#include <functional>
#include <memory>

class TJoblist;
class IZelvDoc;

struct TBarcodeScan {
    QString Name;
    int Table = 0;
    QString SizeX, SizeY, SizeZ;
    QString Code;
};

// Splits a scan into its tokens: a blank ends a token that is not empty; a blank met
// with an empty token belongs to the next one.
TBarcodeScan ParseBarcode(const QString &Text);

// Section "Config" of "Barcode.ini".
struct TBarcodeSettings {
    QString DefExt = QStringLiteral("LDF");
    int Rot = -1;
    int DefTable = 1;
    int DefCount = 1;
    int DefRefX = 1;
    int DefRefY = 1;
    int RespectMirrorX = 0;
    int RespectMirrorY = 0;
    bool MirrorImplicit = false;
    bool ActivateTable = false;
    bool AutoRemove = true;
    QString NoEdgePicFile = QStringLiteral("NoSuitableEdge.BMP");
    int NoEdgePicTime = 5000;

    // A missing file keeps the defaults. Raises EJoblistError naming file and key for a
    // DefTable outside 1..2 (the search covers tables DefTable and 3 - DefTable).
    static TBarcodeSettings Read(const QString &IniFileName);
};

class TBarcodeHandler : public TEkNamedPersistent, public virtual ITableNotifyDoneClient
{
public:
    TBarcodeHandler(TJoblist &Joblist, ITableControl *TableControl);
    ~TBarcodeHandler() override;
    TBarcodeHandler(const TBarcodeHandler &) = delete;
    TBarcodeHandler &operator=(const TBarcodeHandler &) = delete;

    // Where documents are looked up; names may not leave it.
    void SetDocumentsFolder(const QString &Value) { FDocumentsFolder = Value; }
    // "Barcode.ini", read every time barcode input is switched on.
    void SetSettingsFile(const QString &Value) { FSettingsFile = Value; }
    const TBarcodeSettings &Settings() const { return FSettings; }
    void SetSettings(const TBarcodeSettings &Value) { FSettings = Value; }

    bool Active() const { return FActive; }
    // Switching on reads the settings; a bad settings file keeps input off and is reported.
    void SetActive(bool Value);
    // Interprets a scan; false while input is off. A scan that names a table (/1, /2)
    // searches that table first and switches it on only when its part lies on it; a
    // scan of a table number alone switches that table.
    bool HandleBarcode(const QString &Text);
    // The file selection's place action: the file is placed as it is (no scan grammar).
    bool PlaceFile(const QString &FileName);

    // Messages for the operator ("File ... not found", which part found no free edge on
    // which table), and the no-edge signal (the picture), given before its message.
    std::function<void(const QString &Message)> OnMessage;
    std::function<void()> OnNoSuitableEdge;
    // A new scan (or file to place) arrives: the signal of the last one is done with.
    std::function<void()> OnScan;
    // The edge the last placement chose (0 none).
    int LastEdge() const { return FLastEdge; }

    void JobDone(ITableControl *TableControl, int Table) override;

private:
    // Why a table gave no edge to the last search of it.
    enum class TNoEdge { None, NoEdges, Active, Running, Occupied, NoneSuits };

    std::shared_ptr<IZelvDoc> Load(const QString &Name, bool FromScan);
    // Placement holds what was done to the document before (the scan's sizes); the turns
    // made here are added and the edge keeps it all. FirstTable is searched first (0: the
    // settings' DefTable). What says how the operator is told of the input ("Barcode
    // ..."). A part that finds no edge is told with the reason each table gave.
    bool Place(const std::shared_ptr<IZelvDoc> &Doc, const QString &Code, TPartPlacement Placement,
        int FirstTable, const QString &What);
    int SearchTable(int Table, int DirX, int DirY, TNoEdge &Why);
    // "Tisch 2 ist eingeschaltet" and the like.
    static QString NoEdgeText(int Table, TNoEdge Why);
    void ClearTable(int Table);
    void Message(const QString &Text);

    TJoblist &FJoblist;
    ITableControl *FTableControl;
    TBarcodeSettings FSettings;
    QString FDocumentsFolder;
    QString FSettingsFile;
    bool FActive = false;
    int FLastEdge = 0;
    // Why the table searched first took no part, in the last placement.
    QString FNamedWhy;
};

// The serial reader: lines ending CR LF go to the handler; a line longer than 4 KB is
// dropped with a warning.
class TBarcodeSerial : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxLine = 4096;
    explicit TBarcodeSerial(std::function<void(const QString &Line)> OnLine, QObject *Parent = nullptr);
    ~TBarcodeSerial() override;

    // Port settings from section "Serial" of the file ("Com" 0: no port).
    void ReadSettings(const QString &IniFileName);
    void SetPortName(const QString &Name) { FPort.setPortName(Name); }
    QSerialPort &Port() { return FPort; }
    bool Enabled() const { return FEnabled; }
    // Opens or closes the port; false when it could not be opened.
    bool SetEnabled(bool Value);
    // The bytes as the port delivers them (tests may feed them directly).
    void Receive(const QByteArray &Data);
    std::function<void(const QString &Message)> OnWarning;

private:
    std::function<void(const QString &Line)> FOnLine;
    QSerialPort FPort;
    QByteArray FBuffer;
    bool FDiscarding = false;
    bool FEnabled = false;
};
