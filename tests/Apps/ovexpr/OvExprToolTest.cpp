// ovexpr's own promise: exit 1 for an error of the expression or the functions, 2 for a
// file that cannot be read, with the error on standard error. A functions file with an
// error used to end in a segmentation fault after the message (the variable lists ended
// before the stack that referred to them).

#include "OvToolRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TExprCase {
    const char *Name;
    const char *Funcs; // content of the functions file, null for a file that is not there
    int Code;
    const char *Message; // part of standard error
};

const TExprCase cExprCases[] = {
    { "functions file with a syntax error", "FUNCTION F(: Float;\nBEGIN\n", 1, "funcs.Func.pas" },
    { "functions file that is not there", nullptr, 2, "funcs.Func.pas" },
};

TEST(OvExprTool, AFunctionsFileThatFailsEndsWithTheDocumentedCode)
{
    for (const TExprCase &c : cExprCases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString funcs = dir.filePath(QStringLiteral("funcs.Func.pas"));
        if (c.Funcs) {
            QFile file(funcs);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Funcs);
        }
        const TToolRun run = RunTool(OVEXPR_EXE, { QStringLiteral("--funcs"), funcs, QStringLiteral("1+1") });
        EXPECT_FALSE(run.Crashed) << run.Err.toStdString();
        EXPECT_EQ(run.Code, c.Code) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Message))) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    }
}

TEST(OvExprTool, AGoodFunctionsFileIsUsed)
{
    QTemporaryDir dir;
    const QString funcs = dir.filePath(QStringLiteral("funcs.Func.pas"));
    QFile file(funcs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FUNCTION Twice(X: Float): Float;\nBEGIN\n  result := 2 * X\nEND;\n");
    file.close();
    const TToolRun run = RunTool(OVEXPR_EXE, { QStringLiteral("--funcs"), funcs, QStringLiteral("Twice(21)") });
    EXPECT_FALSE(run.Crashed) << run.Err.toStdString();
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.trimmed().toStdString(), "42 (integer)");
}

} // namespace
