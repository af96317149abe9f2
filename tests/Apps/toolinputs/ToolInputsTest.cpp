// Every command-line tool that reads a file, given what no real file of its kind is: a
// link to /dev/zero (endless bytes), a FIFO that no one writes (an open would wait
// forever) and a sparse file of 1 GB (read whole, it fills the memory). Each tool refuses
// the file with an error naming it and an exit code of its own, without blocking,
// crashing or an uncaught exception.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

struct TToolCase {
    const char *Name;
    const char *Exe;
    // The arguments; "FILE" stands for the input, "OUT" for an output beside it.
    QStringList Args;
    const char *Ext; // the input's extension: the tools pick their reader by it
};

const TToolCase cToolCases[] = {
    { "ovexpr --vars", OVEXPR_EXE, { "--vars", "FILE", "1" }, "glb" },
    { "ovexpr --funcs", OVEXPR_EXE, { "--funcs", "FILE", "1" }, "Func.pas" },
    { "ovscript", OVSCRIPT_EXE, { "FILE" }, "pas" },
    { "ovsim script", OVSIM_EXE, { "script", "FILE" }, "spf" },
    { "ovdxf dump", OVDXF_EXE, { "dump", "FILE" }, "dxf" },
    { "ovdxf explode", OVDXF_EXE, { "explode", "FILE" }, "dxf" },
    { "ovmpr dump", OVMPR_EXE, { "dump", "FILE" }, "mpr" },
    { "ovmpr import", OVMPR_EXE, { "import", "FILE", "OUT.ldf" }, "mpr" },
    { "ldfinfo", LDFINFO_EXE, { "FILE" }, "ldf" },
    { "ldfgeom", LDFGEOM_EXE, { "FILE" }, "ldf" },
    { "ldfconv", LDFCONV_EXE, { "FILE", "OUT.ldf" }, "ldf" },
    { "ovconv from .ldf", OVCONV_EXE, { "FILE", "OUT.OvLdx" }, "ldf" },
    { "ovconv from .dxf", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf" },
    { "ovconv from .OvLdx", OVCONV_EXE, { "FILE", "OUT.ldf" }, "OvLdx" },
    { "ovconv from .mpr", OVCONV_EXE, { "FILE", "OUT.ldf" }, "mpr" },
    { "ovmachine dump", OVMACHINE_EXE, { "dump", "FILE" }, "OvMDF" },
    { "ovmachine convert", OVMACHINE_EXE, { "convert", "--text", "FILE", "OUT.OvMDF" }, "OvMDF" },
    { "ovnest gcut", OVNEST_EXE, { "gcut", "FILE" }, "txt" },
    { "ovpal dump (XML)", OVPAL_EXE, { "dump", "FILE" }, "plt" },
    { "ovpal dump (INI)", OVPAL_EXE, { "dump", "FILE" }, "pal" },
    { "ovgen", OVGEN_EXE, { "FILE" }, "ldf" },
};

struct TInputKind {
    const char *Name;
    // Makes the input at Path; false when it cannot be made here.
    bool (*Make)(const QString &Path);
};

const TInputKind cInputKinds[] = {
    { "link to /dev/zero", [](const QString &Path) { return QFile::link(QStringLiteral("/dev/zero"), Path); } },
    { "FIFO without a writer",
        [](const QString &Path) { return ::mkfifo(QFile::encodeName(Path).constData(), 0666) == 0; } },
    { "sparse file of 1 GB",
        [](const QString &Path) {
            QFile file(Path);
            return file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30);
        } },
};

TEST(ToolInputs, EveryToolRefusesWhatIsNoRealFileNamingIt)
{
    for (const TInputKind &kind : cInputKinds) {
        for (const TToolCase &tool : cToolCases) {
            SCOPED_TRACE(std::string(tool.Name) + ", " + kind.Name);
            QTemporaryDir dir;
            const QString input = dir.filePath(QStringLiteral("input.") + QLatin1String(tool.Ext));
            ASSERT_TRUE(kind.Make(input));
            QStringList args = tool.Args;
            for (QString &a : args) {
                if (a == QLatin1String("FILE"))
                    a = input;
                else if (a.startsWith(QLatin1String("OUT")))
                    a = dir.filePath(a);
            }
            const TToolRun run = RunTool(tool.Exe, args, 60000);
            EXPECT_FALSE(run.Crashed) << run.Err.toStdString();
            EXPECT_GE(run.Code, 1) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(QDir::toNativeSeparators(input)) || run.Err.contains(input))
                << run.Err.toStdString();
            EXPECT_FALSE(run.Err.contains(QLatin1String("terminate called"))) << run.Err.toStdString();
            // Nothing was written for an input that was refused.
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("OUT.ldf"))));
        }
    }
}

} // namespace
