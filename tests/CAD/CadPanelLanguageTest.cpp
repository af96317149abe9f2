// The value panel of a running construction in English: its labels (the values' German
// keys), the correction choices and its title follow a language switch, and the fields
// are still found by their keys.

#include "CAD/DCadHandler.h"
#include "CAD/OvCadConstructors.h"
#include "Editor/FCadActualValuesForm.h"
#include "Editor/FOrvanoEditor.h"
#include "EditorWindowTestKit.h"
#include "OvLanguageTestKit.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

class CadPanelLanguage : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowBoard(1000, 900, 600, 400);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FSession.German();
        EditorWindowEnvTest::TearDown();
    }
    // The panel's title, labels and choices as shown.
    static QStringList Shown(TCadActualValuesForm &Panel)
    {
        QStringList texts { Panel.windowTitle() };
        for (const QLabel *label : Panel.findChildren<QLabel *>())
            if (label->text() != QLatin1String("mm"))
                texts << label->text();
        for (const QRadioButton *choice : Panel.findChildren<QRadioButton *>())
            texts << choice->text();
        return texts;
    }

    TLanguageTestSession FSession;
};

} // namespace

TEST_F(CadPanelLanguage, TheGrooveValuesFollowTheLanguage)
{
    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Nut 2P")));
    TCadActualValuesForm *panel = FWindow->Panel(FHandler->Construct()->Aktuell());
    ASSERT_NE(panel, nullptr);
    const QStringList german { "Nut 2P", "Z:", "Vorschub:", "Typ:", "Breite:", " Korrektur ", "keine", "links",
        "rechts" };
    EXPECT_EQ(Shown(*panel), german);
    struct Case {
        bool English;
        QStringList Shown;
    };
    const Case cases[] = {
        { true, { "Groove 2P", "Z:", "Feed:", "Type:", "Width:", " Compensation ", "none", "left", "right" } },
        { false, german },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.English ? "English" : "German");
        c.English ? FSession.English() : FSession.German();
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(*panel), c.Shown);
        // The keys stay the values' own.
        EXPECT_NE(panel->Field(QStringLiteral("Vorschub:")), nullptr);
        EXPECT_NE(panel->Field(QStringLiteral("Breite:")), nullptr);
    }
}

#endif // OV_LANGUAGE_DIR
