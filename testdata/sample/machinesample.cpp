// machinesample DIR
//     writes the sample machine into DIR/config: "Sample.OvMDF" (machine, text form),
//     "Sample.OvTCF" (tool fitting) and "Sample.OvTLS" (tool palette), and the same
//     machine with axes and tables for whole sheets, "SampleXL.OvMDF" and "SampleXL.OvTCF"
//     (fitted from the same palette).
// Everything is built with the machine configuration's own classes, so every key of
// the files is one the readers know; identifiers are fixed so that a second run writes
// the same files.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "Common/EkGlobalUtilities.h"

#include <QGuiApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>
#include <map>
#include <utility>

namespace
{

// The palette: one page per kind of tool; the entries own the tools.
class TSamplePalette
{
public:
    explicit TSamplePalette(QObject *Owner)
        : FStorage(Owner)
    {
    }

    // A tool made before (for the other machine) is the same palette entry.
    template <class T> T *Add(int Page, const QString &Id, const QString &Description)
    {
        if (const auto made = FTools.find(Id); made != FTools.end())
            return dynamic_cast<T *>(made->second);
        auto tool = std::make_unique<T>();
        T *result = tool.get();
        tool->SetIdentifier(Id);
        tool->SetDescription(Description);
        auto *action = qobject_cast<TCfgBaseToolAction *>(FStorage.CreateItem(QStringLiteral("TCfgBaseToolAction")));
        action->SetTool(std::move(tool));
        // The tool's own holder gets a fixed identifier too.
        if (auto *holder = result->property("ToolHolder").template value<QObject *>())
            holder->setProperty("Identifier", Id + QStringLiteral("_A"));
        result->RegisterTool();
        FTools[Id] = result;
        FPages.resize(std::max<size_t>(FPages.size(), size_t(Page) + 1));
        FPages[size_t(Page)].push_back(action);
        return result;
    }

    void Save(const QString &FileName)
    {
        FStorage.SetPageCount(int(FPages.size()));
        for (size_t page = 0; page < FPages.size(); ++page) {
            FStorage.SetPageItemCount(int(page), int(FPages[page].size()));
            for (size_t item = 0; item < FPages[page].size(); ++item)
                FStorage.StorePageItem(int(page), int(item), FPages[page][item]);
        }
        FStorage.SaveStorage(FileName);
    }

private:
    TToolPaletteStorage FStorage;
    std::vector<std::vector<TCfgBaseToolAction *>> FPages;
    std::map<QString, TAbstractTool *> FTools;
};

// Tool types: what a drilling, a row, a pocket, a groove or a contour asks for when it
// names one. Type 1 is the standard tool of its kind (the default of the imports, of
// the editor's drilling rows and of the nesting cuts), type 2 a drill for through holes
// (an imported drilling that runs through asks for it).
const QString cSampleToolType = QStringLiteral("1");
const QString cSampleThroughDrillType = QStringLiteral("2");
// Every tool stops this far before the panel and rapids across it (between holes,
// between pocket passes) at least this high.
const double cSampleSafetyDist = 5;

TDrillTool *SampleDrill(TSamplePalette &Palette, const QString &Id, const QString &Description, double Diameter,
    double Length, bool Left, const QString &ToolType = cSampleToolType)
{
    auto *drill = Palette.Add<TDrillTool>(0, Id, Description);
    drill->SetToolTypeText(ToolType);
    drill->SetSafetyDist(cSampleSafetyDist);
    drill->SetDiameter(Diameter);
    drill->SetLength(Length);
    drill->SetMaxDepth(Length - 20);
    drill->SetTurnLeft(Left);
    drill->SetTurnRight(!Left);
    drill->SetSpeed(Diameter > 20 ? 3000 : 4500);
    drill->SetFeed(Diameter > 20 ? 1.5 : 3);
    return drill;
}

// A router bit in its own holder: the holder goes into the magazine or the spindle.
TToolHolder *SampleRouter(TSamplePalette &Palette, int Nr, const QString &Description, double Diameter,
    double Length, double MaxDepth)
{
    auto *router = Palette.Add<TRouterTool>(1, QStringLiteral("FR_%1").arg(Nr, 2, 10, QLatin1Char('0')), Description);
    router->SetToolTypeText(cSampleToolType);
    router->SetSafetyDist(cSampleSafetyDist);
    router->SetDiameter(Diameter);
    router->SetLength(Length);
    router->SetMaxDepth(MaxDepth);
    router->SetTurnLeft(false);
    router->SetTurnRight(true);
    router->SetSpeed(18000);
    router->SetFeed(6);
    // A router bit plunges into the board at a third of its cutting feed: a contour
    // started without an approach goes down on its path, where the bit cuts with its tip.
    router->SetAxialFeed(2);
    auto *holder = Palette.Add<TToolHolder>(2, QStringLiteral("HSK_%1").arg(Nr, 2, 10, QLatin1Char('0')),
        QStringLiteral("HSK-F63 ") + Description);
    holder->SetTurnLeft(false);
    holder->SetTurnRight(true);
    holder->SetToolTipLength(65);
    holder->SetAbstractTool(router);
    return holder;
}

// Each unit moves in X, Y and Z of the first axis set.
void SampleAxes(TCustomAggregate &Unit)
{
    for (const auto axis : { cAxisX1, cAxisY1, cAxisZ1 })
        Unit.SetAxisControl(axis, true);
}

// The size of a machine: its axes' ranges and its two tables side by side.
struct TSampleSize {
    const char *Name;
    double MinX, MaxX, MinY, MaxY;
    double TableX, TableY;
};

// Y reaches 300 mm before the front edge of the tables: the horizontal Y spindle sits
// 120 mm before the head with a drill of 70 mm at each end, so a drilling in a panel's
// front face (y = 0 at the front zero points) is in reach.
const TSampleSize cSampleSize { "Orvano Sample 2T", -150, 3400, -300, 1560, 1600, 1250 };
// For whole sheets (3600 x 2070 and smaller): a cut 20 mm outside the sheet is in reach
// of the router spindle, which sits 250 mm beside the head.
const TSampleSize cSampleSizeXL { "Orvano Sample 2T XL", -600, 4300, -300, 2500, 1900, 2200 };

void SampleTables(TStandardMachine &Machine, const TSampleSize &Size)
{
    Machine.SetMachineName(QLatin1String(Size.Name));
    const struct {
        const char *Name;
        TAxisCategory Category;
        double Min, Max, Def;
    } axes[] = { { "X", cAxisX1, Size.MinX, Size.MaxX, 0 }, { "Y", cAxisY1, Size.MinY, Size.MaxY, 0 },
        { "Z", cAxisZ1, -120, 250, 250 } };
    for (const auto &a : axes) {
        TMachineAxis *axis = Machine.Axes()->AddAxis();
        // The names the operator screens show beside the positions.
        axis->SetDisplayName(QLatin1String(a.Name));
        axis->SetAxisCategory(a.Category);
        axis->SetMinPos(a.Min);
        axis->SetMaxPos(a.Max);
        axis->SetDefPos(a.Def);
    }
    // Two tables side by side, each with a zero point at its left and right front
    // corner, one field and four consoles.
    int edgeId = 0;
    const double pitch = Size.TableX + 50;
    for (int t = 0; t < 2; ++t) {
        TMachineTable *table = Machine.Tables()->AddTable();
        table->SetDisplayName(t == 0 ? QStringLiteral("Tisch links") : QStringLiteral("Tisch rechts"));
        table->MinPos()->SetX(pitch * t);
        table->MaxPos()->SetX(pitch * t + Size.TableX);
        table->MaxPos()->SetY(Size.TableY);
        table->SetVisible(true);
        const int firstEdge = edgeId + 1;
        for (int e = 0; e < 2; ++e) {
            TMachineEdge *edge = table->Edges()->AddEdge();
            edge->SetEdgeId(++edgeId);
            edge->SetDisplayName(QStringLiteral("Nullpunkt %1").arg(edgeId));
            edge->Position()->SetX(pitch * t + Size.TableX * e);
            edge->SetEdgeX(e == 0 ? 0 : 2);
            edge->SetDefMirrorX(e == 1);
            edge->SetEnabled(true);
            edge->SetCodeId(edgeId);
        }
        TMachineField *field = table->Fields()->AddField();
        field->SetDisplayName(t == 0 ? QStringLiteral("Feld A") : QStringLiteral("Feld B"));
        field->SetCodeId(t);
        field->MinPos()->SetX(pitch * t);
        field->MaxPos()->SetX(pitch * t + Size.TableX);
        field->MaxPos()->SetY(Size.TableY);
        field->SetEnabled(true);
        field->SetVisible(true);
        table->Consoles()->SetRefEdge(firstEdge);
        table->Consoles()->SetMinXDist(120);
        for (int c = 0; c < 4; ++c) {
            TMachineConsole *console = table->Consoles()->AddConsole();
            console->SetDisplayName(QStringLiteral("Konsole %1").arg(4 * t + c + 1));
            console->SetRefEdge(firstEdge);
            console->SetDefPosX(200 + 400 * c);
            // Each console travels the whole table and is 120 mm wide about its position.
            console->SetRangeXMin(0);
            console->SetRangeXMax(Size.TableX);
            console->SetMinX(60);
            console->SetMaxX(60);
        }
    }
    Machine.SetLastEdgeId(edgeId);
}

// Drilling unit: 12 vertical spindles (5 and 8 mm dowel drills turning right and left,
// a 35 mm hinge boring bit, an 8 mm through drill), a horizontal spindle in X and one in Y with an 8 mm drill
// at each end, a grooving saw. Each spindle has a drill of its own: a tool sits in one
// place at a time.
// A stored property by its name; a name the class does not have is a fault of this file.
void SampleSetProperty(QObject &Object, const char *Name, const QVariant &Value)
{
    if (!Object.setProperty(Name, Value))
        throw Exception(QStringLiteral("%1: no property %2").arg(QString::fromLatin1(Object.metaObject()->className()),
                                                                 QString::fromLatin1(Name)));
}

void SampleDrillingUnit(TStandardMachine &Machine, TSamplePalette &Palette)
{
    auto *saw = Palette.Add<TSawTool>(3, QStringLiteral("SA_NUT"), QStringLiteral("Nutsäge 120 × 4"));
    saw->SetToolTypeText(cSampleToolType);
    saw->SetSafetyDist(cSampleSafetyDist);
    // The kerf (edge width) is the saw's cutting width: generation takes it as the
    // width of one cut. The blade's core is thinner.
    saw->SetBladeDiameter(120);
    saw->SetBladeWidth(3);
    saw->SetEdgeWidth(4);
    saw->SetMaxDepth(20); // how deep it may cut
    saw->SetTurnLeft(false);
    saw->SetTurnRight(true);

    auto *unit = new TDrillingUnit(&Machine);
    unit->SetCaption(QStringLiteral("Bohrkopf"));
    unit->SetToolHeadNr(QStringLiteral("1"));
    SampleAxes(*unit);
    const struct {
        double Diameter;
        bool Left;
    } vertical[12] = { { 5, false }, { 5, true }, { 5, false }, { 5, true }, { 8, false }, { 8, true },
        { 8, false }, { 8, true }, { 5, false }, { 5, true }, { 35, false }, { 8, false } };
    for (int s = 0; s < 12; ++s) {
        const auto &v = vertical[s];
        const QString nr = QStringLiteral("%1").arg(s + 1, 2, 10, QLatin1Char('0'));
        TDrillTool *drill = v.Diameter > 20
            ? SampleDrill(Palette, QStringLiteral("BO_V%1").arg(nr), QStringLiteral("Topfbandbohrer 35"), 35, 57.5, false)
            : s == 11 ? SampleDrill(Palette, QStringLiteral("BO_V%1").arg(nr),
                            QStringLiteral("Durchgangsbohrer 8 (V%1)").arg(nr), 8, 57.5, false, cSampleThroughDrillType)
            // The spindle in the description tells the drills of one kind apart in lists.
            : SampleDrill(Palette, QStringLiteral("BO_V%1").arg(nr),
                  QStringLiteral("Dübelbohrer %1 %2 (V%3)")
                      .arg(v.Diameter)
                      .arg(v.Left ? QStringLiteral("links") : QStringLiteral("rechts"), nr),
                  v.Diameter, 57.5, v.Left);
        TDrillingSpindle *spindle = unit->AddSpindle();
        spindle->SetIdentifier(QStringLiteral("BK_V") + nr);
        spindle->SetToolPlaceNr(QString::number(s + 1));
        // The drill selection takes spindle number n as bit n - 1 of its mask: from 1.
        spindle->SetToolSpindleNr(s + 1);
        spindle->SetTurnLeft(v.Left);
        spindle->SetOffsetX(32 * (s % 6));
        spindle->SetOffsetY(s < 6 ? 0 : 32);
        spindle->SetAbstractTool(drill);
    }
    for (int h = 0; h < 2; ++h) {
        auto *horizontal = dynamic_cast<THorizontalDrillingSpindle *>(
            unit->AddItemOfType(&THorizontalDrillingSpindle::staticMetaObject));
        horizontal->SetCaption(h == 0 ? QStringLiteral("Horizontal X") : QStringLiteral("Horizontal Y"));
        horizontal->GeoObject()->SetSlope(0);
        horizontal->GeoObject()->SetRotation(90 * h);
        horizontal->GeoObject()->SetOffsetY(80 + 40 * h);
        horizontal->SetToolPlaceNr(QString::number(20 + h));
        horizontal->SetSafetyDistZ(10);
        horizontal->SetTurnRightValue(true);
        for (int p = 0; p < horizontal->Spindles()->Count(); ++p) {
            auto *place = static_cast<TAbstractPlace *>(horizontal->Spindles()->Items(p));
            place->SetIdentifier(QStringLiteral("BK_H%1_%2").arg(h + 1).arg(p + 1));
            place->SetAbstractTool(SampleDrill(Palette, QStringLiteral("BO_H%1%2").arg(h + 1).arg(p + 1),
                QStringLiteral("Horizontalbohrer 8 (H%1%2)").arg(h + 1).arg(p + 1), 8, 70, false));
        }
    }
    auto *grooving = dynamic_cast<TDrillingUnitSawSpindle *>(
        unit->AddItemOfType(&TDrillingUnitSawSpindle::staticMetaObject));
    // A saw spindle's caption is not kept in the machine file: it shows its class's name.
    grooving->SetIdentifier(QStringLiteral("BK_SAEGE"));
    grooving->SetToolPlaceNr(QStringLiteral("25"));
    grooving->GeoObject()->SetSlope(0);
    grooving->GeoObject()->SetOffsetY(-90);
    grooving->SetSpeed(6000);
    SampleSetProperty(*grooving, "Feed", 3.0);
    grooving->SetTurnRightValue(true);
    grooving->SetAbstractTool(saw);
}

// Router spindle with a 12-place plate magazine; places 1 to 9 hold router bits in their
// holders, the spindle is empty (a tool in it is one taken from its magazine place).
void SampleRouterSpindle(TStandardMachine &Machine, TSamplePalette &Palette)
{
    auto *magazine = new TCircularMagazine(&Machine);
    magazine->SetCaption(QStringLiteral("Tellermagazin"));
    magazine->SetIdentifier(QStringLiteral("MAG_1"));
    magazine->SetMagazineNr(1);
    magazine->SetPlaceCount(12);
    magazine->SetPlaceFirstToolNr(101);
    magazine->SetPlaceRadius(250);
    magazine->GeoObject()->SetOffsetX(-400);
    magazine->GeoObject()->SetOffsetY(600);
    const struct {
        const char *Description;
        double Diameter, Length, MaxDepth;
    } routers[] = {
        { "Schaftfräser Z2 20", 20, 80, 45 },
        { "Schaftfräser Z2 12", 12, 75, 35 },
        { "Spiralfräser Z3 16", 16, 90, 52 },
        { "Spiralfräser Z2 10", 10, 70, 32 },
        { "Nutfräser 8", 8, 65, 25 },
        { "Fasefräser 45° 25", 25, 60, 12 },
        { "Schaftfräser Z2 18", 18, 80, 40 },
        { "Schaftfräser Z2 6", 6, 65, 20 },
        { "Gravierfräser 3", 3, 60, 6 },
    };
    for (int p = 0; p < magazine->PlaceCount(); ++p) {
        auto *place = static_cast<TAbstractPlace *>(magazine->Places()->Items(p));
        if (p < int(std::size(routers))) {
            const auto &r = routers[p];
            TToolHolder *holder = SampleRouter(Palette, p + 1, QString::fromUtf8(r.Description), r.Diameter, r.Length, r.MaxDepth);
            place->SetAbstractTool(holder);
        }
    }
    auto *spindle = new TChgSpindle(&Machine);
    spindle->SetCaption(QStringLiteral("Frässpindel"));
    spindle->SetIdentifier(QStringLiteral("FS_1"));
    spindle->SetToolHeadNr(QStringLiteral("2"));
    SampleAxes(*spindle);
    spindle->SetSafetyDistZ(20);
    spindle->GeoObject()->SetOffsetX(-250);
    spindle->AddMagazine(magazine);
}

// A saw aggregate turning between 0° and 90°, with a 300 mm blade.
void SampleSawAggregate(TStandardMachine &Machine, TSamplePalette &Palette)
{
    auto *blade = Palette.Add<TSawTool>(3, QStringLiteral("SA_300"), QStringLiteral("Kreissägeblatt 300 × 3,2"));
    blade->SetToolTypeText(cSampleToolType);
    blade->SetSafetyDist(cSampleSafetyDist);
    blade->SetBladeDiameter(300);
    blade->SetBladeWidth(2.2);
    blade->SetEdgeWidth(3.2);
    blade->SetMaxDepth(80);
    blade->SetTurnLeft(false);
    blade->SetTurnRight(true);
    auto *saw = new TStateSawAggregate(&Machine);
    saw->SetCaption(QStringLiteral("Sägeaggregat"));
    saw->SetToolHeadNr(QStringLiteral("3"));
    SampleSetProperty(*saw, "Feed", 4.0);
    SampleSetProperty(*saw, "Speed", 4000.0);
    SampleSetProperty(*saw, "DustControlPos", 2); // the hood's position while it saws
    SampleAxes(*saw);
    saw->GeoObject()->SetOffsetX(-600);
    static_cast<TStateSawToolPlace *>(saw->State(0))->SetToolPlaceNr(QStringLiteral("30"));
    static_cast<TStateSawToolPlace *>(saw->State(1))->SetToolPlaceNr(QStringLiteral("30"));
    for (int s = 0; s < saw->States()->Count(); ++s)
        static_cast<TAbstractPlace *>(saw->States()->Items(s))->SetIdentifier(QStringLiteral("SAG_%1").arg(s + 1));
    saw->State(0)->SetAbstractTool(blade);
}

void WriteSampleFile(const QString &Name, const QByteArray &Data)
{
    QSaveFile file(Name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(Name, file.errorString()));
}

} // namespace

int main(int argc, char *argv[])
{
    // The palette's entries are actions, which need the GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args[0] == QLatin1String("--help")) {
        std::fputs("Usage: machinesample DIR\n"
                   "  Writes the sample machine DIR/config/Sample.OvMDF (text form), its tool\n"
                   "  fitting Sample.OvTCF and its tool palette Sample.OvTLS.\n",
            args.size() == 1 ? stdout : stderr);
        return args.size() == 1 ? 0 : 2;
    }
    RegisterCfgBaseClasses();
    RegisterCfgToolClasses();
    RegisterCfgAggregateClasses();
    RegisterCfgChgAggregateClasses();
    RegisterCfgMachineClasses();
    RegisterCfgToolActionClasses();
    const QString dir = QDir(args[0]).filePath(QStringLiteral("config"));
    try {
        QDir().mkpath(dir);
        QObject owner;
        TSamplePalette palette(&owner);
        // Both machines are fitted from the one palette; each writes its own fitting.
        for (const auto &[size, name] : { std::pair { &cSampleSize, "Sample" }, std::pair { &cSampleSizeXL, "SampleXL" } }) {
            TStandardMachine machine;
            SampleTables(machine, *size);
            SampleDrillingUnit(machine, palette);
            SampleRouterSpindle(machine, palette);
            SampleSawAggregate(machine, palette);
            QStringList fitting;
            WriteToolFitting(fitting, &machine);
            SaveMachineFile(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".OvMDF")), machine, true);
            WriteSampleFile(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".OvTCF")), ToolFittingFileData(fitting));
        }
        palette.Save(QDir(dir).filePath(QStringLiteral("Sample.OvTLS")));
    } catch (const Exception &error) {
        std::fprintf(stderr, "machinesample: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
