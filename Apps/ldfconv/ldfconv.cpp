// ldfconv [--compressed] IN OUT: reads a workpiece document (plain, compressed or the old
// fixed-record form) and writes it in the plain form, or with --compressed deflated and
// enciphered. A failure ends with a message naming the file and a non-zero exit code.

#include "Common/OvToolMain.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QCoreApplication>
#include <QTextStream>

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.contains(QStringLiteral("--help"))) {
        out << "Usage: ldfconv [--compressed] IN OUT\n"
               "Reads the workpiece document IN (plain, compressed or old form) and writes\n"
               "it to OUT in the plain form, or deflated and enciphered with --compressed.\n";
        return 0;
    }
    const bool compressed = args.removeAll(QStringLiteral("--compressed")) > 0;
    if (args.size() != 2) {
        QTextStream(stderr) << "Usage: ldfconv [--compressed] IN OUT\n";
        return 2;
    }
    const QString in = args[0];
    const QString outName = args[1];
    QString current = in;
    try {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        InstallFileFilters();
        std::vector<std::unique_ptr<TItemBase>> items;
        {
            TDocumentFileScope scope(in);
            TStreamer s;
            s.OpenFile(in);
            while (std::unique_ptr<TItemBase> item = s.ReadItem(nullptr))
                items.push_back(std::move(item));
        }
        if (items.empty())
            throw Exception(QStringLiteral("keine Elemente"));
        current = outName;
        TStreamer w;
        w.SetSaveCompressed(compressed);
        w.CreateFile(outName);
        for (const auto &item : items)
            w.WriteItem(item.get());
        w.CloseFile();
    } catch (const Exception &e) {
        QString msg = e.Message();
        if (!msg.startsWith(current))
            msg = QStringLiteral("%1: %2").arg(current, msg);
        QTextStream(stderr) << msg << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ldfconv", argc, argv, ToolMain);
}
