// ovexpr [--vars FILE.glb] [--funcs FILE.Func.pas] EXPRESSION
// Prints the value's text form and its kind, e.g. "3.5 (float)"; on an error prints
// the error text on standard error and exits with 1 (2 for bad arguments or files).

#include "Common/EkCodePage.h"
#include "Common/OvFileRead.h"
#include "Common/OvToolMain.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace
{

// Every message begins with the tool's name, as the other tools' do.
void PrintError(const QString &Text)
{
    const QString Shown = Text.startsWith(QLatin1String("ovexpr: ")) ? Text : QStringLiteral("ovexpr: ") + Text;
    std::fprintf(stderr, "%s\n", qPrintable(Shown));
}

bool ReadLines(const QString &FileName, QStringList &Lines)
{
    QByteArray Bytes;
    if (const QString Error = ReadFileContent(FileName, cMaxTextFileSize, Bytes); !Error.isEmpty()) {
        PrintError(Error);
        return false;
    }
    Lines = SplitTextLines(DecodeAnsiText(Bytes));
    return true;
}

// Takes the lists off the stack on every way out of main: the stack refers to lists that
// end before it, and an early return (a file with an error) must not leave it so.
class TPopAllOnExit
{
public:
    explicit TPopAllOnExit(TSimpleVariables &Variables)
        : FVariables(Variables)
    {
    }
    ~TPopAllOnExit()
    {
        while (FVariables.Count() > 0)
            FVariables.PopVariables();
    }
    TPopAllOnExit(const TPopAllOnExit &) = delete;
    TPopAllOnExit &operator=(const TPopAllOnExit &) = delete;

private:
    TSimpleVariables &FVariables;
};

} // namespace

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovexpr"));

    QCommandLineParser Args;
    Args.setApplicationDescription(QStringLiteral(
        "Evaluates an expression and prints its value and kind, e.g. \"3.5 (float)\"."));
    Args.addHelpOption();
    const QCommandLineOption VarsOption(QStringLiteral("vars"),
        QStringLiteral("Global variables file (.glb)."), QStringLiteral("FILE"));
    const QCommandLineOption FuncsOption(QStringLiteral("funcs"),
        QStringLiteral("Macro functions file (.Func.pas)."), QStringLiteral("FILE"));
    Args.addOption(VarsOption);
    Args.addOption(FuncsOption);
    Args.addPositionalArgument(QStringLiteral("EXPRESSION"), QStringLiteral("The expression."));
    Args.process(App);
    if (Args.positionalArguments().size() != 1) {
        PrintError(QStringLiteral("ovexpr: exactly one EXPRESSION expected (see --help)"));
        return 2;
    }

    TSimpleVariables Variables;
    TVariableList Global;
    TVariableList Default;
    if (Args.isSet(VarsOption)) {
        QStringList Lines;
        if (!ReadLines(Args.value(VarsOption), Lines))
            return 2;
        Global.LoadFromStrings(Lines);
    }
    const TPopAllOnExit PopAll(Variables);
    Variables.PushVariables(&Global, QStringLiteral("Global"));
    Variables.PushVariables(&Default, QStringLiteral("Default"));
    if (Args.isSet(FuncsOption)) {
        QStringList Lines;
        if (!ReadLines(Args.value(FuncsOption), Lines))
            return 2;
        try {
            Variables.SetFunctions(Lines);
        } catch (const Exception &E) {
            PrintError(QStringLiteral("%1: %2").arg(Args.value(FuncsOption), E.Message()));
            return 1;
        }
        // A second function of a name is compiled but never called (calls reach the
        // first): the file most likely holds an old copy, which the user is told of.
        QStringList Seen;
        for (const QString &Name : Variables.FunctionParser().FunctionNames()) {
            if (Seen.contains(Name, Qt::CaseInsensitive))
                PrintError(QStringLiteral("%1: Warnung: Funktion \"%2\" ist mehrfach definiert; die erste gilt")
                               .arg(Args.value(FuncsOption), Name));
            Seen << Name;
        }
    }

    const QVariant Result = Variables.Evaluate(nullptr, Args.positionalArguments().first());
    int Status = 0;
    // A failed evaluation keeps its text as value; the failures (also of the variables
    // it read) are errors here.
    if (!Variables.EvaluationErrors().isEmpty() || !Variables.LastError().isEmpty()) {
        if (!Variables.LastError().isEmpty())
            PrintError(Variables.LastError());
        else
            for (const QString &Error : Variables.EvaluationErrors())
                PrintError(Error);
        Status = 1;
    } else {
        for (const QString &Name : Variables.CreatedVariables())
            PrintError(QStringLiteral("warning: variable \"%1\" is defined nowhere and reads 0")
                           .arg(Name));
        const TValue Value = TSimpleVariables::VariantToValue(Result);
        std::printf("%s (%s)\n", qPrintable(Value.ToString()), TValue::KindName(Value.Kind()));
    }
    return Status;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovexpr", argc, argv, ToolMain);
}
