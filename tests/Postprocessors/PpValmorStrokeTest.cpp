// Drillings of one multi-spindle head that one head position reaches are drilled in
// one stroke: the step minimisation of the generation makes one object of them and the
// machine builder's writer selects all their spindles in one drill-set block.

#include "Postprocessors/PpValmor.h"

#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcWorkPiece.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
TToolRec StrokeGear(int Nr, int Spindle)
{
    TToolRec t;
    t.WerkzeugNr = Nr;
    t.SchneidenNr = 1;
    t.HeadNr = 1;
    t.YAxis = 1;
    t.ZAxis = 1;
    t.IsMultiSpindle = true;
    t.SpindelNr = Spindle;
    t.Durchmesser = 8;
    t.Drehzahl = 4000;
    t.Vorschub = 2;
    t.Transmission = 1;
    return t;
}
} // namespace

TEST(PpValmorStroke, ThreeDrillingsOneHeadPositionOneDrillSetBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("PP.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[CYCLES]\nSETDRILLS2=SETDRILLS2\n");
    f.close();
    TPpValmor machine;
    machine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("PP"), QStringLiteral("."),
        TNcFolders { dir.path(), QString(), dir.path() });
    machine.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    machine.Config().SetEdge(1, edge);
    machine.Config().SetTools({ StrokeGear(101, 1), StrokeGear(102, 2), StrokeGear(103, 3) });
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    machine.SetWorkPieceCount(1);
    machine.SetWorkPiece(0, &board);

    // Spindles 32 mm apart: holes at x 100, 132 and 164 are reached by spindles 1, 2
    // and 3 from head position 100; every hole also has the other spindles' positions.
    TNC_WP wp;
    for (int hole = 0; hole < 3; ++hole) {
        auto d = std::make_unique<TNC_VB>();
        const Extended x = 100 + 32 * hole;
        d->SetData({ x, 100, 0 }, 10, 8, 0, 0);
        d->SetWPDataId(0);
        d->ElementId = hole + 1;
        for (int spindle = 1; spindle <= 3; ++spindle) {
            const TVektor head { x - 32 * (spindle - 1), 100, 0 };
            auto t = std::make_unique<TToolPos>(1, spindle, 0, 0, d.get(), head, head);
            t->Tiefe = 10;
            t->Tools = TToolSet { spindle };
            t->Valid = true;
            d->InsertToolPos(std::move(t));
        }
        wp.AddGruppe(std::move(d));
    }
    wp.MinimizeSteps(machine);
    ASSERT_EQ(wp.CountObj(), 1);
    auto *stroke = wp.FirstObj();
    EXPECT_EQ(stroke->Tools(), (TToolSet { 1, 2, 3 }));
    machine.OpenNC();
    machine.Header(QStringLiteral("P"));
    machine.Visit(stroke);
    const QStringList blocks = machine.Text().filter(QStringLiteral("SETDRILLS2("));
    ASSERT_EQ(blocks.size(), 1) << machine.Text().join(QLatin1Char('\n')).toStdString();
    // Head 1, leading tool 101, head position (100, 100), spindle mask 0b111.
    EXPECT_EQ(blocks[0], QStringLiteral("N20 SETDRILLS2(1,101,1, 4000,0,100,100,0,7); T 101 102 103"));
}
