/*
 * Checks the drill numbering, the program frame texts and the head-change decision of
 * TExtended840D. The fixture writes a small PP.ini into a temporary folder and passes that folder
 * to Setup, so the cycle names in the expected blocks are the ones given there. A derived test
 * class opens the protected drill methods and sets tool and head numbers directly, which lets the
 * head-change test run without configured tools.
 */
#include "Postprocessors/PpSinumerik840DExtended.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class TTestExtended840D : public TExtended840D
{
public:
    using TExtended840D::DrillMask;
    using TExtended840D::FirstDrillNr;
    void SetTNrs(int Akt, int Next)
    {
        FAktTNr = Akt;
        FNextTNr = Next;
        // Both tools sit on head 1, so only the tool numbers can make HeadChangeFollows return
        // true.
        FAktHead = FNextHead = 1;
    }
};

class Extended840DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        QFile f(FDir.filePath(QStringLiteral("PP.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // FirstDrillNrFace0=7 is there to be ignored: face 0 must still start at 101.
        f.write("[TOOLS]\nFIRSTVER=1\nFirstDrillNrFace0=7\n[CYCLES]\nINITPROGRAM=OV_INIT\n"
                "ENDPROGRAM=OV_END\nLASER=OV_LASER\nSETFACE=OV_FACE\n");
        f.close();
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("PP"), QStringLiteral("."),
            TNcFolders { FDir.path(), QString(), FDir.path() });
    }
    QTemporaryDir FDir;
    TTestExtended840D FMachine;
};
} // namespace

TEST_F(Extended840DTest, FixedDrillNumbersWhateverTheOptionsSay)
{
    EXPECT_EQ(FMachine.FirstDrillNr(0), 101);
    EXPECT_EQ(FMachine.FirstDrillNr(1), 160);
    EXPECT_EQ(FMachine.FirstDrillNr(4), 150);
    EXPECT_EQ(FMachine.FirstDrillNr(5), 0);
    TToolRec spindle;
    spindle.WerkzeugNr = 103;
    FMachine.Config().SetTools({ spindle });
    QString spindles;
    Extended longest = 0;
    // Tool 1 has number 103, so its bit index is 103 - 101 = 2 and the mask is 1 << 2 = 4.
    EXPECT_EQ(FMachine.DrillMask({ 1 }, FMachine.FirstDrillNr(0), spindles, longest), std::vector<quint32> { 4 });
}

TEST_F(Extended840DTest, ProgramFrameAndCupText)
{
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    board.ParkPosition = { 1000, 2000, 300 };
    // Only X and Z are switched on, so the parking Y of 2000 shows up as an empty argument in
    // OV_END(1000,,300).
    board.UseFinX = true;
    board.UseFinZ = true;
    FMachine.SetWorkPieceCount(1);
    FMachine.SetWorkPiece(0, &board);
    FMachine.SetAktWorkPieceIndex(0);
    FMachine.Caps().ParkingEnabled = false;
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.SetValidFace(3);
    FMachine.SaugerPos({ 100, 200, 0 });
    FMachine.CloseNC();
    const QStringList text = FMachine.Text().mid(2);
    EXPECT_EQ(text, (QStringList { QStringLiteral("N10 OV_INIT"), QStringLiteral("N20 OV_FACE(3)"),
                        QStringLiteral("N30 OV_END(1000,,300)"), QStringLiteral("N40 RET") }));
    // The cup list carries the same frame without block numbers. The laser position appears only
    // here, not in the NC text.
    EXPECT_EQ(FMachine.SaugerPosList(), (QStringList { QStringLiteral("OV_INIT"), QStringLiteral("OV_LASER(100,200)"),
                                            QStringLiteral("OV_END(1000,,300)"), QStringLiteral("RET") }));
}

TEST_F(Extended840DTest, T90AndT91AreOneHead)
{
    FMachine.SetTNrs(90, 91);
    EXPECT_FALSE(FMachine.HeadChangeFollows());
    FMachine.SetTNrs(90, 90);
    EXPECT_FALSE(FMachine.HeadChangeFollows());
    FMachine.SetTNrs(90, 5);
    EXPECT_TRUE(FMachine.HeadChangeFollows());
}
