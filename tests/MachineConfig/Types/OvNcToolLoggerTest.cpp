#include "MachineConfig/Types/OvNcToolLogger.h"

#include "MachineConfigTestDoubles.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// One table with a field and an edge, and a drill and a saw in numbered places.
void BuildLoggedMachine(TTestMachine &Machine)
{
    Machine.Tables.resize(1);
    TTestTable &table = Machine.Tables[0];
    table.Fields.push_back({});
    table.Fields.back().Name = QStringLiteral("Feld A");
    table.Fields.back().Code = 1;
    table.Fields.back().Max = TVektor { 1500, 1250.5, 0 };
    table.Edges.push_back({});
    table.Edges.back().Name = QStringLiteral("Anschlag ä1");
    table.Edges.back().Id = 3;
    table.Edges.back().Offset = 1;
    table.Edges.back().Table = 1;
    table.Edges.back().Pos = TVektor { 10, 20, -0.25 };
    TTestUnit *unit = Machine.AddUnit();
    TTestPlace *drillPlace = unit->AddPlace();
    drillPlace->SetToolPlaceNr(QStringLiteral("1"));
    auto *drill = Machine.Tools()->Add<TDrillTool>();
    drill->SetIdentifier(QStringLiteral("ID_DRILL"));
    drill->SetDescription(QStringLiteral("Bohrer 8 mm – Ø"));
    drill->SetDiameter(8);
    drill->SetLength(57.5);
    drill->SetSpeed(6000);
    drill->SetToolTypeText(QStringLiteral("3"));
    drillPlace->SetAbstractTool(drill);
    TTestPlace *sawPlace = unit->AddPlace();
    sawPlace->SetToolPlaceNr(QStringLiteral("2"));
    sawPlace->SetOffsetX(100);
    sawPlace->SetRotation(90);
    auto *saw = Machine.Tools()->Add<TSawTool>();
    saw->SetIdentifier(QStringLiteral("ID_SAW"));
    saw->SetBladeDiameter(180);
    saw->SetBladeWidth(3.2);
    saw->SetEdgeWidth(4.4);
    sawPlace->SetAbstractTool(saw);
}

struct TLoggerFixture {
    TTestMachine Machine;
    QTemporaryDir Dir;
    bool Logging = true;
    QString ConfigFile;
    QStringList Errors;

    TLoggerFixture()
    {
        BuildLoggedMachine(Machine);
        ConfigFile = Dir.filePath(QStringLiteral("Maschine.OvTCF"));
    }
    TNcToolLogger::TSettings Settings()
    {
        return { [this] { return Logging; }, [this] { return ConfigFile; } };
    }
};
} // namespace

TEST(NcToolLogger, WritesTheGoldenLogBesideTheFitting)
{
    TLoggerFixture f;
    MachineHandler().SetMachine(&f.Machine);
    TNcToolLogger logger(f.Settings());
    MachineHandler().SetMachine(nullptr);

    QFile written(f.Dir.filePath(QStringLiteral("Maschine.xml")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray actual = written.readAll();
    QFile golden(QStringLiteral(OV_TESTDATA_DIR "/MachineConfig/ToolLog.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(actual, golden.readAll()) << actual.constData();

    QDomDocument document;
    ASSERT_TRUE(document.setContent(actual));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("tools"));
    const auto childCount = [](const QDomElement &E) { return E.childNodes().size(); };
    EXPECT_EQ(childCount(root.firstChildElement(QStringLiteral("Field"))), 5);
    EXPECT_EQ(childCount(root.firstChildElement(QStringLiteral("Edge"))), 15);
    EXPECT_EQ(childCount(root.firstChildElement(QStringLiteral("Tool"))), 52);
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Tool")).firstChildElement(QStringLiteral("Descriptor")).text(),
        QStringLiteral("Bohrer 8 mm – Ø")); // UTF-8 keeps every character
}

TEST(NcToolLogger, OffOrWithoutFittingFileNothingIsTouched)
{
    for (int variant = 0; variant < 2; ++variant) {
        TLoggerFixture f;
        if (variant == 0)
            f.Logging = false;
        else
            f.ConfigFile = QStringLiteral("   ");
        MachineHandler().SetMachine(&f.Machine);
        TNcToolLogger logger(f.Settings());
        MachineHandler().SetMachine(nullptr);
        EXPECT_EQ(logger.EdgeCount(), 0);
        EXPECT_EQ(logger.ToolCount(), 0);
        EXPECT_TRUE(QDir(f.Dir.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(NcToolLogger, AFailedWriteIsReportedOnceAndRaisesNothing)
{
    TLoggerFixture f;
    f.ConfigFile = f.Dir.filePath(QStringLiteral("missing/folder/Maschine.OvTCF"));
    MachineHandler().SetMachine(&f.Machine);
    TNcToolLogger logger(f.Settings(), false);
    logger.OnError = [&f](const QString &Message) { f.Errors.append(Message); };
    EXPECT_NO_THROW(MachineHandler().AddClient(&logger));
    EXPECT_NO_THROW(f.Machine.Changed());
    EXPECT_NO_THROW(f.Machine.Changed());
    EXPECT_EQ(f.Errors.size(), 1);
    EXPECT_TRUE(f.Errors.value(0).contains(QStringLiteral("Maschine.xml")));
    EXPECT_EQ(logger.ToolCount(), 2); // the machine data were loaded all the same
    MachineHandler().RemoveClient(&logger);
    MachineHandler().SetMachine(nullptr);
}

TEST(NcToolLogger, LogNameReplacesTheExtension)
{
    EXPECT_EQ(TNcToolLogger::LogFileName(QStringLiteral("/a/b.c/Maschine.OvTCF")), QStringLiteral("/a/b.c/Maschine.xml"));
    EXPECT_EQ(TNcToolLogger::LogFileName(QStringLiteral("/a/b.c/Maschine")), QStringLiteral("/a/b.c/Maschine.xml"));
}

TEST(NcToolLogger, GlobalSettingsAreOffAndEmptyWithoutGlobalConfiguration)
{
    const TNcToolLogger::TSettings settings = GlobalToolLogSettings();
    EXPECT_FALSE(settings.ToolLogging());
    EXPECT_TRUE(settings.ConfigFileName().isEmpty());
    EXPECT_EQ(&NcToolLogger(), &NcToolLogger());
}
