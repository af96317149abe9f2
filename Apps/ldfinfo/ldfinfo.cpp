// ldfinfo FILE: the header form of a workpiece document and its item tree, every item
// with its kind, id, side and evaluated key values. A failure ends with a message naming
// the file and a non-zero exit code.

#include "Common/OvToolMain.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemSizeCheck.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include <QCoreApplication>
#include <QTextStream>

namespace
{

QTextStream &Out()
{
    static QTextStream s(stdout);
    return s;
}

QString Num(double V)
{
    return QString::number(V, 'g', 10);
}

// The header forms of the document stream, told by the first word.
QString HeaderForm(const QByteArray &Data)
{
    if (Data.size() < 4)
        return QStringLiteral("leer");
    qint32 w = 0;
    memcpy(&w, Data.constData(), 4);
    if (w < 4096)
        return QStringLiteral("alt, ohne Kopf (Version 0)");
    if (w <= 0x3FFF)
        return QStringLiteral("einfach, Version %1").arg(w);
    if (w <= 0x7FFF)
        return QStringLiteral("Flagwort 0x%1 (%2%3)")
            .arg(w, 4, 16, QLatin1Char('0'))
            .arg((w & 0x40) ? QStringLiteral("komprimiert") : QStringLiteral("unkomprimiert"))
            .arg((w & 0x80) ? QStringLiteral(", verschlüsselt") : QString());
    return QStringLiteral("mit %1 Bytes Vorspann").arg(w & 0x7FFF);
}

QString KeyValues(TItemBase *Item)
{
    QStringList v;
    if (auto *p = dynamic_cast<TItemPanel *>(Item))
        return QStringLiteral("DX=%1 DY=%2 DZ=%3").arg(Num(p->DX()), Num(p->DY()), Num(p->DZ()));
    const TVektor pos = Item->GetRefPoint(Item->Position());
    v.append(QStringLiteral("Pos=%1,%2,%3")
                 .arg(Num(double(pos.x)), Num(double(pos.y)), Num(double(pos.z))));
    if (auto *l = dynamic_cast<TItemLoop *>(Item))
        v.append(QStringLiteral("%1=%2..%3/%4")
                     .arg(l->VariableName(), Num(l->InitialValue().Value()),
                         Num(l->FinalValue().Value()), Num(l->StepValue().Value())));
    // A row's given count: the holes it drills (none below 1).
    if (auto *r = dynamic_cast<TItemLochreihe *>(Item); r && r->C_Count())
        v.append(QStringLiteral("Anzahl=%1").arg(r->Count().Value()));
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

// The items generation leaves out for a size or count that cannot be cut, as it names
// them ("Nicht gefertigt: Reihe: Anzahl n = -3 kann nicht gefertigt werden").
void PrintRefused(TItemBase *Item)
{
    if (const QString why = ItemSizeRefusal(*Item); !why.isEmpty())
        Out() << "Nicht gefertigt: " << Item->GetCaption() << ": " << why << "\n";
    if (auto *board = dynamic_cast<TItemPlatte *>(Item); board && board->Panel())
        PrintRefused(board->Panel());
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i)
            PrintRefused(list->Items(i));
}

void PrintTree(TItemBase *Item, int Depth)
{
    Out() << QString(Depth * 2, QLatin1Char(' ')) << Item->ItemClass()->ClassName << " #"
          << Item->GetItemId() << " Seite " << Item->Side() << ": " << KeyValues(Item) << "\n";
    if (auto *board = dynamic_cast<TItemPlatte *>(Item); board && board->Panel())
        PrintTree(board->Panel(), Depth + 1);
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i)
            PrintTree(list->Items(i), Depth + 1);
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallSimpleVariablesFactory();
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.size() != 1) {
        Out() << "Usage: ldfinfo FILE\n"
                 "Prints the header form of a workpiece document (.ldf) and its item tree:\n"
                 "every item with its class, type id, side and evaluated key values, then\n"
                 "\"Fehler: \" and each value that could not be evaluated (a name the document\n"
                 "defines nowhere keeps its users' stored values; generation leaves them out),\n"
                 "then \"Nicht gefertigt: \" and each item generation leaves out for a size or\n"
                 "count that cannot be cut.\n";
        Out().flush();
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const QString name = args.first();
    try {
        TEvaluatedDocumentReader reader(name);
        Out() << "Kopf: " << HeaderForm(reader.Data()) << "\n";
        Out() << "Stream-Version: " << reader.Version() << "\n";
        // A name the document defines nowhere (a deleted variable) is not made a variable
        // of value 0: its users keep their stored values and are named, as ovgen and
        // the editor name them.
        reader.ForEachItem(
            [](TItemBase &Item) {
                PrintTree(&Item, 0);
                for (const QString &line : OwnEvaluationFailures(Item))
                    Out() << "Fehler: " << line << "\n";
                PrintRefused(&Item);
            },
            false);
    } catch (const Exception &e) {
        Out().flush();
        QTextStream(stderr) << DocumentErrorText(name, e.Message()) << "\n";
        return 1;
    }
    Out().flush();
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ldfinfo", argc, argv, ToolMain);
}
