// Nesting through to the machine, as a user runs it: "ovnest run --sheets" nests a part
// list and writes the cut plan and one sheet document per sheet; every sheet document is
// read back and evaluated (what the geometry visitor makes of it, as ldfgeom prints it)
// and checked against the plan read back from the ".xpln": each part's group where the
// plan puts it with its program's geometry inside, the trims and margins kept, every saw
// cut on the plan's cut lines without cutting into a part, and every cut line of the plan
// sawn. Then "ovgen" generates each sheet for the sample machine: every cut is in the
// program as the document has it, and the program's simulation ("ovsim moves", with the
// machine's cycles) cuts through the board along every cut.

#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvCutListGenerator.h"
#include "Nesting/OvCutPlanResolver.h"
#include "Nesting/OvNestingHandler.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

const QString cSheetSamples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents/");
constexpr double cEps = 0.01;

struct TToolRun {
    int Code = -1;
    QString Out;
    QString Err;
};

TToolRun RunTool(const QString &Exe, const QStringList &Arguments)
{
    QProcess process;
    process.start(Exe, Arguments);
    EXPECT_TRUE(process.waitForFinished(300000)) << Arguments.join(QLatin1Char(' ')).toStdString();
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

struct TPoint2 {
    double X = 0;
    double Y = 0;
};

bool SamePoint(const TPoint2 &A, const TPoint2 &B)
{
    return std::fabs(A.X - B.X) <= cEps && std::fabs(A.Y - B.Y) <= cEps;
}

struct TRect {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Contains(const TPoint2 &P) const
    {
        return P.X >= X0 - cEps && P.X <= X1 + cEps && P.Y >= Y0 - cEps && P.Y <= Y1 + cEps;
    }
};

using TPolyline = std::vector<TPoint2>;

// One top-level group of a sheet document, evaluated.
struct TSheetGroup {
    QString Info;
    TRect Extent; // the group's reference points, evaluated
    std::vector<TPoint2> Points; // the ends of its lines and arcs and its drillings
    std::vector<TPolyline> Contours; // its contours' lines, chained, in order
};

struct TSheetDocument {
    double PanelX = 0, PanelY = 0;
    std::vector<TSheetGroup> Groups;
};

// Collects what the geometry visitor gives for each top-level group of the board.
class TSheetCollector : public TItemVisitor
{
public:
    explicit TSheetCollector(TSheetDocument &Target)
        : FTarget(Target)
    {
    }

    void VisitItemPanel(TItemPanel *Item) override
    {
        FTarget.PanelX = static_cast<double>(Item->DX());
        FTarget.PanelY = static_cast<double>(Item->DY());
    }
    void VisitItemGruppe(TItemGruppe *Item) override
    {
        if (FDepth == 0) {
            TSheetGroup g;
            g.Info = Item->Info();
            const TVektor a = Item->PRef0();
            const TVektor b = Item->PRef1();
            g.Extent = { static_cast<double>(std::min(a.x, b.x)), static_cast<double>(std::min(a.y, b.y)),
                static_cast<double>(std::max(a.x, b.x)), static_cast<double>(std::max(a.y, b.y)) };
            FTarget.Groups.push_back(g);
        }
        ++FDepth;
        TItemVisitor::VisitItemGruppe(Item);
        --FDepth;
    }
    void VisitItemKontur(TItemKontur *Item) override
    {
        FContour = Item;
        TItemVisitor::VisitItemKontur(Item);
        FContour = nullptr;
    }
    void AddLine(TItemBase *Item, int, const TVektor &A, const TVektor &B, int, int) override { Line(Item, A, B); }
    void OutLine(TItemBase *Item, int, const TVektor &A, const TVektor &B, int, int) override { Line(Item, A, B); }
    void AddArc(TItemBase *, int, const TVektor &, const TVektor &S, const TVektor &E, Extended, Extended,
        Extended, Extended, int, int) override
    {
        Add(S);
        Add(E);
    }
    void OutDrilling(TItemBohrung *, int, const TVektor &P, const TVektor &, int, Extended, Extended, bool) override
    {
        Add(P);
    }

private:
    static TPoint2 Pt(const TVektor &V) { return { static_cast<double>(V.x), static_cast<double>(V.y) }; }
    void Add(const TVektor &V)
    {
        if (!FTarget.Groups.empty())
            FTarget.Groups.back().Points.push_back(Pt(V));
    }
    void Line(TItemBase *Item, const TVektor &A, const TVektor &B)
    {
        Add(A);
        Add(B);
        if (FTarget.Groups.empty() || !FContour || Item->ParentItem() != FContour)
            return;
        std::vector<TPolyline> &contours = FTarget.Groups.back().Contours;
        if (FLastContour != FContour || contours.empty() || !SamePoint(contours.back().back(), Pt(A)))
            contours.push_back({ Pt(A) });
        contours.back().push_back(Pt(B));
        FLastContour = FContour;
    }

    TSheetDocument &FTarget;
    int FDepth = 0;
    TItemKontur *FContour = nullptr;
    const TItemKontur *FLastContour = nullptr;
};

TSheetDocument ReadSheet(const QString &FileName)
{
    TSheetDocument doc;
    TEvaluatedDocumentReader reader(FileName);
    reader.ForEachItem([&doc](TItemBase &Item) {
        TSheetCollector c(doc);
        c.VisitItem(&Item);
    });
    return doc;
}

// A part where the plan puts it: its rectangle on the sheet.
struct TPlacedPart {
    QString Name;
    QString Program;
    TRect Rect;
    bool Rotated = false;
    TGrainDirection Grain = TGrainDirection::gdNone; // the part's own, unturned
};

std::vector<TPlacedPart> PlacedParts(TCutTree &Tree)
{
    std::vector<TPlacedPart> parts;
    auto converter = std::make_shared<TCutTreeConverter>([&parts](TCutPart *Part, Extended X, Extended Y) {
        const double x = static_cast<double>(X);
        const double y = static_cast<double>(Y);
        parts.push_back({ Part->Name(), Part->PartProgram(),
            { x, y, x + static_cast<double>(Part->DimX()), y + static_cast<double>(Part->DimY()) }, Part->Rotated(),
            Part->StoredGrainDirection() });
    });
    converter->Visit(&Tree);
    return parts;
}

// The stretches of [From, To] that no interval of Cover takes (gaps up to cEps ignored).
double Uncovered(double From, double To, std::vector<std::pair<double, double>> Cover)
{
    std::sort(Cover.begin(), Cover.end());
    double at = From;
    double missing = 0;
    for (const auto &[a, b] : Cover) {
        if (b <= at)
            continue;
        if (a > at + cEps)
            missing += std::min(a, To) - at;
        at = std::max(at, b);
        if (at >= To)
            break;
    }
    if (at < To - cEps)
        missing += To - at;
    return std::max(missing, 0.0);
}

// An axis-parallel stretch of a cut: Pos the constant coordinate, [A, B] along the line.
struct TCutLine {
    bool AlongX = true;
    double Pos = 0, A = 0, B = 0;
};

std::vector<TCutLine> Segments(const std::vector<TPolyline> &Cuts, QString &Error)
{
    std::vector<TCutLine> lines;
    for (const TPolyline &p : Cuts)
        for (size_t i = 1; i < p.size(); ++i) {
            const TPoint2 &s = p[i - 1];
            const TPoint2 &e = p[i];
            if (std::fabs(s.Y - e.Y) <= cEps)
                lines.push_back({ true, s.Y, std::min(s.X, e.X), std::max(s.X, e.X) });
            else if (std::fabs(s.X - e.X) <= cEps)
                lines.push_back({ false, s.X, std::min(s.Y, e.Y), std::max(s.Y, e.Y) });
            else
                Error += QStringLiteral("cut not along an axis: %1,%2 -> %3,%4; ").arg(s.X).arg(s.Y).arg(e.X).arg(e.Y);
        }
    return lines;
}

// The plan's cut lines: around every part at half the cut width from its edges.
std::vector<TCutLine> PlanLines(const std::vector<TPlacedPart> &Parts, double R)
{
    std::vector<TCutLine> lines;
    for (const TPlacedPart &p : Parts) {
        const TRect &q = p.Rect;
        lines.push_back({ true, q.Y0 - R, q.X0 - R, q.X1 + R });
        lines.push_back({ true, q.Y1 + R, q.X0 - R, q.X1 + R });
        lines.push_back({ false, q.X0 - R, q.Y0 - R, q.Y1 + R });
        lines.push_back({ false, q.X1 + R, q.Y0 - R, q.Y1 + R });
    }
    return lines;
}

std::vector<std::pair<double, double>> OnLine(const std::vector<TCutLine> &Lines, bool AlongX, double Pos)
{
    std::vector<std::pair<double, double>> r;
    for (const TCutLine &l : Lines)
        if (l.AlongX == AlongX && std::fabs(l.Pos - Pos) <= cEps)
            r.emplace_back(l.A, l.B);
    return r;
}

// The cut polylines of an NC program: from the position a contour starts at, every point
// of its moves until it ends.
std::vector<TPolyline> ProgramContours(const QString &Program)
{
    static const QRegularExpression word(QStringLiteral("(?:^|\\s)([XY])(-?[0-9.]+)"));
    std::vector<TPolyline> contours;
    TPoint2 at;
    bool inside = false;
    for (const QString &line : Program.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("OV_BEFOREKONTUR"))) {
            contours.push_back({ at });
            inside = true;
            continue;
        }
        if (line.contains(QLatin1String("OV_AFTERKONTUR"))) {
            inside = false;
            continue;
        }
        const bool move = QRegularExpression(QStringLiteral("\\sG[0-3](\\s|$)")).match(line).hasMatch();
        if (!move)
            continue;
        bool moved = false;
        for (auto it = word.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            (m.captured(1) == QLatin1String("X") ? at.X : at.Y) = m.captured(2).toDouble();
            moved = true;
        }
        if (inside && moved && !SamePoint(contours.back().back(), at))
            contours.back().push_back(at);
    }
    return contours;
}

// The cutting moves of a program as the simulation runs it with the sample machine's
// cycles ("ovsim moves": line, move, time, X, Y, Z of the tool centre): the stretches
// moved at a depth through the board.
std::vector<TPolyline> SimulatedCuts(const QString &Moves, double Through)
{
    std::vector<TPolyline> cuts;
    TPoint2 at;
    double z = 0;
    for (const QString &line : Moves.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 6)
            continue;
        const TPoint2 to { f[3].toDouble(), f[4].toDouble() };
        const double toZ = f[5].toDouble();
        if (f[1] == QLatin1String("G1") && z <= Through && toZ <= Through && !SamePoint(at, to))
            cuts.push_back({ at, to });
        at = to;
        z = toZ;
    }
    return cuts;
}

bool SamePolyline(const TPolyline &A, const TPolyline &B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (!SamePoint(A[i], B[i]))
            return false;
    return true;
}

struct TNestCase {
    const char *Name;
    QString Parts; // the part list, in the sample folder or written by the case
    QByteArray Settings; // section "CutConfig"
    QByteArray Stock; // rows of the material database; none when empty
    bool Generate; // the sample machine reaches the sheets and has the cut tool
    std::array<double, 4> Trims; // X, Y, then the margins X, Y every sheet keeps
};

class SheetDocumentsTest : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return QDir(FDir.path()).filePath(Name); }

    void Write(const QString &Name, const QByteArray &Bytes) const
    {
        QFile f(Path(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    // A list with grain along and across the sheet's grain, parts without grain, and
    // part programs, for stock sheets with trims and margins.
    QString GrainList() const
    {
        TCutPartList parts;
        const auto add = [&parts](const char *Name, double Leng, double Width, TGrainDirection Grain, int Needed,
                             const QString &Program) {
            auto p = std::make_unique<TCutPart>();
            p->SetName(QString::fromLatin1(Name));
            p->SetMaterial(QStringLiteral("Eiche furniert"));
            p->SetThickness(19);
            p->SetLeng(Leng);
            p->SetWidth(Width);
            p->SetGrainDirection(Grain);
            p->SetNeeded(Needed);
            p->SetPartProgram(Program);
            parts.AddPart(std::move(p));
        };
        add("Seite", 720, 560, TGrainDirection::gdGrainY, 3, cSheetSamples + QStringLiteral("Seitenwand.ldf"));
        add("Platte", 1200, 800, TGrainDirection::gdGrainX, 2, cSheetSamples + QStringLiteral("Tischplatte.ldf"));
        add("Boden", 764, 540, TGrainDirection::gdNone, 3, QString());
        add("Leiste", 800, 100, TGrainDirection::gdGrainX, 4, QString());
        const QString file = Path(QStringLiteral("Eiche.xprt"));
        SaveCutPartListToFile(parts, file);
        return file;
    }

    void Check(const TNestCase &Case);

    QTemporaryDir FDir;
};

void SheetDocumentsTest::Check(const TNestCase &Case)
{
    SCOPED_TRACE(Case.Name);
    Write(QStringLiteral("Nest.ini"), "[CutConfig]\r\n" + Case.Settings);
    QStringList args { QStringLiteral("run"), Case.Parts, QStringLiteral("--ini"), Path(QStringLiteral("Nest.ini")),
        QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--time-limit"), QStringLiteral("3000") };
    if (!Case.Stock.isEmpty()) {
        Write(QStringLiteral("Stock.csv"),
            "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain,Tooltype,CutWidth\r\n" + Case.Stock);
        args << QStringLiteral("--stock") << Path(QStringLiteral("Stock.csv"));
    }
    const QString stem = QString::fromLatin1(Case.Name);
    args << QStringLiteral("--sheets") << Path(stem + QStringLiteral(".xpln"));
    const TToolRun nest = RunTool(QStringLiteral(OVNEST_EXE), args);
    ASSERT_EQ(nest.Code, 0) << nest.Err.toStdString();

    TCutSolution solution;
    LoadCutSolutionFromFile(solution, Path(stem + QStringLiteral(".xpln")));
    int sheet = 0;
    for (int m = 0; m < solution.MaterialCount(); ++m) {
        TCutPlanList *list = solution.GetMaterial(m);
        EXPECT_EQ(list->IgnoredCount(), 0) << list->Material().toStdString();
        for (int s = 0; s < list->Count(); ++s) {
            TCutPlan *plan = list->GetPlans(s);
            if (!plan->CutTree())
                continue;
            const QString file = Path(stem + QString::number(++sheet) + QStringLiteral(".ldf"));
            SCOPED_TRACE(file.toStdString());
            const std::vector<TPlacedPart> parts = PlacedParts(*plan->CutTree());
            ASSERT_FALSE(parts.empty());
            const TSheetDocument doc = ReadSheet(file);
            EXPECT_NEAR(doc.PanelX, static_cast<double>(plan->Leng()), cEps);
            EXPECT_NEAR(doc.PanelY, static_cast<double>(plan->Width()), cEps);
            ASSERT_EQ(doc.Groups.size(), parts.size() + 1);
            const TSheetGroup &cuts = doc.Groups.back();
            EXPECT_EQ(cuts.Info, "Nesting");

            // The trims and margins, as the cut plan keeps them: those of the tree.
            const TCutTree &tree = *plan->CutTree();
            const std::array trims { static_cast<double>(tree.TrimX()), static_cast<double>(tree.TrimY()),
                static_cast<double>(tree.MarginX()), static_cast<double>(tree.MarginY()) };
            EXPECT_EQ(trims, Case.Trims);
            const TRect usable { trims[0], trims[1], static_cast<double>(plan->Leng()) - trims[2],
                static_cast<double>(plan->Width()) - trims[3] };
            // The parts where the plan puts them, turned to the sheet's grain, inside the
            // trims and margins, each with its program's geometry inside it.
            for (size_t i = 0; i < parts.size(); ++i) {
                const TPlacedPart &p = parts[i];
                const TSheetGroup &g = doc.Groups[i];
                SCOPED_TRACE(p.Name.toStdString());
                // Named after its part: the editor lists it so, and generation names it.
                EXPECT_EQ(g.Info, p.Name);
                EXPECT_NEAR(g.Extent.X0, p.Rect.X0, cEps);
                EXPECT_NEAR(g.Extent.Y0, p.Rect.Y0, cEps);
                EXPECT_NEAR(g.Extent.X1, p.Rect.X1, cEps);
                EXPECT_NEAR(g.Extent.Y1, p.Rect.Y1, cEps);
                EXPECT_TRUE(usable.Contains({ p.Rect.X0, p.Rect.Y0 }) && usable.Contains({ p.Rect.X1, p.Rect.Y1 }))
                    << p.Rect.X0 << "," << p.Rect.Y0 << " - " << p.Rect.X1 << "," << p.Rect.Y1;
                if (p.Grain != TGrainDirection::gdNone && plan->GrainDirection() != TGrainDirection::gdNone) {
                    EXPECT_EQ(p.Rotated, p.Grain != plan->GrainDirection()) << "grain of the sheet not kept";
                }
                EXPECT_EQ(g.Points.empty(), p.Program.isEmpty());
                for (const TPoint2 &q : g.Points) {
                    EXPECT_TRUE(p.Rect.Contains(q)) << q.X << "," << q.Y;
                }
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    const TRect &a = p.Rect;
                    const TRect &b = parts[j].Rect;
                    EXPECT_TRUE(a.X1 <= b.X0 + cEps || b.X1 <= a.X0 + cEps || a.Y1 <= b.Y0 + cEps || b.Y1 <= a.Y0 + cEps)
                        << "overlaps " << parts[j].Name.toStdString();
                }
            }

            // Every cut on a cut line of the plan (but for its lead-in from outside the
            // lower and left edges), on the sheet, its kerf clear of every part; every
            // cut line of the plan sawn (but for the shortened free ends).
            const double r = static_cast<double>(plan->CutWidth()) / 2;
            const double lead = r + 50;
            QString error;
            const std::vector<TCutLine> sawn = Segments(cuts.Contours, error);
            EXPECT_EQ(error, QString());
            EXPECT_FALSE(sawn.empty());
            const std::vector<TCutLine> planned = PlanLines(parts, r);
            for (const TCutLine &c : sawn) {
                const double limit = c.AlongX ? doc.PanelX : doc.PanelY;
                EXPECT_GE(c.A, -(r + 10) - cEps);
                EXPECT_LE(c.B, limit + cEps);
                EXPECT_NEAR(Uncovered(std::max(c.A, lead), c.B, OnLine(planned, c.AlongX, c.Pos)), 0, cEps)
                    << (c.AlongX ? "y " : "x ") << c.Pos << " from " << c.A << " to " << c.B;
                for (const TPlacedPart &p : parts) {
                    const TRect &q = p.Rect;
                    const bool hits = c.AlongX
                        ? c.Pos + r > q.Y0 + cEps && c.Pos - r < q.Y1 - cEps && c.B > q.X0 + cEps && c.A < q.X1 - cEps
                        : c.Pos + r > q.X0 + cEps && c.Pos - r < q.X1 - cEps && c.B > q.Y0 + cEps && c.A < q.Y1 - cEps;
                    EXPECT_FALSE(hits) << "cut into " << p.Name.toStdString() << " at " << (c.AlongX ? "y " : "x ")
                                       << c.Pos << " from " << c.A << " to " << c.B;
                }
            }
            for (const TCutLine &l : planned) {
                EXPECT_NEAR(Uncovered(l.A + r, l.B - r, OnLine(sawn, l.AlongX, l.Pos)), 0, cEps)
                    << "not sawn: " << (l.AlongX ? "y " : "x ") << l.Pos << " from " << l.A << " to " << l.B;
            }

            if (!Case.Generate)
                continue;
            // The sheet's program saws every cut as the document has it.
            const QString program = Path(stem + QString::number(sheet) + QStringLiteral(".spf"));
            const TToolRun gen = RunTool(QStringLiteral(OVGEN_EXE), { file, program });
            ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
            EXPECT_FALSE(gen.Out.contains(QLatin1String("Schnitt ("))) << gen.Out.toStdString();
            QFile f(program);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const std::vector<TPolyline> generated = ProgramContours(QString::fromLatin1(f.readAll()));
            for (const TPolyline &c : cuts.Contours) {
                EXPECT_TRUE(std::any_of(generated.begin(), generated.end(),
                    [&c](const TPolyline &g) { return SamePolyline(c, g); }))
                    << "cut from " << c.front().X << "," << c.front().Y << " not in the program";
            }
            // The simulation of the program saws through the board along every cut.
            const TToolRun sim = RunTool(QStringLiteral(OVSIM_EXE), { QStringLiteral("moves"), program });
            ASSERT_EQ(sim.Code, 0) << sim.Err.toStdString();
            QString simError;
            const std::vector<TCutLine> simulated
                = Segments(SimulatedCuts(sim.Out, -static_cast<double>(plan->Thickness()) + cEps), simError);
            for (const TCutLine &c : sawn) {
                EXPECT_NEAR(Uncovered(c.A, c.B, OnLine(simulated, c.AlongX, c.Pos)), 0, cEps)
                    << "not sawn through by the program: " << (c.AlongX ? "y " : "x ") << c.Pos << " from " << c.A
                    << " to " << c.B;
            }
        }
    }
    EXPECT_GT(sheet, 0);
    EXPECT_FALSE(QFileInfo::exists(Path(stem + QString::number(sheet + 1) + QStringLiteral(".ldf"))));
}

} // namespace

TEST_F(SheetDocumentsTest, NestedListsGoThroughToTheMachine)
{
    const TNestCase cases[] = {
        // The kitchen as a user nests it: 2800 x 2070 sheets, 4 mm kerf, 10 mm trims and no
        // stock rows. The sample machine reaches neither the sheet nor has a 4 mm tool.
        { "Kitchen", cSheetSamples + QStringLiteral("Kitchen.xprt"),
            "DefDimX=2800\r\nDefDimY=2070\r\nDefTrimX=10\r\nDefTrimY=10\r\nDefMarginX=0\r\nDefMarginY=0\r\n"
            "CutWidth=4\r\nToolType=0\r\n",
            {}, false, { 10, 10, 0, 0 } },
        // The same on sheets of the sample machine's table with its 10 mm router (tool type
        // 0: chosen by diameter), trims and margins of the settings.
        { "Table", cSheetSamples + QStringLiteral("Kitchen.xprt"),
            "DefDimX=3200\r\nDefDimY=1250\r\nDefTrimX=10\r\nDefTrimY=12\r\nDefMarginX=6\r\nDefMarginY=4\r\n"
            "CutWidth=10\r\nToolType=0\r\n",
            {}, true, { 10, 12, 6, 4 } },
        // Grain along and across the stock sheets' grain, trims and margins of the stock row.
        { "Eiche", GrainList(), "DefDimX=2800\r\nDefDimY=2070\r\nCutWidth=4\r\nToolType=1\r\n",
            "Eiche furniert,3000,1200,19,15,12,5,8,X,0,10\r\n", true, { 15, 12, 5, 8 } },
    };
    for (const TNestCase &c : cases)
        Check(c);
}

// A machine without the tool the cuts name reports each cut under a caption that names the
// tool type and the cut width it needs.
TEST_F(SheetDocumentsTest, AMissingCutToolIsNamed)
{
    TCutPart side;
    side.SetName(QStringLiteral("Seite"));
    side.SetLeng(500);
    side.SetWidth(300);
    TCutSolution solution;
    TCutPlanList *list = solution.AddMaterial(MaterialKey(QStringLiteral("Spanplatte"), 19));
    auto plan = std::make_unique<TCutPlan>();
    plan->SetLeng(1200);
    plan->SetWidth(800);
    plan->SetThickness(19);
    plan->SetCutWidth(10);
    plan->SetTrimX(10);
    plan->SetTrimY(10);
    plan->CreateCutTree();
    TCutNode *root = plan->CutTree()->RootNode();
    TCutNestedParts nested;
    nested.SetDimX(root->DimX());
    nested.SetDimY(root->DimY());
    nested.AddPart(100, 100, &side);
    root->SetPart(&nested);
    list->AddPart(std::move(plan));
    InstallFileFilters();
    InstallSimpleVariablesFactory();
    QStringList files;
    TNestingHandler::HandleSolution(solution, 7, Path(QStringLiteral("Typ")), files);
    ASSERT_EQ(files.size(), 1);
    const TToolRun gen = RunTool(QStringLiteral(OVGEN_EXE), { files[0], Path(QStringLiteral("Typ1.spf")) });
    ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
    EXPECT_TRUE(gen.Out.contains(QLatin1String("Schnitt (Werkzeugtyp 7, Schnittbreite 10 mm): Typ")))
        << gen.Out.toStdString();
}

// A part program that cannot be loaded fails the run naming it; no sheet is written
// with the part missing.
TEST_F(SheetDocumentsTest, AMissingPartProgramFailsTheRun)
{
    TCutPartList parts;
    auto p = std::make_unique<TCutPart>();
    p->SetName(QStringLiteral("Seite"));
    p->SetMaterial(QStringLiteral("Spanplatte"));
    p->SetThickness(19);
    p->SetLeng(720);
    p->SetWidth(560);
    p->SetPartProgram(Path(QStringLiteral("Fehlt.ldf")));
    parts.AddPart(std::move(p));
    SaveCutPartListToFile(parts, Path(QStringLiteral("Fehlt.xprt")));
    const TToolRun nest = RunTool(QStringLiteral(OVNEST_EXE),
        { QStringLiteral("run"), Path(QStringLiteral("Fehlt.xprt")), QStringLiteral("--time-limit"),
            QStringLiteral("1000"), QStringLiteral("--sheets"), Path(QStringLiteral("Fehlt.xpln")) });
    EXPECT_EQ(nest.Code, 1);
    EXPECT_TRUE(nest.Err.contains(Path(QStringLiteral("Fehlt.ldf")))) << nest.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Fehlt1.ldf"))));
}
