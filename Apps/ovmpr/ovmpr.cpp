// ovmpr: MPR program files from the command line.
//   ovmpr dump IN.mpr          the model as the reader makes it, one line per object
// Every failure ends with a message naming the file (and the line) and exit code 1.

#include "ImportExport/MPR/MprFile.h"
#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprReader.h"

#include <QCoreApplication>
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
             "\n"
             "dump     reads IN with the MPR reader only and prints the model in file\n"
             "         order, one line per object: header, \"variables NR COUNT\",\n"
             "         \"coordinates NR\", \"contour NR\" with one indented line per element\n"
             "         (\"$E N KIND\"), \"item CODE CLASS KEYS\" (KEYS: key lines read); last\n"
             "         \"contours=C items=I variables=V skipped=S\", S the lines and items\n"
             "         the reader dropped\n"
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
            listing << QStringLiteral("coordinates %1").arg(E.Object->Int("Nr"));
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
        Err() << Name << ':' << error.Line() << ": " << error.Text() << '\n';
        return 1;
    }
    for (const QString &l : listing)
        Out() << l << '\n';
    Out() << QStringLiteral("contours=%1 items=%2 variables=%3 skipped=%4\n")
                 .arg(contours)
                 .arg(items)
                 .arg(variables)
                 .arg(reader.Skipped());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        PrintHelp();
        return 0;
    }
    RegisterMprModelClasses();
    int code = 1;
    try {
        if (args.size() == 2 && args[0] == QStringLiteral("dump")) {
            code = Dump(args[1]);
        } else {
            PrintHelp();
            code = 1;
        }
    } catch (const Exception &error) {
        Err() << error.Message() << '\n';
        code = 1;
    }
    Out().flush();
    Err().flush();
    return code;
}
