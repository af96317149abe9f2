// The machine configuration's read errors and generation warnings come out in the chosen
// language: English with the program's English language file loaded, German without it.

#include "Common/EkStreamBinary.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include <QCoreApplication>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

// The machine definition's tool intake, reachable without a loaded machine.
class TOpenMaschDef : public TMaschDef
{
public:
    TOpenMaschDef()
        : TMaschDef(false)
    {
    }
    using TMaschDef::AddTool;
};

// The definition is built afresh on each call, so the warning is composed in the language
// installed at that moment. With no warning given, value(0) yields an empty string, which fails
// the text comparison instead of reading past the list.
QString ToolWithoutNumberWarning()
{
    TOpenMaschDef def;
    TToolInfoObj info;
    info.ToolClass = 0;
    info.WerkzeugNr = 0;
    info.Identifier = QStringLiteral("FR_01");
    def.AddTool(info);
    return def.Warnings().value(0);
}

// A horizontal drilling spindle whose places are not opposite cannot be read.
QString SpindleReadError()
{
    TDrillingUnit unit;
    // AddItemOfType returns a more general type; a null result of the cast is turned into a marker
    // text, so the test fails with a readable message and no crash.
    auto *spindle = dynamic_cast<THorizontalDrillingSpindle *>(
        unit.AddItemOfType(&THorizontalDrillingSpindle::staticMetaObject));
    if (!spindle)
        return QStringLiteral("<no spindle>");
    // Turning one place alone breaks the opposite pair; the round trip below then runs into the
    // check.
    spindle->Place(1)->SetRotation(0);
    try {
        ComponentFromData(ComponentToData(unit));
    } catch (const Exception &error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(CfgMessagesLanguage, ReadErrorsAndWarningsFollowTheChosenLanguage)
{
    // Message is a function and not a finished text, because the loop calls it twice per case:
    // once before the translator is installed and once while it is.
    const struct {
        const char *Name;
        std::function<QString()> Message;
        const char *German; // a part of the message
        const char *English;
    } cases[] = {
        { "tool without number", ToolWithoutNumberWarning,
            "Werkzeug FR_01 hat keine Werkzeugnummer und fehlt in der Erzeugung",
            "Tool FR_01 has no tool number and is left out of the generation" },
        { "horizontal spindle", SpindleReadError, "ungültige Daten bei Horizontalbohrspindel",
            "invalid data for a horizontal drilling spindle" },
        { "fitting cut inside a line",
            [] {
                try {
                    ToolFittingLines("BK_V01=BO_V01\r\nBK", QStringLiteral("a.OvTCF"));
                } catch (const Exception &error) {
                    return error.Message();
                }
                return QStringLiteral("<no error>");
            },
            "Datei \"a.OvTCF\", Zeile 2: \"BK\" ist keine Zeile einer Werkzeugbestückung "
            "(Platz=Werkzeug)",
            "File \"a.OvTCF\", line 2: \"BK\" is not a line of a tool fitting (place=tool)" },
    };
    QTranslator english;
    // Stop here if the file does not load; otherwise the English half would compare untranslated
    // German texts and report misleading failures.
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // German needs no language file: it is what the messages say while no translator is
        // installed, so this call must come before installTranslator.
        const QString german = c.Message();
        EXPECT_TRUE(german.contains(QString::fromUtf8(c.German))) << german.toStdString();
        QCoreApplication::installTranslator(&english);
        const QString inEnglish = c.Message();
        // Removed before the check, so that the next case starts in German again even when this
        // expectation fails.
        QCoreApplication::removeTranslator(&english);
        EXPECT_TRUE(inEnglish.contains(QString::fromUtf8(c.English))) << inEnglish.toStdString();
    }
}

#endif
