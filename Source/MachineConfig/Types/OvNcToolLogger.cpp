/*
 * Turns the flat machine records into an indented XML document and saves it next to the tool
 * fitting file. A machine change arrives in LoadData, which asks the settings callbacks whether
 * and where to log, lets the base class load the records, builds the text from them and writes it.
 * The record writers share one TLogWriter, which fixes how numbers, flags and vectors look. The
 * last error text is kept between loads so that a lasting failure is reported once.
 */
#include "MachineConfig/Types/OvNcToolLogger.h"

#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "Common/OvFileSave.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <cmath>

namespace
{
// Stands in for values the log does not supply, so their elements are still present. The XML
// writer escapes the angle brackets, so the file holds &lt;not available&gt;.
const QString cNotAvailable = QStringLiteral("<not available>");

QString LogNumber(Extended Value)
{
    // Below 1e-12 a value counts as zero (the rounding noise of turned vectors).
    const double v = static_cast<double>(Value);
    // Six significant digits: 1234.5678 is logged as 1234.57 and 1234567 as 1.23457e+06. A value
    // of -1e-13 is logged as 0, which also avoids a stray sign.
    return QString::number(std::fabs(v) < 1e-12 ? 0.0 : v, 'g', 6);
}

// Holds the stream writer for one document. The device is only referenced, so it must be open and
// outlive this object.
class TLogWriter
{
public:
    explicit TLogWriter(QIODevice &Device)
        : FXml(&Device)
    {
        FXml.setAutoFormatting(true);
        FXml.setAutoFormattingIndent(2);
    }
    QXmlStreamWriter &Xml() { return FXml; }
    void Text(const QString &Name, const QString &Value) { FXml.writeTextElement(Name, Value); }
    void Int(const QString &Name, int Value) { Text(Name, QString::number(Value)); }
    void Bool(const QString &Name, bool Value) { Text(Name, Value ? QStringLiteral("true") : QStringLiteral("false")); }
    void Float(const QString &Name, Extended Value) { Text(Name, LogNumber(Value)); }
    void None(const QString &Name) { Text(Name, cNotAvailable); }
    // Nests X, Y and Z in an element of the given name; each coordinate passes through LogNumber
    // and its rounding.
    void Vector(const QString &Name, const TVektor &V)
    {
        FXml.writeStartElement(Name);
        Float(QStringLiteral("X"), V.x);
        Float(QStringLiteral("Y"), V.y);
        Float(QStringLiteral("Z"), V.z);
        FXml.writeEndElement();
    }

private:
    QXmlStreamWriter FXml;
};

// Each record writer closes the element it opens. A missing end would nest the following records
// inside this one.
void WriteField(TLogWriter &W, const TFieldRec &F)
{
    W.Xml().writeStartElement(QStringLiteral("Field"));
    W.Text(QStringLiteral("Name"), F.Name);
    W.Int(QStringLiteral("CodeId"), F.CodeId);
    W.Vector(QStringLiteral("MinPos"), F.MinPos);
    W.Vector(QStringLiteral("MaxPos"), F.MaxPos);
    W.None(QStringLiteral("Visible"));
    W.Xml().writeEndElement();
}

void WriteEdge(TLogWriter &W, const TEdgeRec &E)
{
    W.Xml().writeStartElement(QStringLiteral("Edge"));
    W.Text(QStringLiteral("Name"), E.Name);
    W.Int(QStringLiteral("EgdeId"), E.EdgeId); // the element's name as readers expect it
    W.Bool(QStringLiteral("Enabled"), E.Enabled);
    W.Int(QStringLiteral("EdgeX"), E.EdgeX);
    W.Int(QStringLiteral("EdgeY"), E.EdgeY);
    W.Int(QStringLiteral("CodeId"), E.CodeId);
    W.Int(QStringLiteral("OffsetId"), E.OffsetId);
    W.Int(QStringLiteral("TableId"), E.TableId);
    W.Vector(QStringLiteral("Position"), E.Position);
    // These elements are always placeholders, even where the record has a value, as with MirrorX,
    // Visible and Mode.
    for (const char *name : { "Fields", "MirrorX", "MirrorY", "Visible", "Mode", "StandardZOffset" })
        W.None(QString::fromLatin1(name));
    W.Xml().writeEndElement();
}

void WriteTool(TLogWriter &W, const TToolRec &T)
{
    W.Xml().writeStartElement(QStringLiteral("Tool"));
    W.None(QStringLiteral("ToolId"));
    // Element names and record fields differ here: Tooltype carries ToolClass, while Typ carries
    // ToolType. Further down, Descriptor carries Description.
    W.Int(QStringLiteral("Tooltype"), T.ToolClass);
    W.Int(QStringLiteral("Typ"), T.ToolType);
    W.Int(QStringLiteral("Direc"), T.Direc);
    W.Int(QStringLiteral("HeadNr"), T.HeadNr);
    W.Int(QStringLiteral("WerkzeugNr"), T.WerkzeugNr);
    W.Int(QStringLiteral("SchneidenNr"), T.SchneidenNr);
    W.Int(QStringLiteral("SpindelNr"), T.SpindelNr);
    W.Vector(QStringLiteral("BasePosition"), T.BasePosition);
    W.Vector(QStringLiteral("Position"), T.Position);
    W.None(QStringLiteral("DispPosition"));
    W.Bool(QStringLiteral("UseCAxis"), T.UseCAxis);
    W.Float(QStringLiteral("OffsetC"), T.OffsetC);
    W.Vector(QStringLiteral("Korrekt"), T.Korrekt);
    W.Text(QStringLiteral("Descriptor"), T.Description);
    W.Int(QStringLiteral("Schneiden"), T.Schneiden);
    W.None(QStringLiteral("Kennzahl"));
    W.Float(QStringLiteral("Laenge"), T.Laenge);
    W.Float(QStringLiteral("Nutzlaenge"), T.Nutzlaenge);
    W.Float(QStringLiteral("Durchmesser"), T.Durchmesser);
    W.None(QStringLiteral("AbnutzungL"));
    W.Float(QStringLiteral("AbnutzungD"), T.AbnutzungD);
    W.None(QStringLiteral("Aufmass"));
    W.Vector(QStringLiteral("Sicherheit"), T.Sicherheit);
    W.Float(QStringLiteral("Raeumbreite"), T.Raeumbreite);
    W.Float(QStringLiteral("MinSpeed"), T.MinSpeed);
    W.Float(QStringLiteral("MaxSpeed"), T.MaxSpeed);
    W.Float(QStringLiteral("Overlap"), T.Overlap);
    W.None(QStringLiteral("Schlichten"));
    W.Float(QStringLiteral("Zustellung"), T.Zustellung);
    W.Float(QStringLiteral("VorschubZ"), T.VorschubZ);
    W.None(QStringLiteral("F_Faktor2"));
    W.Float(QStringLiteral("Drehzahl"), T.Drehzahl);
    W.Float(QStringLiteral("Vorschub"), T.Vorschub);
    W.Float(QStringLiteral("Schnittspeed"), T.Schnittspeed);
    W.Float(QStringLiteral("Zahnvorschub"), T.Zahnvorschub);
    W.Float(QStringLiteral("MinFeed"), T.MinFeed);
    W.Float(QStringLiteral("MaxFeed"), T.MaxFeed);
    W.Int(QStringLiteral("PosAbsaugung"), T.PosAbsaugung);
    W.Float(QStringLiteral("AnfahrDistX"), T.AnfahrDistX);
    W.Float(QStringLiteral("AnfahrDistZ"), T.AnfahrDistZ);
    W.Float(QStringLiteral("PosC_Wzw"), T.PosC_WzW);
    W.Int(QStringLiteral("LiftMode"), T.LiftMode);
    W.Float(QStringLiteral("Drehung"), T.Drehung);
    W.Float(QStringLiteral("Neigung"), T.Neigung);
    W.Float(QStringLiteral("Transmission"), T.Transmission);
    W.Float(QStringLiteral("EdgeAngle"), T.EdgeAngle);
    W.Float(QStringLiteral("EdgeOverlap"), T.EdgeOverlap);
    // Writes OemMode0 to OemMode3 as placeholders whatever the length of the record's OemMode
    // list, so the number of elements stays the same for every tool.
    for (int i = 0; i < 4; ++i)
        W.None(QStringLiteral("OemMode%1").arg(i));
    W.Xml().writeEndElement();
}
} // namespace

// Registration waits for the constructor body. By then FSettings is filled and virtual calls reach
// this class's LoadData, neither of which holds while the base class is being constructed.
TNcToolLogger::TNcToolLogger(TSettings Settings, bool Register)
    : TMaschDef(false)
    , FSettings(std::move(Settings))
{
    if (Register)
        RegisterClient();
}

TNcToolLogger::~TNcToolLogger()
{
    // Unregisters while FSettings and the LoadData override still exist; once the base destructor
    // runs, they are gone.
    UnregisterClient();
}

// A dot counts as the start of an extension only after the last separator of either kind.
// "a/b.cfg" gives "a/b.xml", but "C:/data.v2/fitting" has its dot at 7 and its slash at 10, so the
// whole name is kept and becomes "C:/data.v2/fitting.xml". With neither dot nor separator both are
// -1 and the name is also kept.
QString TNcToolLogger::LogFileName(const QString &ConfigFileName)
{
    const qsizetype slash = std::max(ConfigFileName.lastIndexOf(QLatin1Char('/')),
        ConfigFileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = ConfigFileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? ConfigFileName.left(dot) : ConfigFileName;
    return base + QStringLiteral(".xml");
}

// Builds the document in memory from the records as last loaded, without loading them itself.
// Fields come first, then edges, then tools, each group in record order; the loops start at 1
// because the records are numbered that way.
QByteArray TNcToolLogger::LogText() const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    TLogWriter writer(buffer);
    writer.Xml().writeStartDocument();
    writer.Xml().writeStartElement(QStringLiteral("tools"));
    writer.Xml().writeAttribute(QStringLiteral("xmlns"), QStringLiteral("tls"));
    for (int i = 1; i <= FieldCount(); ++i)
        WriteField(writer, Field(i));
    for (int i = 1; i <= EdgeCount(); ++i)
        WriteEdge(writer, Edge(i));
    for (int i = 1; i <= ToolCount(); ++i)
        WriteTool(writer, Tool(i));
    writer.Xml().writeEndElement();
    writer.Xml().writeEndDocument();
    return data;
}

void TNcToolLogger::LoadData()
{
    // An unset callback counts as logging off. Returning here or on an empty file name skips the
    // base load too, so the records are not refreshed while nothing is logged.
    if (!FSettings.ToolLogging || !FSettings.ToolLogging())
        return;
    const QString configFile = FSettings.ConfigFileName ? FSettings.ConfigFileName().trimmed() : QString();
    if (configFile.isEmpty())
        return;
    // Must come before LogText, which would otherwise describe the previous machine.
    TMaschDef::LoadData();
    const QString fileName = LogFileName(configFile);
    const QString message = SaveFileContent(fileName, LogText());
    if (message.isEmpty()) {
        // Forgetting the error after a success lets the same failure be reported anew. The
        // outcomes A, A, success, A lead to two reports.
        FLastError.clear();
        return;
    }
    if (message == FLastError)
        return; // said once already
    // Stored before the callback runs, so a handler that asks LastError() gets this message, and
    // kept even when no handler is set.
    FLastError = message;
    if (OnError)
        OnError(message);
}

// The callbacks capture nothing and look up the global objects at each call, so configuration
// opened after the logger was made is still found.
TNcToolLogger::TSettings GlobalToolLogSettings()
{
    TNcToolLogger::TSettings settings;
    settings.ToolLogging = [] {
        const TGlbCfgSystem *system = GlbCfgSystem();
        return system && system->ToolLogging();
    };
    settings.ConfigFileName = [] {
        const TGlbCfgMachineList *machines = GlbCfgMachine();
        return machines ? machines->ConfigFileName() : QString();
    };
    return settings;
}

TNcToolLogger &NcToolLogger()
{
    // Built at the first call, which also registers it, and destroyed at program exit, where its
    // destructor unregisters it.
    static TNcToolLogger logger(GlobalToolLogSettings());
    return logger;
}
