// ovmpr: MPR program files from the command line.
//   ovmpr dump IN.mpr          the model as the reader makes it, one line per object
//   ovmpr import IN.mpr OUT    IN through the import filter into a workpiece, written
//                              by OUT's extension; the items are listed
//   ovmpr export IN OUT.mpr    IN (".ldf") through the export filter, or an ".mpr" read
//                              and written back through the model
// Every failure ends with a message naming the file (and the line) and exit code 1.

#include "Common/OvToolArguments.h"
#include "Common/OvToolMain.h"
#include "ImportExport/MPR/MprFile.h"
#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprReader.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/MPR/MprWriter.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvOwnEvaluation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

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

void PrintHelp()
{
    Out() << "Usage: ovmpr dump IN.mpr\n"
             "       ovmpr import IN.mpr OUT\n"
             "       ovmpr export IN OUT.mpr\n"
             "\n"
             "dump     reads IN with the MPR reader only and prints the model in file\n"
             "         order, one line per object: header, \"variables NR COUNT\",\n"
             "         \"coordinates NR\", \"contour NR\" with one indented line per element\n"
             "         (\"$E N KIND\"), \"item CODE CLASS KEYS\" (KEYS: key lines read); last\n"
             "         \"contours=C items=I variables=V skipped=S\", S the lines and items\n"
             "         the reader dropped\n"
             "import   translates IN into a workpiece through the MPR import filter and\n"
             "         writes it by OUT's extension (\".ldf\"); prints each item as ldfinfo\n"
             "         does and each \"... not implemented\" comment line, then\n"
             "         \"items=N not-implemented=M\"\n"
             "export   IN a workpiece (\".ldf\") through the MPR export filter, or an\n"
             "         \".mpr\" read and written back through the model (Windows-1252, CR LF,\n"
             "         missing folders created); items left out and values written\n"
             "         differently go to standard error, one a line\n"
             "\n"
             "Exit codes: 0 success, 1 the file is refused or cannot be read or written,\n"
             "or the command line is wrong.\n";
    Out().flush();
}

int Dump(const QString &Name)
{
    const QStringList lines = ReadMprFileLines(Name);
    TMprInterfaceFactory factory;
    TMprReader reader;
    reader.SetItemFactory(&factory);
    QStringList listing;
    int contours = 0, items = 0, variables = 0;
    reader.SetObserver([&](const TMprReadEvent &E) {
        switch (E.Kind) {
        case TMprReadEvent::Header: listing << QStringLiteral("header"); break;
        case TMprReadEvent::Variables: {
            const int count = int(E.Object->List("Items").size());
            variables += count;
            listing << QStringLiteral("variables %1 %2").arg(E.Object->Int("Nr")).arg(count);
            break;
        }
        case TMprReadEvent::Coordinates:
            // A number written with letters ("0A") as the file writes it.
            listing << QStringLiteral("coordinates %1")
                           .arg(E.Object->Int("Nr") < 0 && !E.Object->Text("NrText").isEmpty()
                                   ? E.Object->Text("NrText")
                                   : QString::number(E.Object->Int("Nr")));
            break;
        case TMprReadEvent::Contour:
            ++contours;
            listing << QStringLiteral("contour %1").arg(E.Object ? E.Object->Int("Nr") : 0);
            break;
        case TMprReadEvent::Element:
            listing << QStringLiteral("  $E %1 %2").arg(E.Object->Int("Nr")).arg(E.ElementKind);
            break;
        case TMprReadEvent::Item:
            ++items;
            listing << QStringLiteral("item %1 %2 %3")
                           .arg(E.Code)
                           .arg(QString::fromStdString(E.Object->ClassName()))
                           .arg(E.KeyLines);
            break;
        }
    });
    try {
        reader.LoadFromStrings(lines);
    } catch (const EMprReadError &error) {
        Err() << "ovmpr: " << Name << ':' << error.Line() << ": " << error.Text() << '\n';
        return 1;
    }
    if (!reader.FoundSection())
        throw EMprException(NoMprSectionText(Name));
    for (const QString &l : listing)
        Out() << l << '\n';
    Out() << QStringLiteral("contours=%1 items=%2 variables=%3 skipped=%4\n")
                 .arg(contours)
                 .arg(items)
                 .arg(variables)
                 .arg(reader.Skipped());
    return 0;
}

QString Num(double V)
{
    return QString::number(V, 'g', 10);
}

// The item's key values as ldfinfo prints them.
QString KeyValues(TItemBase *Item)
{
    QStringList v;
    if (auto *p = dynamic_cast<TItemPanel *>(Item))
        return QStringLiteral("DX=%1 DY=%2 DZ=%3").arg(Num(p->DX()), Num(p->DY()), Num(p->DZ()));
    const TVektor pos = Item->GetRefPoint(Item->Position());
    v.append(QStringLiteral("Pos=%1,%2,%3")
                 .arg(Num(double(pos.x)), Num(double(pos.y)), Num(double(pos.z))));
    if (auto *e = dynamic_cast<TItemExternalGroup *>(Item))
        v.append(QStringLiteral("Datei=%1").arg(e->FileName()));
    if (auto *k = dynamic_cast<TItemKontur *>(Item))
        v.append(QStringLiteral("D=%1 Korr=%2")
                     .arg(Num(k->Diameter().Value()))
                     .arg(k->Korrekt().Value()));
    if (!Item->Info().isEmpty())
        v.append(QStringLiteral("Info=%1").arg(Item->Info()));
    return v.join(QLatin1Char(' '));
}

int PrintTree(TItemBase *Item, int Depth)
{
    Out() << QString(Depth * 2, QLatin1Char(' ')) << Item->ItemClass()->ClassName << " #"
          << Item->GetItemId() << " Seite " << Item->Side() << ": " << KeyValues(Item) << "\n";
    int count = 1;
    if (auto *board = dynamic_cast<TItemPlatte *>(Item); board && board->Panel())
        count += PrintTree(board->Panel(), Depth + 1);
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i)
            count += PrintTree(list->Items(i), Depth + 1);
    return count;
}

int Import(QString In, QString OutName)
{
    RegisterMprSupport();
    ISingleImporter *importer = FileFilterList().FindSingleImporter(In);
    if (!importer || FileExtension(In).compare(QStringLiteral("mpr"), Qt::CaseInsensitive) != 0)
        throw EMprException(QStringLiteral("%1: keine MPR-Datei").arg(In));
    std::unique_ptr<TItemBase> item = importer->Import(In);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    if (!board)
        throw EMprException(QStringLiteral("%1: nicht gelesen").arg(In));
    board->EvaluateAll(false);
    const int items = PrintTree(board, 0);
    int notImplemented = 0;
    for (const QString &line : board->Comment())
        if (line.endsWith(QStringLiteral(" not implemented"))) {
            Out() << line << '\n';
            ++notImplemented;
        }
    IExporter *exporter = FileFilterList().FindExporter(OutName);
    if (!exporter)
        throw EMprException(QStringLiteral("%1: kein Format für diese Endung").arg(OutName));
    exporter->Export(OutName, board);
    Out() << QStringLiteral("items=%1 not-implemented=%2\n").arg(items).arg(notImplemented);
    return 0;
}

int Export(QString In, QString OutName)
{
    if (FileExtension(In).compare(QStringLiteral("mpr"), Qt::CaseInsensitive) == 0) {
        // An MPR file: read and written back through the model.
        TMprInterfaceFactory factory;
        TMprReader reader;
        reader.SetItemFactory(&factory);
        TBaseItemPtr root;
        try {
            root = reader.LoadFromStrings(ReadMprFileLines(In));
        } catch (const EMprReadError &error) {
            Err() << "ovmpr: " << In << ':' << error.Line() << ": " << error.Text() << '\n';
            return 1;
        }
        // Written back, a text of another kind would become a program of nothing.
        if (!reader.FoundSection())
            throw EMprException(NoMprSectionText(In));
        TMprWriter writer;
        const QStringList lines = writer.Write(*root);
        for (const QString &w : writer.Warnings())
            Err() << "ovmpr: " << w << '\n';
        WriteMprFileLines(OutName, lines);
        return 0;
    }
    // A document: through the native filter in, the MPR export filter out.
    RegisterMprSupport();
    std::unique_ptr<TItemBase> item = FileFilterList().LoadFromFile(In);
    if (!item)
        throw EMprException(QStringLiteral("%1: nicht gelesen").arg(In));
    const TOwnEvaluation evaluation(*item);
    auto *exporter = dynamic_cast<TMprExportFilter *>(FileFilterList().FindExporter(OutName));
    if (!exporter)
        throw EMprException(QStringLiteral("%1: keine MPR-Datei").arg(OutName));
    // The filter itself names each item left out or written differently on standard
    // error, with the file.
    exporter->Export(OutName, item.get());
    return 0;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // Text items are milled along the outlines of their font, which only the GUI
    // application's font database gives; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // File names that are no text of the system's encoding still name their files.
    const TToolArguments arguments(argc, argv);
    const QStringList args = arguments.List();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        PrintHelp();
        return 0;
    }
    RegisterMprModelClasses();
    // Expressions are evaluated in documents of the simple variables.
    InstallSimpleVariablesFactory();
    int code = 1;
    try {
        if (args.size() == 2 && args[0] == QStringLiteral("dump")) {
            code = Dump(args[1]);
        } else if (args.size() == 3 && args[0] == QStringLiteral("import")) {
            code = Import(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == QStringLiteral("export")) {
            code = Export(args[1], args[2]);
        } else {
            PrintHelp();
            code = 1;
        }
    } catch (const Exception &error) {
        Err() << "ovmpr: " << error.Message() << '\n';
        code = 1;
    }
    Out().flush();
    Err().flush();
    return code;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovmpr", argc, argv, ToolMain);
}
