// Import of aggregate streams in the process: classes are checked before any object
// is made (binary streams name the byte of the object), a refused root changes
// nothing, and identifiers taken in the machine are renewed.

#include "MachineConfig/Editor/OvAggregateTransfer.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"

#include <gtest/gtest.h>

TEST(AggregateTransfer, ForeignClassesAreNamedWithTheirPosition)
{
    const QByteArray text = "object THorizontalDrillingSpindle\r\n  Caption = 'x'\r\n"
                            "  object TCfgBaseAction\r\n  end\r\nend\r\n";
    const QByteArray binary = ObjectTextToBinary(text);
    const qsizetype header = binary.indexOf("\x0eTCfgBaseAction");
    ASSERT_GT(header, 0);
    try {
        CheckAggregateStreamClasses(binary, QStringLiteral("a.OvAGG"));
        ADD_FAILURE() << "accepted";
    } catch (const EStreamError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("a.OvAGG: byte %1: class TCfgBaseAction is not a machine "
                                                  "configuration class").arg(header));
    }
    EXPECT_THROW(CheckAggregateStreamClasses(text, QStringLiteral("a.OvAGG")), EStreamError);
    // Unknown names and cut streams are refused as well.
    EXPECT_THROW(CheckAggregateStreamClasses(ObjectTextToBinary("object TNothing\r\nend\r\n"), "b"), EStreamError);
    EXPECT_THROW(CheckAggregateStreamClasses(binary.left(binary.size() - 3), "c"), EStreamError);
    EXPECT_THROW(CheckAggregateStreamClasses("garbage", "d"), EStreamError);
    EXPECT_FALSE(IsConfigurationClass(QStringLiteral("TCfgBaseAction")));
    EXPECT_FALSE(IsConfigurationClass(QStringLiteral("TStandardMachine"))); // never inside an aggregate
    EXPECT_TRUE(IsConfigurationClass(QStringLiteral("TDrillingUnit")));
    EXPECT_TRUE(IsConfigurationClass(QStringLiteral("TRouterTool")));
}

TEST(AggregateTransfer, ImportIntoAUnit)
{
    TDrillingUnit unit;
    unit.AddSpindle();
    auto *saw = new TDrillingUnitSawSpindle(&unit);
    saw->SetIdentifier(QStringLiteral("SAW"));
    unit.Loaded();
    const int before = unit.SubItemCount();
    const QByteArray data = ExportAggregateData(saw, false);

    // Position 0 is for vertical spindles: refused, nothing changes.
    EXPECT_THROW(ImportAggregateData(data, "s.OvAGG", &unit, 0, &unit), EAggregateTransferError);
    EXPECT_EQ(unit.SubItemCount(), before);

    const TAggregateImport imported = ImportAggregateData(data, "s.OvAGG", &unit, -1, &unit);
    EXPECT_EQ(unit.SubItemCount(), before + 1);
    ASSERT_EQ(imported.Renewed.size(), 1u);
    EXPECT_EQ(imported.Renewed[0].Old, "SAW");
    EXPECT_NE(imported.Renewed[0].New.toUpper(), "SAW");
    EXPECT_EQ(saw->GetIdentifier(), "SAW"); // the one already there keeps its identifier

    QString problem;
    EXPECT_EQ(FindConfigObjectById(&unit, "saw", &problem), static_cast<IInterface *>(saw));
    EXPECT_EQ(FindConfigObjectById(&unit, "none", &problem), nullptr);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_THROW(ExportAggregateData(nullptr, false), EAggregateTransferError);
}
