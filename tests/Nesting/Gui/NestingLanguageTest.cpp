// The nesting pane of the editor window in English: opened after a switch, and open
// during a switch. Its parts list, commands and headers show English, and no German text
// is left in the window.

#include "CAD/DCadHandler.h"
#include "Common/Gui/EkOpenWindowTexts.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorSidePanes.h"
#include "Nesting/Gui/REditorNesting.h"
#include "OvLanguageTestKit.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/OvFileFilters.h"
#include "NestingWindowEnvTest.h"

#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

class NestingLanguage : public NestingWindowEnvTest
{
protected:
    // The window with its own dialogs, whose texts switch with the language too.
    TFrEditorNesting *Open()
    {
        MakeEditor(nullptr, nullptr);
        ShowWindow(1400, 900);
        FWindow->SetNestingMode(true);
        QCoreApplication::processEvents();
        return dynamic_cast<TFrEditorNesting *>(FWindow->CurrentEditorFrame());
    }
    static QStringList Headers(const TFrEditorNesting &Pane)
    {
        QStringList result;
        const auto *grid = Pane.findChild<QTableWidget *>(QStringLiteral("grdParts"));
        for (int c = 0; grid && c < grid->columnCount(); ++c)
            if (const QTableWidgetItem *item = grid->horizontalHeaderItem(c))
                result << item->text();
        return result;
    }

    TLanguageTestSession Session;
};

const QStringList cEnglishHeaders { "", "Name", "Count", "Length", "Width", "Thickness",
    "Material", "Grain", "Part program" };

TEST_F(NestingLanguage, OpenedInEnglishShowsNoGerman)
{
    Session.English();
    TFrEditorNesting *pane = Open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Listed(Headers(*pane).mid(0, cEnglishHeaders.size())), Listed(cEnglishHeaders));
    EXPECT_EQ(Listed(GermanLeft(FWindow.get())), "");
}

TEST_F(NestingLanguage, OpenDuringTheSwitchFollowsIt)
{
    TFrEditorNesting *pane = Open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Headers(*pane).value(2).toStdString(), "Anzahl");
    Session.English();
    RetranslateOpenWindows([this](const QString &Text, const QStringList &Contexts) {
        return Session.Languages.TranslateShown(Text, Contexts);
    });
    FWindow->LanguageChanged(); // as the program's language manager tells it
    QCoreApplication::processEvents();
    EXPECT_EQ(Listed(Headers(*pane).mid(0, cEnglishHeaders.size())), Listed(cEnglishHeaders));
    EXPECT_EQ(Listed(GermanLeft(FWindow.get())), "");
}

} // namespace

#endif // OV_LANGUAGE_DIR
