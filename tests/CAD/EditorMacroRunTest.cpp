// The palette's macro buttons in the editor window: a global macro that fails, passes
// its loop bound or is stopped by the user is told with the macro and the line it was
// at, and the program and its document stay; a button naming a macro file tells the user
// that macro files are not run, or that the file is missing.

#include "CAD/DCadHandler.h"
#include "Common/Gui/RBasePalette.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FEditorVariables.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorPaletteHandler.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/REditorPalette.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// The global macros of the tests; the line numbers below count from 1.
const QStringList MacroText {
    "PROCEDURE Fails;", // 1
    "VAR x: Integer;", // 2
    "BEGIN", // 3
    "  x := 1;", // 4
    "  x := NICHTDA(x)", // 5
    "END;", // 6
    "PROCEDURE Endless;", // 7
    "VAR i: Integer;", // 8
    "BEGIN", // 9
    "  i := 0;", // 10
    "  WHILE 1 = 1 DO", // 11
    "    i := i + 1", // 12
    "END;", // 13
    "PROCEDURE Deep;", // 14
    "BEGIN", // 15
    "  Deep", // 16
    "END;", // 17
};

class EditorMacroRunTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(GlbCfgPathes()->FullConfDir()));
        ASSERT_TRUE(QDir().mkpath(GlbCfgPathes()->FullMacroDir()));
        EditorPaneFactories().Palette = [this](QWidget *W) -> QWidget * {
            FPalette = new TFrEditorPalette(W);
            FPalette->ShowError = [this](const QString &Text) { FPaletteErrors << Text; };
            FPalette->SetActionTarget(new TEditorPaletteHandler(*FModule, FPalette));
            return FPalette;
        };
        MakeEditor();
        OpenWindow(1200, 900);
        ASSERT_NE(FPalette, nullptr);
        Variables().SetFunctions(MacroText);
    }
    void TearDown() override
    {
        CloseEditor();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
    TSimpleVariables &Variables() const
    {
        auto *variables = dynamic_cast<TSimpleVariables *>(DocumentVariables(FModule->AktZelvDoc()));
        EXPECT_NE(variables, nullptr);
        return *variables;
    }
    // The palette with one macro button per (file, macro) pair, from a palette file as
    // the user's would be.
    void LoadButtons(const QList<std::pair<QString, QString>> &Buttons)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><palette>"
                                     "<pages count=\"1\"><page0 caption=\"Makros\" count=\"%1\">")
                          .arg(Buttons.size());
        for (int i = 0; i < Buttons.size(); ++i)
            xml += QStringLiteral("<item%1><object flags=\"\" class=\"TCallMacroAction\" name=\"\">"
                                  "<prop type=\"vaString\" name=\"Caption\">%2</prop>"
                                  "<prop type=\"vaString\" name=\"FileName\">%3</prop>"
                                  "<prop type=\"vaString\" name=\"MakroName\">%2</prop>"
                                  "</object></item%1>")
                       .arg(i)
                       .arg(Buttons[i].second, Buttons[i].first);
        xml += QStringLiteral("</page0></pages></palette></root>\n");
        const QString file = GlbCfgPathes()->FullConfDir() + QStringLiteral("/Makros.plt");
        WriteFile(file, xml.toUtf8());
        FPalette->LoadPalette(file);
        ASSERT_TRUE(FPaletteErrors.isEmpty()) << FPaletteErrors.join('\n').toStdString();
    }
    TPaletteButton *Button(const QString &Caption) const
    {
        for (TPaletteButton *button : FPalette->GetToolBarOnPage(FPalette->Page(0))->Buttons())
            if (button->defaultAction() && button->defaultAction()->text() == Caption)
                return button;
        return nullptr;
    }

    TFrEditorPalette *FPalette = nullptr;
    QStringList FPaletteErrors;
};

} // namespace

TEST_F(EditorMacroRunTest, AFailingMacroIsToldAndTheProgramLives)
{
    const QString macros = GlbCfgPathes()->FullMacroDir();
    WriteFile(macros + "/Datei.pas", "PROCEDURE Run;\r\nBEGIN\r\nEND;\r\n");
    LoadButtons({ { "", "Fails" }, { "", "Endless" }, { "", "Deep" }, { "Datei.pas", "Run" }, { "Fehlt.pas", "Run" } });
    // The loop bound of the program is ten million passes; a smaller one shows the same
    // road in a test's time.
    Variables().FunctionParser().SetLimits(TFunctionParser::DefaultMaxCallDepth, 1000);
    const struct {
        const char *Caption;
        QStringList Told; // parts of the message
    } cases[] = {
        { "Fails", { "Makro \"Fails\", Zeile 5:", "function \"NICHTDA\" not found" } },
        { "Endless", { "Makro \"Endless\", Zeile 11:", "Makro-Schleife läuft mehr als 1000 Durchgänge" } },
        { "Deep", { "Makro \"Deep\", Zeile 16:", "tiefer als 200 Ebenen verschachtelt" } },
        { "Run", { "Makro \"Run\" der Datei " + QDir::cleanPath(macros + "/Datei.pas"),
                      "Makrodateien werden nicht ausgeführt" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        TPaletteButton *button = Button(QString::fromUtf8(c.Caption));
        ASSERT_NE(button, nullptr);
        FQuiet.Messages.clear();
        button->click();
        ASSERT_EQ(FQuiet.Messages.size(), 1);
        for (const QString &part : c.Told)
            EXPECT_TRUE(FQuiet.Messages[0].contains(part)) << FQuiet.Messages[0].toStdString();
        EXPECT_FALSE(button->defaultAction()->isChecked());
        EXPECT_TRUE(FWindow->isVisible());
        EXPECT_NE(FModule->AktZelvDoc(), nullptr);
    }
    // Two buttons name the same macro "Run": the second one's file is missing.
    QList<TPaletteButton *> runs;
    for (TPaletteButton *button : FPalette->GetToolBarOnPage(FPalette->Page(0))->Buttons())
        if (button->defaultAction()->text() == QLatin1String("Run"))
            runs << button;
    ASSERT_EQ(runs.size(), 2);
    FQuiet.Messages.clear();
    runs[1]->click();
    ASSERT_EQ(FQuiet.Messages.size(), 1);
    EXPECT_EQ(FQuiet.Messages[0], "Datei " + QDir::cleanPath(macros + "/Fehlt.pas") + " nicht gefunden");
}

// A long macro shows a dialog with a stop button; stopping ends it where it was.
TEST_F(EditorMacroRunTest, ALongMacroCanBeStopped)
{
    LoadButtons({ { "", "Endless" } });
    Variables().FunctionParser().SetLimits(TFunctionParser::DefaultMaxCallDepth, std::numeric_limits<qint64>::max());
    bool stopped = false;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto *dialog = FWindow->findChild<QProgressDialog *>(QStringLiteral("MacroRunDialog"));
        if (!dialog || !dialog->isVisible() || stopped)
            return;
        EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("Endless")));
        auto *stop = dialog->findChild<QPushButton *>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), QStringLiteral("Anhalten"));
        stop->click();
        stopped = true;
    });
    stopper.start(20);
    Button(QStringLiteral("Endless"))->click();
    stopper.stop();
    EXPECT_TRUE(stopped);
    ASSERT_EQ(FQuiet.Messages.size(), 1);
    EXPECT_TRUE(FQuiet.Messages[0].startsWith(QStringLiteral("Makro \"Endless\", Zeile 11: vom Benutzer angehalten")))
        << FQuiet.Messages[0].toStdString();
    EXPECT_EQ(FWindow->findChild<QProgressDialog *>(QStringLiteral("MacroRunDialog")), nullptr);
}
