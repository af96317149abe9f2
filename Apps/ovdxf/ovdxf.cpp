// ovdxf: the DXF model from the command line.
//   ovdxf dump FILE        header extents, layers, blocks and the count of each entity type
//   ovdxf write IN OUT     reads IN and writes it back as OUT
//   ovdxf explode FILE     the drawing as lines, arcs, circles and texts after block
//                          expansion, polylines and ellipses exploded
// Every failure ends with a message naming the file (and the line) and a non-zero code.

#include "Common/OvToolMain.h"
#include "Geometry/EkDxfUtils.h"
#include "Geometry/EkDxfVisitors.h"
#include "Geometry/OvDXFFileSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <map>

namespace
{

QTextStream &Out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &Err()
{
    static QTextStream s(stderr);
    return s;
}

QString Vec(const TVektor &v)
{
    return QStringLiteral("%1 %2 %3")
        .arg(DxfFloatToStr(v.x), DxfFloatToStr(v.y), DxfFloatToStr(v.z));
}

void PrintHelp()
{
    Out() << "Usage: ovdxf dump FILE\n"
             "       ovdxf write IN OUT\n"
             "       ovdxf explode FILE\n"
             "\n"
             "dump     prints the header extents, the layers, the blocks and one line per\n"
             "         entity type with its count (\"LINE 12\")\n"
             "write    reads IN and writes the model back as OUT\n"
             "explode  prints the drawing after block expansion: one line per LINE, ARC,\n"
             "         CIRCLE and TEXT (polylines and ellipses exploded), then the contour\n"
             "         of its lines, arcs and circles, one line per element\n"
             "\n"
             "Exit codes: 0 success, 1 usage, 2 the file cannot be read or written,\n"
             "3 some records could not be expanded.\n";
    Out().flush();
}

void Load(TDxfFile &File, const QString &Name)
{
    if (!File.LoadFromFile(Name))
        throw EDxfException(QStringLiteral("Datei nicht gefunden oder nicht lesbar: %1").arg(Name));
}

QString CountLine(const std::map<QString, int> &Counts)
{
    QString s;
    for (const auto &[name, count] : Counts)
        s += QStringLiteral("%1 %2\n").arg(name).arg(count);
    return s;
}

std::map<QString, int> CountEntities(const TDxfItemList &List)
{
    std::map<QString, int> counts;
    for (const auto &item : List)
        ++counts[item->RecordName()];
    return counts;
}

void Dump(const QString &Name)
{
    TDxfFile file;
    Load(file, Name);
    QTextStream &o = Out();
    o << "FILE " << Name << "\n";
    o << "EXTMIN " << Vec(file.Header().ExtMin) << "\n";
    o << "EXTMAX " << Vec(file.Header().ExtMax) << "\n";
    o << "LAYERS " << file.Layers().Count() << "\n";
    for (int i = 0; i < file.Layers().Count(); ++i) {
        const TDxfItem *l = file.Layers().ObjectAt(i);
        o << "  LAYER \"" << file.Layers().NameAt(i) << "\" color " << l->Color() << " ltype "
          << l->LType() << "\n";
    }
    o << "BLOCKS " << file.Blocks().Count() << "\n";
    for (int i = 0; i < file.Blocks().Count(); ++i) {
        const auto *b = static_cast<const TDxfBlock *>(file.Blocks().ObjectAt(i));
        o << "  BLOCK \"" << b->Name() << "\" base " << Vec(b->P0()) << " entities "
          << b->Entities().Count() << "\n";
    }
    o << "ENTITIES " << file.Entities().Count() << "\n";
    o << CountLine(CountEntities(file.Entities()));
}

void Write(const QString &In, const QString &OutName)
{
    TDxfFile file;
    Load(file, In);
    file.SaveToFile(OutName);
    Out() << "WROTE " << OutName << " ENTITIES " << file.Entities().Count() << " BLOCKS "
          << file.Blocks().Count() << "\n";
}

// Prints every record the loader is handed.
class TPrintLoader : public TDxfLoader,
                     public virtual IDxfLineVisitor,
                     public virtual IDxfArcVisitor,
                     public virtual IDxfCircleVisitor,
                     public virtual IDxfTextVisitor
{
public:
    int Errors = 0;

    void VisitDxfLine(TDxfLine *L) override
    {
        Out() << "LINE " << Vec(L->P0()) << " TO " << Vec(L->P1()) << Attr(*L) << "\n";
    }
    void VisitDxfArc(TDxfArc *A) override
    {
        Out() << "ARC " << Vec(A->P0()) << " R " << DxfFloatToStr(A->Radius()) << " START "
              << DxfFloatToStr(A->DegPhi0()) << " SWEEP " << DxfFloatToStr(A->DegPhi()) << Ecs(*A)
              << Attr(*A) << "\n";
    }
    void VisitDxfCircle(TDxfCircle *C) override
    {
        Out() << "CIRCLE " << Vec(C->P0()) << " R " << DxfFloatToStr(C->Radius()) << Ecs(*C)
              << Attr(*C) << "\n";
    }
    void VisitDxfText(TDxfText *T) override
    {
        Out() << "TEXT " << Vec(T->P0()) << " H " << DxfFloatToStr(T->TextHeight()) << " \""
              << T->Text() << "\"" << Attr(*T) << "\n";
    }
    void VisitDxfEllipse(TDxfEllipse *E) override { E->VisitExploded(this); }
    void ErrorItemClass(const QString &AClass, const Exception &Exc) override
    {
        ++Errors;
        Err() << "ovdxf: " << AClass << ": " << Exc.Message() << "\n";
    }

private:
    QString Attr(const TDxfItem &I) const
    {
        return QStringLiteral(" LAYER \"%1\" COLOR %2").arg(I.Layer()).arg(ColorOf(I));
    }
    int ColorOf(const TDxfItem &I) const;
    static QString Ecs(const TDxfItem &I)
    {
        if (PunktGleich(-1, I.ECS(), ZAchse, 1e-8L))
            return QString();
        return QStringLiteral(" ECS ") + Vec(I.ECS());
    }
};

int TPrintLoader::ColorOf(const TDxfItem &I) const
{
    // By layer resolved through the layer table, by block shown as 7.
    if (const TDxfFile *f = GetDxfFile(); f != nullptr && I.Color() == 256)
        if (const TDxfLayer *l = f->FindLayer(I.Layer()))
            return l->Color() == 256 ? 7 : l->Color();
    return I.Color() == 0 ? 7 : I.Color();
}

int Explode(const QString &Name)
{
    TDxfFile file;
    Load(file, Name);
    TPrintLoader loader;
    loader.VisitAllItems(&file);
    // The contour the drawing gives (lines, arcs and circles chained end to start).
    TKonturLoader konturLoader;
    const auto kontur = konturLoader.LoadKontur(Name);
    int count = 0;
    for (const TElement *e = kontur ? kontur->Head() : nullptr; e != nullptr; e = e->NextElement())
        ++count;
    Out() << "CONTOUR " << count << "\n";
    for (const TElement *e = kontur ? kontur->Head() : nullptr; e != nullptr;
         e = e->NextElement()) {
        Out() << "  " << ClassName(*e) << " " << Vec(e->P0()) << " TO " << Vec(e->P1());
        if (const auto *b = dynamic_cast<const TCustomBogen *>(e))
            Out() << " M " << Vec(b->PM()) << " R " << DxfFloatToStr(b->Radius()) << " SWEEP "
                  << DxfFloatToStr(b->Phi() * 180 / Pi);
        Out() << "\n";
    }
    Out().flush();
    if (loader.Errors > 0) {
        Err() << "ovdxf: " << Name << ": " << loader.Errors
              << " Objekt(e) konnten nicht übernommen werden\n";
        return 3;
    }
    return 0;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        PrintHelp();
        return args.isEmpty() ? 1 : 0;
    }
    const QString cmd = args[0];
    try {
        if (cmd == QLatin1String("dump") && args.size() == 2) {
            Dump(args[1]);
        } else if (cmd == QLatin1String("write") && args.size() == 3) {
            Write(args[1], args[2]);
        } else if (cmd == QLatin1String("explode") && args.size() == 2) {
            return Explode(args[1]);
        } else {
            PrintHelp();
            return 1;
        }
    } catch (const Exception &e) {
        Out().flush();
        Err() << "ovdxf: " << e.Message() << "\n";
        return 2;
    }
    Out().flush();
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovdxf", argc, argv, ToolMain);
}
