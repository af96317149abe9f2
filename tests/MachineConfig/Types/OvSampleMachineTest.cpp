// The sample machine of the repository (testdata/sample/config) as the programs load it:
// palette, machine file and fitting through the file tool loader.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include "Common/EkComponentStream.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace
{
QString SampleMachineFile(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(Name);
}

QByteArray SampleMachineRead(const QString &Name)
{
    QFile f(Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
    return f.readAll();
}

struct TSampleMachineLoaded {
    TSampleMachineLoaded()
    {
        RegisterCfgBaseClasses();
        RegisterCfgToolClasses();
        RegisterCfgAggregateClasses();
        RegisterCfgChgAggregateClasses();
        Loader.LoadConfiguration(SampleMachineFile("Sample.OvMDF"), SampleMachineFile("Sample.OvTLS"),
            SampleMachineFile("Sample.OvTCF"));
    }
    TToolFileLoader Loader;
};
} // namespace

TEST(OvSampleMachine, TablesUnitsAndPlacesAreThere)
{
    TSampleMachineLoaded sample;
    EXPECT_TRUE(sample.Loader.Warnings().isEmpty()) << sample.Loader.Warnings().join('\n').toStdString();
    auto *machine = qobject_cast<TStandardMachine *>(sample.Loader.Machine());
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->Tables()->Count(), 2);
    for (int t = 0; t < 2; ++t) {
        TMachineTable *table = machine->Tables()->Table(t);
        EXPECT_EQ(table->Edges()->Count(), 2);
        EXPECT_EQ(table->Fields()->Count(), 1);
        EXPECT_EQ(table->Consoles()->Count(), 4);
    }

    const auto units = machine->findChildren<TDrillingUnit *>();
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0]->Spindles()->Count(), 12);
    EXPECT_EQ(units[0]->findChildren<THorizontalDrillingSpindle *>().size(), 2);
    EXPECT_EQ(units[0]->findChildren<TDrillingUnitSawSpindle *>().size(), 1);
    const auto magazines = machine->findChildren<TCircularMagazine *>();
    ASSERT_EQ(magazines.size(), 1);
    EXPECT_EQ(magazines[0]->PlaceCount(), 12);
    const auto spindles = machine->findChildren<TChgSpindle *>();
    ASSERT_EQ(spindles.size(), 1);
    ASSERT_EQ(spindles[0]->MagazineCount(), 1);
    EXPECT_EQ(spindles[0]->Magazine(0), static_cast<IMagazine *>(magazines[0]));
    EXPECT_EQ(machine->findChildren<TStateSawAggregate *>().size(), 1);
}

// Every line of the fitting file finds its place and its tool: written again from the
// loaded machine, the fitting is the file.
TEST(OvSampleMachine, EveryToolOfTheFittingIsFitted)
{
    TSampleMachineLoaded sample;
    QStringList lines;
    const int fitted = WriteToolFitting(lines, sample.Loader.Machine());
    EXPECT_EQ(fitted, 28);
    EXPECT_EQ(ToolFittingLines(SampleMachineRead(SampleMachineFile("Sample.OvTCF")),
                  SampleMachineFile("Sample.OvTCF")),
        lines);
}

// The flat records generation reads: 28 tools (each state of the saw aggregate has a
// record of the one blade), tables, fields, zero points.
TEST(OvSampleMachine, FlatMachineInformation)
{
    TSampleMachineLoaded sample;
    TMachineConfig config;
    QStringList warnings;
    FillMachineConfig(config, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(config.TableCount(), 2);
    EXPECT_EQ(config.FieldCount(), 2);
    EXPECT_EQ(config.EdgeCount(), 4);
    ASSERT_EQ(config.ToolCount(), 28);
    std::map<QString, TToolRec> byId;
    for (int i = 1; i <= config.ToolCount(); ++i)
        byId.emplace(config.Tool(i).Identifier, config.Tool(i));
    ASSERT_EQ(byId.count(QStringLiteral("BO_V11")), 1u);
    EXPECT_EQ(static_cast<double>(byId[QStringLiteral("BO_V11")].Durchmesser), 35);
    EXPECT_EQ(byId[QStringLiteral("BO_V11")].WerkzeugNr, 11);
    EXPECT_EQ(byId[QStringLiteral("BO_V11")].HeadNr, 1);
    ASSERT_EQ(byId.count(QStringLiteral("BO_H21")), 1u);
    EXPECT_EQ(byId[QStringLiteral("BO_H21")].WerkzeugNr, 21);
    ASSERT_EQ(byId.count(QStringLiteral("FR_06")), 1u);
    EXPECT_EQ(byId[QStringLiteral("FR_06")].WerkzeugNr, 106);
    EXPECT_EQ(byId[QStringLiteral("FR_06")].MagazinNr, 1);
    EXPECT_EQ(byId[QStringLiteral("FR_06")].HeadNr, 2);
    ASSERT_EQ(byId.count(QStringLiteral("SA_300")), 1u);
    EXPECT_EQ(byId[QStringLiteral("SA_300")].HeadNr, 3);
    // A fixed saw's diameter in the records is its kerf (the width of one cut) and its
    // length half the blade: no tool of the sample may cut with width 0.
    ASSERT_EQ(byId.count(QStringLiteral("SA_NUT")), 1u);
    EXPECT_EQ(static_cast<double>(byId[QStringLiteral("SA_NUT")].Durchmesser), 4);
    EXPECT_EQ(static_cast<double>(byId[QStringLiteral("SA_NUT")].Laenge), 60);
    for (int i = 1; i <= config.ToolCount(); ++i)
        EXPECT_GT(static_cast<double>(config.Tool(i).Durchmesser), 0) << config.Tool(i).Identifier.toStdString();
}

// Written again in text form, the loaded machine is the committed file byte for byte,
// and its binary form reads back to the same text.
TEST(OvSampleMachine, TheMachineFileIsStable)
{
    TSampleMachineLoaded sample;
    const QByteArray file = SampleMachineRead(SampleMachineFile("Sample.OvMDF"));
    EXPECT_EQ(QString::fromLatin1(ComponentToData(*sample.Loader.Machine(), true)), QString::fromLatin1(file));
    const std::unique_ptr<QObject> fromBinary = ComponentFromData(ComponentToData(*sample.Loader.Machine()));
    EXPECT_EQ(ComponentToData(*fromBinary, true), file);
}
