/*
 * Turns a scanned line or a chosen file into a document lying on a free edge of one of two machine
 * tables. The text is parsed into name, table, sizes and code, Load finds and opens the document,
 * and Place turns it where needed and picks the edge, asking SearchTable for one table after the
 * other. Settings are read when the handler is switched on, so SetActive(true) must have succeeded
 * before a scan or a file is accepted. FLastEdge and FNamedWhy carry the result of Place back to
 * the scan handling, and JobDone empties a table when its job ends. The serial reader at the end
 * is independent of this: it cuts port bytes into lines and hands them to a callback.
 */
#include "Joblist/OvBarcode.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkSystemBeep.h"
#include "Common/OvCaptionedName.h"
#include "GlobalConfig/OvComPortSettings.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistImpl.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>
#include <cmath>

// Parts are told apart by their first characters, not by their order: "DOOR /2 /X800 /AV" gives
// Name "DOOR", Table 2, SizeX "800" and Code "AV". When a kind occurs twice the later one wins.
// Sizes stay text here; HandleBarcode checks them, so that it can quote a bad one in its message.
TBarcodeScan ParseBarcode(const QString &Text)
{
    QStringList tokens;
    QString current;
    for (const QChar c : Text) {
        if (c == QLatin1Char(' ') && !current.isEmpty()) {
            tokens.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last part has no space after it to close it, so it is added here.
    if (!current.isEmpty())
        tokens.append(current);

    TBarcodeScan scan;
    for (const QString &token : tokens) {
        if (!token.startsWith(QLatin1Char('/'))) {
            scan.Name = token;
            continue;
        }
        const QString rest = token.mid(1);
        if (rest.isEmpty())
            continue;
        const QChar first = rest.at(0);
        // isDigit also accepts digits of other scripts, hence the limit to ASCII. Only the first
        // digit counts: "/12" gives table 1. Numbers other than 1 and 2 get through here and are
        // ignored by HandleBarcode.
        if (first.isDigit() && first.unicode() < 128)
            scan.Table = first.digitValue();
        else if (first == QLatin1Char('X'))
            scan.SizeX = rest.mid(1);
        else if (first == QLatin1Char('Y'))
            scan.SizeY = rest.mid(1);
        else if (first == QLatin1Char('Z'))
            scan.SizeZ = rest.mid(1);
        else
            scan.Code = rest;
    }
    return scan;
}

// Each value is read with the field's present value as its default, so a missing key, like a
// missing file, keeps the built-in setting. Throws EJoblistError for a count or table out of
// range; SetActive catches it.
TBarcodeSettings TBarcodeSettings::Read(const QString &IniFileName)
{
    TBarcodeSettings s;
    if (IniFileName.isEmpty() || !QFileInfo(IniFileName).isFile())
        return s;
    const TIniFile ini(IniFileName);
    const QString c = QStringLiteral("Config");
    s.DefExt = ini.ReadString(c, QStringLiteral("DefExt"), s.DefExt);
    s.Rot = ini.ReadInteger(c, QStringLiteral("Rot"), s.Rot);
    s.DefTable = ini.ReadInteger(c, QStringLiteral("DefTable"), s.DefTable);
    s.DefCount = ini.ReadInteger(c, QStringLiteral("DefCount"), s.DefCount);
    s.DefRefX = ini.ReadInteger(c, QStringLiteral("DefRefX"), s.DefRefX);
    s.DefRefY = ini.ReadInteger(c, QStringLiteral("DefRefY"), s.DefRefY);
    s.RespectMirrorX = ini.ReadInteger(c, QStringLiteral("RespectMirrorX"), s.RespectMirrorX);
    s.RespectMirrorY = ini.ReadInteger(c, QStringLiteral("RespectMirrorY"), s.RespectMirrorY);
    s.MirrorImplicit = ini.ReadInteger(c, QStringLiteral("MirrorImplicit"), s.MirrorImplicit) != 0;
    s.ActivateTable = ini.ReadInteger(c, QStringLiteral("ActivateTable"), s.ActivateTable) != 0;
    s.AutoRemove = ini.ReadInteger(c, QStringLiteral("AutoRemove"), s.AutoRemove) != 0;
    s.NoEdgePicFile = ini.ReadString(c, QStringLiteral("NoEdgePicFile"), s.NoEdgePicFile);
    s.NoEdgePicTime = ini.ReadInteger(c, QStringLiteral("NoEdgePicTime"), s.NoEdgePicTime);
    if (s.DefCount < 0 || s.DefCount > cMaxJobCount)
        throw EJoblistError(QStringLiteral("%1: [Config] DefCount=%2 is not a count (0 to %3)")
                                .arg(IniFileName)
                                .arg(s.DefCount)
                                .arg(cMaxJobCount));
    // Place works out the other table as 3 - first, which gives a table only for 1 and 2.
    if (s.DefTable < 1 || s.DefTable > 2)
        throw EJoblistError(QStringLiteral("%1: [Config] DefTable=%2 is not a table of the search (1 or 2)")
                                .arg(IniFileName)
                                .arg(s.DefTable));
    return s;
}

// TableControl may be null: the handler then places parts without switching tables or asking
// whether they run. If given, it must outlive the handler, whose destructor signs off from it.
TBarcodeHandler::TBarcodeHandler(TJoblist &Joblist, ITableControl *TableControl)
    : FJoblist(Joblist)
    , FTableControl(TableControl)
{
    if (FTableControl)
        FTableControl->AddClient(this);
}

TBarcodeHandler::~TBarcodeHandler()
{
    if (FTableControl)
        FTableControl->RemoveClient(this);
}

void TBarcodeHandler::Message(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
    else
        qWarning().noquote() << Text;
}

// The settings are read only on the change from off to on, so an edited INI file counts after
// switching off and on again. If reading fails the handler stays off and FSettings keeps its
// former values, because the exception comes before the assignment.
void TBarcodeHandler::SetActive(bool Value)
{
    if (Value && !FActive) {
        try {
            FSettings = TBarcodeSettings::Read(FSettingsFile);
        } catch (const EJoblistError &E) {
            Message(E.Message());
            return;
        }
    }
    FActive = Value;
}

// Returns null after having told the operator why, so callers just stop. With FromScan the name is
// confined to FDocumentsFolder and completed with an extension; without it the name is a path
// taken as it stands.
std::shared_ptr<IZelvDoc> TBarcodeHandler::Load(const QString &Name, bool FromScan)
{
    QString file = Name;
    if (FromScan) {
        // A scanned or typed name is a name inside the documents folder.
        if (Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) || Name == QStringLiteral("..")
            || Name == QStringLiteral(".") || QFileInfo(Name).isAbsolute()) {
            Message(QCoreApplication::translate("TBarcodeHandler", "Der Name %1 nennt einen Ordner; nur Dokumente "
                                                                   "des Dokumentenordners können aufgelegt werden")
                        .arg(Name));
            return nullptr;
        }
        // Only the three known extensions count as one. "part.dxf" stays as it is, while "part.v2"
        // has the suffix "V2" and gets DefExt added behind it.
        const QString suffix = QFileInfo(Name).suffix().toUpper();
        if (suffix != QStringLiteral("LDF") && suffix != QStringLiteral("DXF") && suffix != QStringLiteral("ZLV"))
            file += QLatin1Char('.') + FSettings.DefExt;
        // The documents come from file systems that ignore letter case.
        file = ResolvePathNoCase(QDir(FDocumentsFolder).filePath(file));
    }
    if (!QFileInfo(file).isFile()) {
        SystemBeep();
        Message(QCoreApplication::translate("TBarcodeHandler", "Datei %1 nicht gefunden").arg(file));
        return nullptr;
    }
    try {
        return FJoblist.LoadDocument(file);
    } catch (const EJoblistError &E) {
        SystemBeep();
        Message(E.Message());
        return nullptr;
    }
}

// The result says whether the scan was taken, not whether a part was placed: it is false only
// while the handler is off, and true also for an empty or refused scan. Whether a part was placed
// shows in FLastEdge, which is 0 after a refusal.
bool TBarcodeHandler::HandleBarcode(const QString &Text)
{
    if (!FActive)
        return false;
    FLastEdge = 0;
    // Called before the text is looked at, so an empty scan also triggers it.
    if (OnScan)
        OnScan();
    if (Text.trimmed().isEmpty())
        return true;
    const TBarcodeScan scan = ParseBarcode(Text);
    const QString what
        = QCoreApplication::translate("TBarcodeHandler", "Barcode %1").arg(Text.trimmed());
    // A table the scan names is the one its part is meant for: searched first, and
    // switched on only when the part lies on it. A refused scan (a document missing, a
    // size refused, no free edge) changes nothing, and a table switched on without the
    // part would run what already lies there, or nothing at all. A scan of a table number
    // alone switches that table.
    const int named = scan.Table == 1 || scan.Table == 2 ? scan.Table : 0;
    if (scan.Name.isEmpty()) {
        if (named && FTableControl)
            FTableControl->SetActive(named, true);
        return true;
    }
    const std::shared_ptr<IZelvDoc> doc = Load(scan.Name, true);
    if (!doc)
        return true;
    // The scan's sizes belong to the placed part, not to its document: the edge keeps
    // them with the turns and gives them to every later copy of the file. A size the
    // label gives but that is no number (or none a board has) refuses the scan: the
    // board's own size would machine another board than the label's.
    TPartPlacement placement;
    const QString *given[3] = { &scan.SizeX, &scan.SizeY, &scan.SizeZ };
    for (size_t i = 0; i < 3; ++i) {
        if (given[i]->isEmpty())
            continue;
        bool ok = false;
        const double v = given[i]->toDouble(&ok);
        const QString error = ok ? BoardSizeError(v) : NotANumberText(*given[i]);
        if (!error.isEmpty()) {
            Message(
                QCoreApplication::translate("TBarcodeHandler", "%1: %2: %3; nichts wurde aufgelegt")
                    .arg(what, PanelValueName(int(i)), error));
            return true;
        }
        placement.Size[i] = v;
    }
    // Has to come before Place, which compares the panel's DX and DY to decide whether to turn the
    // part. Place gets a copy of the placement and adds its turns to that.
    ApplyPartPlacement(*doc, placement);
    if (!Place(doc, scan.Code, placement, named, what) || !named || !FTableControl)
        return true;
    // Place succeeded, so FLastEdge is the edge it used. The part can still lie on the other
    // table, since Place falls back to that one and a code ending in "%" picks an edge regardless
    // of the table.
    const std::shared_ptr<IEdge> edge = FJoblist.GetEdge(FLastEdge);
    const int lies = edge ? edge->TableIndex() : 0;
    if (lies == named) {
        FTableControl->SetActive(named, true);
        return true;
    }
    // The named table took no part (it is switched on, or its zero points are taken):
    // the part lies on the other table, which the scan does not switch.
    const QString where
        = QCoreApplication::translate("TBarcodeHandler",
            "%1: %2 liegt auf Tisch %3, %4, nicht auf "
            "Tisch %5 (%6)")
              .arg(what, QFileInfo(doc->AktFileName()).fileName())
              .arg(lies)
              .arg(CaptionedName(QCoreApplication::translate("TBarcodeHandler", "Nullpunkt"),
                  edge->Name().isEmpty() ? QString::number(FLastEdge) : edge->Name()))
              .arg(named)
              .arg(FNamedWhy);
    // If the named table is already on, the addition that it was not switched on would mislead, so
    // only the place of the part is reported.
    Message(FTableControl->GetActive(named) ? where
                                            : QCoreApplication::translate("TBarcodeHandler",
                                                "%1; Tisch %2 wurde nicht eingeschaltet")
                                                  .arg(where)
                                                  .arg(named));
    return true;
}

// Unlike HandleBarcode, this returns true only if the part was placed. There is no label here, so
// Place gets no code, no sizes and no preferred table, and starts with DefTable.
bool TBarcodeHandler::PlaceFile(const QString &FileName)
{
    if (!FActive)
        return false;
    FLastEdge = 0;
    if (OnScan)
        OnScan();
    if (const std::shared_ptr<IZelvDoc> doc = Load(FileName, false))
        return Place(
            doc, QString(), {}, 0, QCoreApplication::translate("TBarcodeHandler", "Teil auflegen"));
    return false;
}

// Does nothing while the table is in production, so parts being machined stay. Edges are numbered
// from 1.
void TBarcodeHandler::ClearTable(int Table)
{
    if (FTableControl && FTableControl->InProduction(Table))
        return;
    InJoblistUpdate(FJoblist, [&] {
        for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i)
            if (const auto edge = FJoblist.GetEdge(i); edge && edge->TableIndex() == Table)
                FJoblist.SetDocument(i, nullptr);
    });
}

// Returns the first free edge of the table that suits the direction, or 0 with the reason in Why.
// A direction matches an edge position of 1 minus its value: 1 wants position 0, 0 wants 1, and -1
// wants 2. With DefRefX or DefRefY at 0 that axis is not compared.
int TBarcodeHandler::SearchTable(int Table, int DirX, int DirY, TNoEdge &Why)
{
    if (!FSettings.AutoRemove)
        ClearTable(Table);
    // A table in production (switched on, or still running) has no free edge.
    const bool active = FTableControl && FTableControl->GetActive(Table);
    const bool busy = FTableControl && FTableControl->InProduction(Table);
    bool any = false;
    bool free = false;
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        if (!edge || edge->TableIndex() != Table)
            continue;
        any = true;
        if (FJoblist.GetDocument(i))
            continue;
        // Noted even when the table is busy or the direction does not match, to tell "none suits"
        // from "all occupied" below.
        free = true;
        if (!busy && (FSettings.DefRefX == 0 || edge->EdgeX() == 1 - DirX)
            && (FSettings.DefRefY == 0 || edge->EdgeY() == 1 - DirY)) {
            Why = TNoEdge::None;
            return i;
        }
    }
    // The order decides which reason the operator reads when several hold: a table that is
    // switched on and also full is reported as switched on, since its edges could not be used
    // either way.
    Why = !any   ? TNoEdge::NoEdges
        : active ? TNoEdge::Active
        : busy   ? TNoEdge::Running
        : free   ? TNoEdge::NoneSuits
                 : TNoEdge::Occupied;
    return 0;
}

// TNoEdge::None gives an empty text, which is what FNamedWhy becomes when the first table took the
// part.
QString TBarcodeHandler::NoEdgeText(int Table, TNoEdge Why)
{
    switch (Why) {
    case TNoEdge::NoEdges:
        return QCoreApplication::translate("TBarcodeHandler", "Tisch %1 hat keine Nullpunkte")
            .arg(Table);
    case TNoEdge::Active:
        return QCoreApplication::translate("TBarcodeHandler", "Tisch %1 ist eingeschaltet")
            .arg(Table);
    case TNoEdge::Running:
        return QCoreApplication::translate("TBarcodeHandler", "Tisch %1 läuft noch").arg(Table);
    case TNoEdge::Occupied:
        return QCoreApplication::translate(
            "TBarcodeHandler", "auf Tisch %1 sind alle Nullpunkte belegt")
            .arg(Table);
    case TNoEdge::NoneSuits:
        return QCoreApplication::translate("TBarcodeHandler",
            "auf Tisch %1 passt kein freier Nullpunkt zur Lage "
            "des Teils")
            .arg(Table);
    case TNoEdge::None:
        break;
    }
    return {};
}

// Picks the edge, turns the document to suit and puts it there; returns false, with a message, if
// no edge takes it. Placement is a copy that collects the turns made here and is stored with the
// edge at the end. FirstTable 0 means no preference, so DefTable is searched first.
bool TBarcodeHandler::Place(const std::shared_ptr<IZelvDoc> &Doc, const QString &Code,
    TPartPlacement Placement, int FirstTable, const QString &What)
{
    const auto editable = std::dynamic_pointer_cast<IEditableZelvDoc>(Doc);
    // Turning the document and recording the turn go together, so that the placement stored with
    // the edge matches the document. A document that is not editable is neither turned nor given a
    // turn in its placement.
    const auto turn = [&](int Axis) {
        if (!editable)
            return;
        editable->TurnAround(Axis, false);
        Placement.Turns.push_back(Axis);
    };
    const QString code = Code.trimmed().toUpper();
    const int first = FirstTable == 1 || FirstTable == 2 ? FirstTable : FSettings.DefTable;
    // 3 - 1 is 2 and 3 - 2 is 1: the other table.
    const int second = 3 - first;
    FNamedWhy.clear();
    QString why;
    int edge = 0;
    // A code ending in "%" names one edge: "A1%" asks for the edge called "A1", in any letter
    // case. The first edge of that name decides; if it is occupied, the part is refused and no
    // other edge is tried. Table order and direction play no part here.
    if (code.endsWith(QLatin1Char('%'))) {
        const QString name = code.left(code.size() - 1);
        bool found = false;
        for (int i = 1; i <= FJoblist.GetEdgeCount() && !found; ++i) {
            const auto e = FJoblist.GetEdge(i);
            if (e && e->Name().compare(name, Qt::CaseInsensitive) == 0) {
                found = true;
                edge = FJoblist.GetDocument(i) ? 0 : i;
            }
        }
        const QString named
            = CaptionedName(QCoreApplication::translate("TBarcodeHandler", "Nullpunkt"), name);
        // Worked out in any case, but shown only if no edge was found.
        why = !found ? QCoreApplication::translate("TBarcodeHandler", "die Maschine hat keinen %1")
                           .arg(named)
                     : QCoreApplication::translate("TBarcodeHandler", "%1 ist belegt").arg(named);
    } else {
        TItemPanel *panel = Doc->ItemPanel();
        // The document's own position gives the starting direction, the reverse of the match in
        // SearchTable: position 0 gives 1, 1 gives 0, 2 gives -1. Without a panel both directions
        // are 1.
        int dirX = 1 - (panel ? panel->GetPosEdge(1) : 0);
        int dirY = 1 - (panel ? panel->GetPosEdge(2) : 0);
        if (!code.isEmpty()) {
            // The first letter sets X, the second Y, and other letters keep the document's
            // direction. "RV" gives dirX -1 and dirY 1, which SearchTable matches to an edge with
            // EdgeX 2 and EdgeY 0.
            const QChar a = code.at(0);
            if (a == QLatin1Char('A') || a == QLatin1Char('L'))
                dirX = 1;
            else if (a == QLatin1Char('D') || a == QLatin1Char('R'))
                dirX = -1;
            if (code.size() > 1) {
                const QChar b = code.at(1);
                if (b == QLatin1Char('F') || b == QLatin1Char('V'))
                    dirY = 1;
                else if (b == QLatin1Char('B') || b == QLatin1Char('H'))
                    dirY = -1;
            }
            if (FSettings.MirrorImplicit) {
                if (dirX == -1)
                    turn(12);
                if (dirY == -1)
                    turn(11);
            }
        }
        // Fetched again, because the document may have been turned since the first look at its
        // panel.
        TItemPanel *p = Doc->ItemPanel();
        // Concerns only a panel with DX below DY, such as 400 by 900, and only if Rot is -1 or 1;
        // with another Rot it stays as it lies. One of the directions changes along with the turn,
        // so that the search looks for the edge of the turned part.
        if (p && p->DX() < p->DY()) {
            if (FSettings.Rot == -1) {
                turn(-3);
                dirY = -dirY;
            } else if (FSettings.Rot == 1) {
                turn(3);
                dirX = -dirX;
            }
        }
        TNoEdge firstWhy = TNoEdge::None;
        TNoEdge secondWhy = TNoEdge::None;
        // Both tables are tried with the part as it lies before it is turned further, so an edge
        // on the second table goes before a turned part on the first.
        edge = SearchTable(first, dirX, dirY, firstWhy);
        if (!edge)
            edge = SearchTable(second, dirX, dirY, secondWhy);
        if (!edge) {
            // Second attempt: two equal turns with both directions reversed, so a part that looked
            // for EdgeX 0 and EdgeY 0 now looks for 2 and 2. The reasons are overwritten, so the
            // message describes this last attempt.
            dirX = -dirX;
            dirY = -dirY;
            turn(-3);
            turn(-3);
            edge = SearchTable(first, dirX, dirY, firstWhy);
            if (!edge)
                edge = SearchTable(second, dirX, dirY, secondWhy);
        }
        // Why the first table took no part, for a part that went to the other.
        FNamedWhy = NoEdgeText(first, firstWhy);
        why = QStringList { NoEdgeText(first, firstWhy), NoEdgeText(second, secondWhy) }.join(
            QStringLiteral("; "));
    }
    if (!edge) {
        // The picture first: the message box comes in front of it.
        if (OnNoSuitableEdge)
            OnNoSuitableEdge();
        else
            SystemBeep();
        Message(QCoreApplication::translate("TBarcodeHandler",
            "%1: kein freier Nullpunkt für %2 (%3); nichts wurde "
            "aufgelegt")
                    .arg(What, QFileInfo(Doc->AktFileName()).fileName(), why));
        return false;
    }
    // RespectMirrorX and RespectMirrorY choose how the edge's mirror setting is treated: 0
    // switches it off on the edge, 2 copies it to the document, and other values leave both as
    // they are.
    InJoblistUpdate(FJoblist, [&] {
        if (FSettings.RespectMirrorX == 0)
            FJoblist.SetMirrorX(edge, false);
        if (FSettings.RespectMirrorY == 0)
            FJoblist.SetMirrorY(edge, false);
        FJoblist.SetCounter(edge, FSettings.DefCount);
        FJoblist.SetDocument(edge, Doc);
        FJoblist.GetEdge(edge)->SetPlacement(1, Placement);
        if (FSettings.RespectMirrorX == 2)
            Doc->SetPosMirrorX(FJoblist.GetMirrorX(edge));
        if (FSettings.RespectMirrorY == 2)
            Doc->SetPosMirrorY(FJoblist.GetMirrorY(edge));
    });
    // Set only once the part is placed; HandleBarcode reads it to find the table the part went to.
    FLastEdge = edge;
    // Switches on the table the part really lies on, which need not be the one searched first.
    if (FSettings.ActivateTable && FTableControl)
        FTableControl->SetActive(FJoblist.GetEdge(edge)->TableIndex(), true);
    return true;
}

// Acts only with AutoRemove on and once the table is no longer in production; ClearTable would
// refuse before that, and the message would report a clearing that did not happen.
void TBarcodeHandler::JobDone(ITableControl *, int Table)
{
    if (!FSettings.AutoRemove || (FTableControl && FTableControl->InProduction(Table)))
        return;
    // A finished job clears its table; parts whose count was not reached are named, so
    // that the operator knows what is still to be made.
    QStringList left;
    // Collected before ClearTable, which takes away the documents whose names are needed here.
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        const auto doc = FJoblist.GetDocument(i);
        if (edge && doc && edge->TableIndex() == Table && edge->Counter() > 0)
            left << QCoreApplication::translate("TBarcodeHandler", "%1 auf \"%2\": noch %3 Stück")
                        .arg(QFileInfo(doc->AktFileName()).fileName(), edge->Name())
                        .arg(edge->Counter());
    }
    ClearTable(Table);
    if (!left.isEmpty())
        Message(QCoreApplication::translate("TBarcodeHandler", "Tisch %1 ist fertig und wurde abgeräumt; diese Teile "
                                                               "haben ihre Stückzahl nicht erreicht:\n%2")
                    .arg(Table)
                    .arg(left.join(QLatin1Char('\n'))));
}

// OnLine gets each complete line as decoded text, without its CR LF. The port stays closed until
// SetEnabled(true).
TBarcodeSerial::TBarcodeSerial(std::function<void(const QString &Line)> OnLine, QObject *Parent)
    : QObject(Parent)
    , FOnLine(std::move(OnLine))
{
    FPort.setBaudRate(9600);
    connect(&FPort, &QSerialPort::readyRead, this, [this] { Receive(FPort.readAll()); });
}

TBarcodeSerial::~TBarcodeSerial()
{
    if (FPort.isOpen())
        FPort.close();
}

void TBarcodeSerial::ReadSettings(const QString &IniFileName)
{
    LoadComPortSettingsFromFile(FPort, IniFileName, QStringLiteral("Serial"));
}

// Returns whether the port is in the state asked for: switching off gives true, switching on
// without a port name gives false and no warning. An open port is left open as it is. FEnabled
// keeps the wish even if opening fails.
bool TBarcodeSerial::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (!Value || FPort.portName().isEmpty()) {
        if (FPort.isOpen())
            FPort.close();
        return !Value;
    }
    if (FPort.isOpen())
        return true;
    if (FPort.open(QIODevice::ReadOnly))
        return true;
    if (OnWarning)
        OnWarning(QStringLiteral("%1: %2").arg(FPort.portName(), FPort.errorString()));
    return false;
}

// Data arrives in pieces of any length, so bytes collect in FBuffer until a CR LF completes a
// line. One call can deliver several lines or none.
void TBarcodeSerial::Receive(const QByteArray &Data)
{
    FBuffer += Data;
    for (;;) {
        const qsizetype end = FBuffer.indexOf("\r\n");
        if (end < 0)
            break;
        const QByteArray line = FBuffer.left(end);
        // Taken out before the callback runs, so the buffer is already consistent if that leads to
        // another call of Receive.
        FBuffer.remove(0, end + 2);
        // This line end closes a line that was given up as too long. What precedes it is only that
        // line's tail, and the next line is taken normally again.
        if (FDiscarding) {
            FDiscarding = false;
            continue;
        }
        // Catches a line that came in whole, end included, and so never met the bound below.
        if (line.size() > MaxLine) {
            if (OnWarning)
                OnWarning(QStringLiteral("A barcode line of %1 bytes was dropped (at most %2)").arg(line.size()).arg(MaxLine));
            continue;
        }
        if (FOnLine)
            FOnLine(DecodeWindows1252(line));
    }
    // A line that grows beyond the bound without its end is dropped up to its CR LF.
    if (FBuffer.size() > MaxLine + 1) {
        // Warned once for each such line: while FDiscarding is set, further pieces of it are
        // dropped silently.
        if (!FDiscarding && OnWarning)
            OnWarning(QStringLiteral("A barcode line longer than %1 bytes was dropped").arg(MaxLine));
        FDiscarding = true;
        // Without this last byte, a CR LF split between two pieces would be missed and the
        // following line would be dropped too.
        FBuffer = FBuffer.right(1); // a CR at the end may start the line end
    }
}
