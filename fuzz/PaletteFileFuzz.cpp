// A palette file in both forms the editor opens: the INI text of ".pal" files and the
// XML of ".plt" files (or the old binary store). Each is read through the palette tool's
// dump, which loads every page and item as the editor's palette does.

#include "FuzzSupport.h"

#include "Editor/OvPaletteTool.h"

#include <QGuiApplication>
#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    static const bool ready = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // lives for the whole run: actions need it
        return true;
    }();
    (void)ready;
    const QByteArray bytes = FuzzBytes(Data, Size);
    for (const QString &file : { QStringLiteral("palette.pal"), QStringLiteral("palette.plt") }) {
        QString text;
        QTextStream out(&text);
        QTextStream err(&text);
        RunRefusingQuietly([&] {
            RunPaletteTool({ QStringLiteral("dump"), FuzzInputFile(bytes, file) }, out, err);
        });
    }
    return 0;
}
