// The translation of MPR models into workpieces: evaluated values, rewritten system
// variables, the item kinds, contour ranges, and the failures naming what failed.

#include "MprTestSupport.h"

#include "ImportExport/MPR/MprLoader.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/MPR/OvItemVisitorMpr.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

const QString MprBoardHead = QStringLiteral("[H\nVERSION=\"4.0\"\n[001\nL=\"800\"\nKM=\"Laenge\"\n"
                                            "<100 \\Werkstck\\\nLA=\"L\"\nBR=\"600\"\nDI=\"19\"\n");

std::unique_ptr<TItemPlatte> MprLoadText(const QString &Text)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    TBaseItemPtr root = MprReadText(Text);
    return TMprLoader::LoadItemPlatte(*root);
}

QString MprLoadError(const QString &Text)
{
    try {
        MprLoadText(Text);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

template <class T> T *MprChild(TItemPlatte &Board, int Index)
{
    return Index < Board.Count() ? dynamic_cast<T *>(Board.Items(Index)) : nullptr;
}

} // namespace

TEST(MprLoader, SystemVariablesAreRewrittenAsWholeNamesOnly)
{
    struct Case {
        const char *From;
        const char *To;
    };
    const Case cases[] = {
        { "_BSX/2", "DX/2" },       { "_BSX-_BSY", "DX-DY" },  { "_note", "_note" },
        { "_BSXmax", "_BSXmax" },   { "a_ok", "a_ok" },        { "(_ok)", "(1)" },
        { "_cc+_CC", "0+2" },       { "_nonmirror", "1" },     { "x", "x" },
        // The format's angles are degrees, the document's radians.
        { "SIN(30)*100", "SIN((30)*Pi/180)*100" },
        { "cos (_BSX/2)", "COS((DX/2)*Pi/180)" },
        { "ATAN(1)+ARCTAN(1,2)", "(ARCTAN(1)*180/Pi)+(ARCTAN(1,2)*180/Pi)" },
        { "SIN(ASIN(0.5))", "SIN(((ARCSIN(0.5)*180/Pi))*Pi/180)" },
        { "SINX+COSA(2)+SIN", "SINX+COSA(2)+SIN" },
        { "SIN(30", "SIN(30" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TMprLoader::TranslateExpression(QString::fromLatin1(c.From)),
                  QString::fromLatin1(c.To))
            << c.From;
}

TEST(MprLoader, WorkpieceVariablesAndComments)
{
    auto board = MprLoadText(MprBoardHead +
                             QStringLiteral("FNX=\"10\"\n<101 \\Kommentar\\\nKM=\"eins\"\nKM=\"zwei\"\n"
                                            "<141 \\VTasche\\\nXA=\"1\"\n"));
    EXPECT_EQ(board->Panel()->DX(), 800);
    EXPECT_EQ(board->Panel()->DY(), 600);
    EXPECT_EQ(board->Panel()->OX(), 10);
    EXPECT_EQ(board->ParamVariables().Count(), 1);
    EXPECT_EQ(board->Comment(), QStringList({ QStringLiteral("eins"), QStringLiteral("zwei"),
                                              QStringLiteral("TMprItemVTasche not implemented") }));
    EXPECT_EQ(board->Count(), 0);
}

// A vertical drilling written to MPR and read back keeps its mode (the cycle; one the
// format has no name for as its number) and its tool type (under a key of its own,
// OVTYP, 0 for any tool that fits; TNO is left to the machine's tool numbers). A maker's
// file takes the type the mode names (LS 1, LSL 2), whatever tool number TNO it gives.
TEST(MprLoader, DrillingModeAndToolTypeSurviveTheRoundTrip)
{
    const struct {
        int Cycle, Type;
        const char *Mode, *Tool;
    } cases[] = {
        { 1, 1, "SS", "1" }, // a dowel asking for the dowel drills, not the through drill
        { 0, 0, "LS", "0" },
        { 2, 5, "LSL", "5" },
        { 3, 2, "SSS", "2" },
        { 7, 3, "007", "3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        InstallSimpleVariablesFactory();
        RegisterMprSupport();
        auto board = std::make_unique<TItemPlatte>();
        board->SetSize(800, 600, 19);
        auto *d = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
        d->Pos().SetRef(TVektor { 100, 50, 0 });
        d->Diameter().SetValue(8);
        d->Depth().SetValue(12);
        d->Cycle().SetValue(c.Cycle);
        d->Tooltype().SetValue(c.Type);
        board->EvaluateAll(false);
        TItemVisitorMpr visitor;
        visitor.VisitItem(board.get());
        EXPECT_TRUE(visitor.Omitted().empty());
        const QStringList lines = MprWriteLines(*visitor.Root());
        EXPECT_TRUE(lines.contains(QStringLiteral("BM=\"%1\"").arg(QLatin1String(c.Mode)))) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("OVTYP=\"%1\"").arg(QLatin1String(c.Tool)))) << lines.join(u'\n').toStdString();
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("TNO="))) << lines.join(u'\n').toStdString();
        auto back = MprLoadText(lines.join(u'\n'));
        ASSERT_EQ(back->Count(), 1);
        auto *b = MprChild<TItemBohrung>(*back, 0);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Cycle().Value(), c.Cycle);
        EXPECT_EQ(b->Tooltype().Value(), c.Type);
        EXPECT_FALSE(b->Through());
        EXPECT_EQ(b->Depth().Value(), 12);
    }
    const struct {
        const char *Keys;
        int Type;
    } foreign[] = {
        { "BM=\"LS\"\n", 1 },
        { "BM=\"LS\"\nTNO=\"101\"\n", 1 },
        { "BM=\"LSL\"\nTNO=\"1206\"\n", 2 },
    };
    for (const auto &f : foreign) {
        SCOPED_TRACE(f.Keys);
        auto board = MprLoadText(MprBoardHead + QStringLiteral("<102 \\BohrVert\\\nXA=\"32\"\nYA=\"37\"\nTI=\"12\"\nDU=\"8\"\n")
            + QLatin1String(f.Keys));
        ASSERT_EQ(board->Count(), 1);
        EXPECT_EQ(MprChild<TItemBohrung>(*board, 0)->Tooltype().Value(), f.Type);
    }
}

// The format carries the tool type of a vertical drilling only. A horizontal,
// universal or underside drilling is read back with type 1: the export names any other
// type it could not write.
TEST(MprLoader, ToolTypesTheExportCannotWriteAreNamed)
{
    const QString lost = QStringLiteral("Werkzeugtyp nicht geschrieben: die Bohrung wird mit Werkzeugtyp 1 gelesen");
    const struct {
        const char *Kind;
        int Side;
        double Neigung;
        const char *Header;
    } kinds[] = {
        { "horizontal", 3, 0, "<103 \\BohrHoriz\\" },
        { "universal", 0, 30, "<104 \\BohrUniv\\" },
        { "underside", 5, 0, "<131 \\UfluBohr\\" },
    };
    for (const auto &k : kinds)
        for (const int type : { 1, 0, 4 }) {
            SCOPED_TRACE(std::string(k.Kind) + " type " + std::to_string(type));
            InstallSimpleVariablesFactory();
            RegisterMprSupport();
            auto board = std::make_unique<TItemPlatte>();
            board->SetSize(800, 600, 19);
            auto *d = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
            d->SetSide(k.Side);
            d->Pos().SetRef(TVektor { k.Side == 3 ? 800.0 : 100.0, 50, k.Side == 5 ? 19.0 : 9.5 });
            d->SetNeigung(k.Neigung);
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            d->Tooltype().SetValue(type);
            board->EvaluateAll(false);
            TItemVisitorMpr visitor;
            visitor.VisitItem(board.get());
            QStringList messages;
            for (const TExportOmission &o : visitor.Omitted())
                messages.append(o.Reason);
            EXPECT_EQ(messages, type == 1 ? QStringList() : QStringList({ lost }));
            const QStringList lines = MprWriteLines(*visitor.Root());
            EXPECT_TRUE(lines.contains(QString::fromLatin1(k.Header))) << lines.join(u'\n').toStdString();
            auto back = MprLoadText(lines.join(u'\n'));
            ASSERT_EQ(back->Count(), 1);
            EXPECT_EQ(MprChild<TItemBohrung>(*back, 0)->Tooltype().Value(), 1);
        }
}

TEST(MprLoader, DrillingsRowsPocketsAndGrooves)
{
    auto board = MprLoadText(
        MprBoardHead +
        QStringLiteral("<102 \\BohrVert\\\nXA=\"L/2\"\nYA=\"_BSY/2\"\nTI=\"10\"\nDU=\"8\"\nAN=\"1\"\n"
                       "BM=\"LSL\"\n?\?=\"L>=_BSX\"\n"
                       "<102 \\BohrVert\\\nXA=\"32\"\nYA=\"37\"\nAN=\"5\"\nAB=\"32\"\n"
                       "<103 \\BohrHoriz\\\nXA=\"800\"\nYA=\"100\"\nZA=\"9.5\"\nBM=\"C\"\nWI=\"90\"\n"
                       "AN=\"3\"\nAB=\"32\"\n"
                       "<112 \\Tasche\\\nXA=\"100\"\nYA=\"100\"\nLA=\"40\"\nBR=\"40\"\nRD=\"20\"\n"
                       "<123 \\HTasc\\\nXA=\"400\"\nYA=\"300\"\nZA=\"9\"\nLA=\"40\"\nBR=\"20\"\n"
                       "<123 \\HTasc\\\nXA=\"0\"\nYA=\"300\"\nZA=\"9\"\nLA=\"40\"\nBR=\"8\"\n"
                       "<109 \\Nuten\\\nXA=\"0\"\nYA=\"580\"\nXE=\"800\"\nYE=\"580\"\nNB=\"4\"\n"
                       "TI=\"8\"\nMN=\"GGL\"\n"));
    ASSERT_EQ(board->Count(), 6);
    auto *vert = MprChild<TItemVert>(*board, 0);
    ASSERT_TRUE(vert);
    EXPECT_EQ(vert->Side(), 0);
    EXPECT_EQ(vert->Pos().Ref().x, 400);
    EXPECT_EQ(vert->Pos().Ref().y, 300);
    EXPECT_EQ(vert->Tooltype().Value(), 2);
    EXPECT_EQ(vert->Existance().Expression(), QStringLiteral("L>=DX"));
    auto *row = MprChild<TItemLochreihe>(*board, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Count().Value(), 5);
    EXPECT_TRUE(row->C_Count());
    auto *hrow = MprChild<TItemLochreihe>(*board, 2);
    ASSERT_TRUE(hrow);
    EXPECT_EQ(hrow->Side(), 2);
    EXPECT_EQ(hrow->Richtung(), 0);
    EXPECT_EQ(hrow->AdjType(), 0);
    auto *kt = MprChild<TItemKT>(*board, 3);
    ASSERT_TRUE(kt);
    EXPECT_EQ(kt->Diameter().Value(), 40);
    EXPECT_TRUE(MprChild<TItemRT>(*board, 4)); // the pocket on the face at x = 0
    EXPECT_TRUE(board->Comment().contains(QStringLiteral("Horizontal pocket not at panel edge")));
    auto *groove = MprChild<TItemNut>(*board, 5);
    ASSERT_TRUE(groove);
    EXPECT_EQ(groove->Width().Value(), 4);
    EXPECT_EQ(groove->Option().Value(), 2);
    EXPECT_EQ(groove->P0().Ref().z, 8);
}

// A groove's depth is TI, at both ends; the side of the path it lies on is RK. Without
// RK (or with one the format does not know) the groove lies centred on its path, as its
// outline is drawn: read as "no side" it was generated at the origin at depth 0.
TEST(MprLoader, GrooveTakesItsDepthAndSideFromTheFile)
{
    const struct {
        const char *Keys;
        double Depth;
        int Correct;
    } cases[] = {
        { "TI=\"6\"\n", 6, 0 },
        { "TI=\"6\"\nRK=\"NOWRK\"\n", 6, 0 },
        { "TI=\"8\"\nRK=\"WRKL\"\n", 8, 1 },
        { "TI=\"8\"\nRK=\"wrkr\"\n", 8, 2 },
        { "TI=\"L/100+0.5\"\n", 8.5, 0 }, // L is the file's variable, 800
        { "TI=\"_BSZ-3\"\nRK=\"WRKR\"\n", 16, 2 }, // the panel's thickness, 19
        { "RK=\"WRKL\"\n", 0, 1 },
        { "TI=\"6\"\nRK=\"MITTE\"\n", 6, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Keys);
        auto board = MprLoadText(MprBoardHead
            + QStringLiteral("<109 \\Nuten\\\nXA=\"0\"\nYA=\"150\"\nXE=\"500\"\nYE=\"150\"\nNB=\"4\"\n")
            + QLatin1String(c.Keys));
        ASSERT_EQ(board->Count(), 1);
        auto *groove = MprChild<TItemNut>(*board, 0);
        ASSERT_TRUE(groove);
        EXPECT_EQ(groove->Correct().Value(), c.Correct);
        const TVektor a = groove->P0().Ref();
        const TVektor b = groove->P1().Ref();
        EXPECT_EQ(a.x, 0);
        EXPECT_EQ(a.y, 150);
        EXPECT_EQ(b.x, 500);
        EXPECT_EQ(b.y, 150);
        EXPECT_NEAR(double(a.z), c.Depth, 1e-9);
        EXPECT_NEAR(double(b.z), c.Depth, 1e-9);
        EXPECT_EQ(groove->Width().Value(), 4);
    }
}

namespace
{

// A file whose items lie in a coordinate system: a groove, a pocket and a contour, each
// placed in system 01 with the offsets and factors System, the groove and the contour
// cut on the left of their paths (RK WRKL), the pocket turning counter-clockwise (DS 1).
QString MprSidedItemsIn(const char *System)
{
    return QStringLiteral("[H\nVERSION=\"4.0\"\n[K\n<00 \\Koordinatensystem\\\nNR=\"01\"\n")
        + QLatin1String(System)
        + QStringLiteral("]1\n$E0\nKP\nX=100\nY=100\nZ=0\nKO=01\n\n$E1\nKL\nX=300\nY=100\nZ=0\n\n"
                         "<100 \\Werkstck\\\nLA=\"600\"\nBR=\"400\"\nDI=\"19\"\n"
                         "<109 \\Nuten\\\nXA=\"100\"\nYA=\"30\"\nXE=\"300\"\nYE=\"30\"\nNB=\"6\"\nRK=\"WRKL\"\n"
                         "TI=\"5\"\nKO=\"01\"\n"
                         "<112 \\Tasche\\\nXA=\"300\"\nYA=\"200\"\nLA=\"120\"\nBR=\"60\"\nRD=\"10\"\nTI=\"8\"\n"
                         "DS=\"1\"\nKO=\"01\"\n"
                         "<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\nRK=\"WRKL\"\nRI=\"1\"\nZA=\"5\"\n");
}

} // namespace

// A mirror swaps left and right: in a system mirrored in one axis (not in both, which is
// a half turn) the groove and the contour are cut on the right of their paths in the
// workpiece and the pocket turns clockwise (option 0; 1 is counter-clockwise).
TEST(MprLoader, MirroredSystemsSwapLeftAndRight)
{
    const struct {
        const char *Factors;
        int Side;   // of the groove and the contour
        int Option; // of the pocket
    } cases[] = {
        { "XP=\"0\"\nYP=\"0\"\n", 1, 1 },
        { "XP=\"0\"\nYP=\"400\"\nYF=\"-1\"\n", 2, 0 },
        { "XP=\"600\"\nXF=\"-1\"\nYP=\"0\"\n", 2, 0 },
        { "XP=\"600\"\nXF=\"-1\"\nYP=\"400\"\nYF=\"-1\"\n", 1, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Factors);
        auto board = MprLoadText(MprSidedItemsIn(c.Factors));
        ASSERT_EQ(board->Count(), 3);
        auto *groove = MprChild<TItemNut>(*board, 0);
        auto *pocket = MprChild<TItemTasche>(*board, 1);
        auto *contour = MprChild<TItemKontur>(*board, 2);
        ASSERT_TRUE(groove && pocket && contour);
        EXPECT_EQ(groove->Correct().Value(), c.Side);
        EXPECT_EQ(contour->Korrekt().Value(), c.Side);
        EXPECT_EQ(pocket->Option().Value(), c.Option);
    }
}

// A system whose Z runs the other way looks at the panel from below: its items are left
// out, each named in the comment and listed, rather than machined on the top (a contour
// 5 deep in the underside of the 19 board came out 24 deep from the top).
TEST(MprLoader, SystemsSeenFromBelowPlaceNothing)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    const QString text = MprSidedItemsIn("XP=\"0\"\nYP=\"0\"\nZP=\"-19\"\nZF=\"-1\"\n")
        + QStringLiteral("<102 \\BohrVert\\\nXA=\"50\"\nYA=\"50\"\nTI=\"10\"\nDU=\"8\"\nKO=\"01\"\n");
    TBaseItemPtr root = MprReadText(text);
    TExportOmissions leftOut;
    auto board = TMprLoader::LoadItemPlatte(*root, QString(), nullptr, &leftOut);
    EXPECT_EQ(board->Count(), 0);
    QStringList listed;
    for (const TExportOmission &o : leftOut)
        listed << o.ClassName + u' ' + o.Caption + u' ' + o.Reason;
    const QString why = QStringLiteral("im Koordinatensystem 01 mit umgekehrter Z-Achse (von unten): nicht übernommen");
    EXPECT_EQ(listed, QStringList({ QStringLiteral("TMprItemNuten Nuten ") + why,
                          QStringLiteral("TMprItemTasche Tasche ") + why,
                          QStringLiteral("TMprItemKonturFraesen Konturfraesen ") + why,
                          QStringLiteral("TMprItemBohrVert BohrVert ") + why }));
    EXPECT_TRUE(board->Comment().contains(
        QStringLiteral("TMprItemKonturFraesen in coordinate system 01 seen from below not implemented")))
        << board->Comment().join(u'\n').toStdString();
}

TEST(MprLoader, ContourLeadModesAreThoseTheFileNamesOrVertical)
{
    // A contour milling's approach (MDA) and departure (MDE). Without a mode, or with one
    // the format does not know, the tool comes and goes vertically: no mode used to give
    // a value outside the modes, which generation took for a flying approach from the
    // side, ramping down into the panel beside the start. An unknown mode is told.
    const QString contour = QStringLiteral("]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=100\nY=0\nZ=0\n\n");
    struct Case {
        const char *Keys;
        int Approach;
        int Departure;
        const char *Note; // in the board's comment
    };
    const Case cases[] = {
        { "", 0, 0, nullptr },
        { "MDA=\"SEN\"\nMDE=\"SEN_AB\"\n", 0, 0, nullptr },
        { "MDA=\"sei\"\nMDE=\"SEI_AB\"\n", 1, 1, nullptr },
        { "MDA=\"TAN\"\nMDE=\"TAN_AB\"\n", 2, 2, nullptr },
        { "MDA=\"TAN\"\n", 2, 0, nullptr },
        { "MDA=\"BOGEN\"\nMDE=\"TAN_AB\"\n", 0, 2, "MDA \"BOGEN\" unbekannt: senkrecht gefahren" },
        { "MDE=\"XY\"\n", 0, 0, "MDE \"XY\" unbekannt: senkrecht gefahren" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Keys);
        auto board = MprLoadText(contour + MprBoardHead
            + QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\nRK=\"WRKR\"\n") + QLatin1String(c.Keys));
        auto *k = MprChild<TItemKontur>(*board, 0);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->Anfahr().Typ().Value(), c.Approach);
        EXPECT_EQ(k->Abfahr().Typ().Value(), c.Departure);
        EXPECT_FALSE(k->Anfahr().Flying().Value());
        const QString comment = board->Comment().join(u'\n');
        if (c.Note) {
            EXPECT_TRUE(comment.contains(QString::fromUtf8(c.Note))) << comment.toStdString();
        } else {
            EXPECT_FALSE(comment.contains(QStringLiteral("unbekannt"))) << comment.toStdString();
        }
    }
}

TEST(MprLoader, DrawnContourStartsAtItsFirstPointsDepth)
{
    // The points' Z count up from the plane ZA puts the contour in. A contour whose
    // points leave that plane is milled along them and starts where its first point is:
    // ZA 6 with the start at Z 2 is 4 deep, the next point at Z -4 is 10 deep.
    struct Case {
        const char *StartZ;
        const char *NextZ;
        double Start; // the contour's start depth
        double First0, First1; // its first line's depths
    };
    const Case cases[] = {
        { "2", "-4", 4, 4, 10 },
        { "0", "-4", 6, 6, 10 },
        { "-4", "0", 10, 10, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.StartZ) + " " + c.NextZ);
        auto board = MprLoadText(QStringLiteral("]1\n$E0\nKP\nX=190\nY=100\nZ=%1\n\n$E1\nKL\nX=210\nY=100\nZ=%2\n\n"
                                                "$E2\nKL\nX=300\nY=100\nZ=%2\n\n")
                                     .arg(QLatin1String(c.StartZ), QLatin1String(c.NextZ))
            + MprBoardHead + QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:2\"\nRK=\"WRKR\"\nZA=\"6\"\n"));
        auto *k = MprChild<TItemKontur>(*board, 0);
        ASSERT_TRUE(k);
        EXPECT_NEAR(double(k->GetRefPoint(k->Position()).z), c.Start, 1e-9);
        auto *first = dynamic_cast<TItemLine *>(k->Items(0));
        ASSERT_TRUE(first);
        EXPECT_NEAR(double(first->GetRefPoint(first->P0()).z), c.First0, 1e-9);
        EXPECT_NEAR(double(first->GetRefPoint(first->P1()).z), c.First1, 1e-9);
    }
}

TEST(MprLoader, ContourMillingFollowsTheElementRange)
{
    const QString contour = QStringLiteral(
        "]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=100\nY=0\nZ=0\n\n"
        "$E2\nKA\nX=100\nY=100\nZ=0\nDS=1\nR=50\n.DS=2\n\n$E3\nKL\nX=0\nY=100\nZ=0\n\n");
    auto board = MprLoadText(contour + MprBoardHead +
                             QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:3\"\nRK=\"wrkr\"\n"
                                            "MDA=\"TAN\"\nEM=\"1\"\nZA=\"5\"\n"));
    auto *k = MprChild<TItemKontur>(*board, 0);
    ASSERT_TRUE(k);
    ASSERT_EQ(k->Count(), 3);
    EXPECT_TRUE(dynamic_cast<TItemLine *>(k->Items(0)));
    EXPECT_TRUE(dynamic_cast<TItemArc *>(k->Items(1)));
    EXPECT_EQ(k->Korrekt().Value(), 2);
    EXPECT_EQ(k->Anfahr().Typ().Value(), 2);
    EXPECT_TRUE(k->Anfahr().Flying().Value());
    // The tool diameter and text the export writes come back; without them the defaults.
    auto described = MprLoadText(contour + MprBoardHead +
                                 QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:3\"\n"
                                                "DU=\"20\"\nKM=\"Umriss\"\n"));
    auto *d = MprChild<TItemKontur>(*described, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Diameter().Value(), 20);
    EXPECT_EQ(d->Info(), QStringLiteral("Umriss"));
    EXPECT_NE(k->Diameter().Value(), 20);
    EXPECT_EQ(k->Info(), QString());
    // Richtung 0: elements 3, 2, 1, 0, each from its own end to its own start.
    auto reversed = MprLoadText(contour + MprBoardHead +
                                QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:3\"\nRI=\"0\"\n"));
    auto *r = MprChild<TItemKontur>(*reversed, 0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Count(), 3);
    auto *first = dynamic_cast<TItemLine *>(r->Items(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->P0().Ref().x, 0);
    EXPECT_EQ(first->P0().Ref().y, 100);
    EXPECT_EQ(first->P1().Ref().x, 100);
    EXPECT_EQ(first->P1().Ref().y, 100);
}

TEST(MprLoader, FilletsAreTakenWhenTheirValuesDefineThem)
{
    const QString head = QStringLiteral("]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=90\nY=0\nZ=0\n\n");
    const QString tail = MprBoardHead + QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:2\"\n");
    auto board = MprLoadText(head + QStringLiteral("$E2\nKR\nR=10\n.X=100\n.Y=10\n.Z=0\n.I=90\n.J=10\n"
                                                   ".DS=1\n.R=10\n\n") + tail);
    auto *k = MprChild<TItemKontur>(*board, 0);
    ASSERT_TRUE(k);
    ASSERT_EQ(k->Count(), 2);
    EXPECT_TRUE(dynamic_cast<TItemArc *>(k->Items(1)));
    // Without evaluated values, or off the circle, the import fails naming the element.
    EXPECT_EQ(MprLoadError(head + QStringLiteral("$E2\nKR\nR=10\n\n") + tail),
              QStringLiteral("Visitor doesn't support TBaseItem (Kontur 1, Element 2, KR)"));
    EXPECT_EQ(MprLoadError(head + QStringLiteral("$E2\nKR\n.X=100\n.Y=10\n.Z=0\n.I=80\n.J=10\n"
                                                 ".DS=1\n.R=10\n\n") + tail),
              QStringLiteral("Visitor doesn't support TBaseItem (Kontur 1, Element 2, KR)"));
}

TEST(MprLoader, FailuresNameTheirCause)
{
    EXPECT_EQ(MprLoadError(QStringLiteral("]1\n$E0\nKP\nX=0\n\n$E1\nKA\nX=1\nDS=7\n\n") + MprBoardHead +
                           QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\n")),
              QStringLiteral("invalid parameter DS: 7"));
    EXPECT_TRUE(MprLoadError(MprBoardHead + QStringLiteral("<102 \\BohrVert\\\nXA=\"L+(\"\n"))
                    .startsWith(QStringLiteral("TMprItemBohrVert, XA=\"L+(\"")));
    EXPECT_TRUE(MprLoadError(QStringLiteral("]1\n$E0\nKP\n\n") + MprBoardHead +
                             QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:4\"\n"))
                    .contains(QStringLiteral("Kontur 1")));
    EXPECT_TRUE(MprLoadError(MprBoardHead + QStringLiteral("<105 \\Konturfraesen\\\nEA=\"x\"\n"))
                    .contains(QStringLiteral("EA=\"x\"")));
}

TEST(MprLoader, ImportFilterReadsTheFixturesAndNamesTheFile)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    ISingleImporter *importer = FileFilterList().FindSingleImporter(QStringLiteral("PART.MPR"));
    ASSERT_TRUE(importer);
    EXPECT_FALSE(FileFilterList().FindSingleImporter(QStringLiteral("x.mpr2")));
    EXPECT_TRUE(FileFilterList().FilterList(TFilterKind::SingleImporter, false)
                    .contains(QStringLiteral("WoodWOP MPR-Dateien")));
    EXPECT_TRUE(FileFilterList().FilterList(TFilterKind::Exporter, false)
                    .contains(QStringLiteral("WoodWOP MPR-Dateien")));
    IExporter *exporter = FileFilterList().FindExporter(QStringLiteral("a.Mpr"));
    ASSERT_TRUE(exporter);
    EXPECT_FALSE(exporter->IsDocumentFormat());
    QString name = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/expressions.mpr");
    auto item = importer->Import(name);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->Panel()->DX(), 600);
    EXPECT_EQ(board->Count(), 4);
    QTemporaryDir dir;
    QString bad = dir.filePath(QStringLiteral("bad.mpr"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("]1\n$E0\n\n");
    f.close();
    try {
        importer->Import(bad);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), bad + QStringLiteral(":2: invalid contour element format"));
    }
    // Texts of another kind used to become a default workpiece of 800 x 600 x 19.
    const QByteArray others[] = { "just some words\nand more\n", QByteArray(64, '\0') };
    for (const QByteArray &other : others) {
        QFile o(bad);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o.write(other);
        o.close();
        try {
            importer->Import(bad);
            ADD_FAILURE() << other.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(bad + QStringLiteral(": keine MPR-Datei"))) << e.Message().toStdString();
        }
    }
}

// A component names a document beside the MPR file; one outside its folder is read only
// when the user allows it.
// Every item kind keeps the file's formulas: with the file's A = 20 its values are those
// the file gives; with A = 40 (as a component's call gives it, which the program of
// component/Beschlagplatte.mpr shows) each moves as the formulas say, worked out by hand. The heights of side items count from the underside
// of the 19 board.
// Items in a coordinate system (KO) take its move and mirror into their formulas: system
// 1 puts x at A + 100 - x and y at 50 + y, system 2 moves y by A. Contour 2 runs from (A,
// 100) clockwise round (2A, 100) to (2A, 100 + A), then straight to (2A, 300); contour 3
// is the same in system 1; contour 4 a full circle from (A, 100) round (2A, 100);
// contour 5 contour 2's arc with its radius beside its centre; contour 6 a line of plain
// numbers in system 2.
TEST(MprLoader, ItemsKeepTheFilesFormulas)
{
    const QString arc = QStringLiteral("$E0\nKP\nX=A\nY=100\nZ=0\n%1\n$E1\nKA\nX=A*2\nY=100+A\nI=A*2\nJ=100\nDS=0\nZ=0\n"
                                       "$E2\nKL\nX=A*2\nY=300\nZ=0\n");
    const QString head =
        QStringLiteral("[H\nVERSION=\"4.0\"\n[001\nA=\"20\"\n"
                       "[K\n<00 \\Koordinatensystem\\\nNR=\" 1\"\nXP=\"A+100\"\nXF=\"-1\"\nYP=\"50\"\nYF=\"1\"\n\n"
                       "<00 \\Koordinatensystem\\\nNR=\" 2\"\nXP=\"0\"\nYP=\"A\"\n\n"
                       "]1\n$E0\nKP\nX=A+100\nY=20\nZ=0\n$E1\nKL\nX=@50\nY=A\nZ=0\n"
                       "$E2\nKA\nX=A+150\nY=80\nR=A+10\nDS=1\nZ=0\n") +
        QStringLiteral("]2\n") + arc.arg(QString()) + QStringLiteral("]3\n") + arc.arg(QStringLiteral("KO=1")) +
        QStringLiteral("]4\n$E0\nKP\nX=A\nY=100\nZ=0\n$E1\nKA\nX=A\nY=100\nI=A*2\nJ=100\nDS=1\nZ=0\n"
                       "]5\n$E0\nKP\nX=A\nY=100\nZ=0\n$E1\nKA\nX=A*2\nY=100+A\nR=A\nI=A*2\nJ=100\nDS=0\nZ=0\n"
                       "]6\n$E0\nKP\nX=10\nY=10\nZ=0\nKO=2\n$E1\nKL\nX=50\nY=10\nZ=0\n"
                       "<100 \\Werkstck\\\nLA=\"600\"\nBR=\"400\"\nDI=\"19\"\n");
    const auto pos = [](TItemBase &I) {
        auto &d = dynamic_cast<TItemBohrung &>(I);
        return std::vector<double> { d.Pos().PosX().Value(), d.Pos().PosY().Value(), d.Pos().PosZ().Value(),
            d.Depth().Value(), d.Diameter().Value() };
    };
    // Where a pocket lies in the panel: its reference point's x, y and depth below the
    // top, its width, height and depth.
    const auto sidePocket = [](TItemBase &I) {
        auto &r = dynamic_cast<TItemRT &>(I);
        return std::vector<double> { double(r.P0().PosX().Ref()), double(r.P0().PosY().Ref()),
            double(r.P0().PosZ().Ref()), r.Width().Value(), r.Height().Value(), r.Depth().Value() };
    };
    const auto rectangle = [](TItemBase &I) {
        auto &r = dynamic_cast<TItemRT &>(I);
        return std::vector<double> { r.P0().PosX().Value(), r.P0().PosY().Value(), r.Width().Value(),
            r.Height().Value(), r.Radius().Value(), r.Angle().Value(), r.Depth().Value(), r.DeltaDepth().Value() };
    };
    // Each element's start and end, and an arc's radius, as the contour evaluates them.
    const auto path = [](TItemBase &I) {
        std::vector<double> v;
        const auto put = [&v](std::initializer_list<double> Values) {
            for (double d : Values)
                v.push_back(std::round(d * 1e6) / 1e6);
        };
        auto &k = dynamic_cast<TItemKontur &>(I);
        for (int i = 0; i < k.Count(); ++i) {
            if (auto *a = dynamic_cast<TItemArc *>(k.Items(i))) {
                TVektor m, p0, p1;
                Extended r = 0, phi = 0, t0 = 0, t1 = 0;
                a->ArcDef().GetTransferData(m, p0, p1, r, phi, t0, t1);
                put({ double(p0.x), double(p0.y), double(p1.x), double(p1.y), double(r) });
            } else if (auto *l = dynamic_cast<TItemLine *>(k.Items(i))) {
                put({ l->P0().PosX().Value(), l->P0().PosY().Value(), l->P1().PosX().Value(),
                      l->P1().PosY().Value() });
            }
        }
        return v;
    };
    const auto holes = [](TItemBase &I) {
        std::vector<double> xy;
        dynamic_cast<TItemLochreihe &>(I).ResolveLochreiheNr([&xy](TItemLochreihe *, const TVektor &P, qint64) {
            xy.push_back(P.x);
            xy.push_back(P.y);
        });
        return xy;
    };
    const struct {
        const char *Item;
        std::function<std::vector<double>(TItemBase &)> Probe;
        std::vector<double> At20, At40;
    } cases[] = {
        { "<102 \\BohrVert\\\nXA=\"A\"\nYA=\"10\"\nTI=\"A/2\"\nDU=\"A/4\"\n", pos,
          { 20, 10, 0, 10, 5 }, { 40, 10, 0, 20, 10 } },
        // Along X from (A, A + 5) at a grid of A.
        { "<102 \\BohrVert\\\nXA=\"A\"\nYA=\"A+5\"\nAN=\"3\"\nAB=\"A\"\nWI=\"0\"\nTI=\"10\"\nDU=\"5\"\n", holes,
          { 20, 25, 40, 25, 60, 25 }, { 40, 45, 80, 45, 120, 45 } },
        // Along Y from (50, A) at 32: AN = A / 10 holes.
        { "<102 \\BohrVert\\\nXA=\"50\"\nYA=\"A\"\nAN=\"A/10\"\nAB=\"32\"\nWI=\"90\"\nTI=\"10\"\nDU=\"5\"\n", holes,
          { 50, 20, 50, 52 }, { 50, 40, 50, 72, 50, 104, 50, 136 } },
        // In the face at x = 0, A / 4 above the underside: 19 - 5 and 19 - 10 under the top.
        { "<103 \\BohrHoriz\\\nXA=\"0\"\nYA=\"A\"\nZA=\"A/4\"\nBM=\"XP\"\nTI=\"A\"\nDU=\"8\"\n", pos,
          { 0, 20, 14, 20, 8 }, { 0, 40, 9, 40, 8 } },
        { "<104 \\BohrUniv\\\nXA=\"A\"\nYA=\"50\"\nZA=\"A/10\"\nCA=\"0\"\nWI=\"30\"\nTI=\"12\"\nDU=\"A/4\"\n", pos,
          { 20, 50, 2, 12, 5 }, { 40, 50, 4, 12, 10 } },
        { "<131 \\UfluBohr\\\nXA=\"A\"\nYA=\"A*2\"\nTI=\"A/4\"\nDU=\"8\"\n",
          [](TItemBase &I) {
              auto &d = dynamic_cast<TItemBohrung &>(I);
              return std::vector<double> { d.Pos().PosX().Value(), d.Pos().PosY().Value(), d.Depth().Value() };
          },
          { 20, 40, 5 }, { 40, 80, 10 } },
        { "<112 \\Tasche\\\nXA=\"A+50\"\nYA=\"80\"\nLA=\"A\"\nBR=\"30\"\nRD=\"A/4\"\nWI=\"A\"\nTI=\"A/5\"\nZT=\"A/10\"\n",
          [](TItemBase &I) {
              auto &r = dynamic_cast<TItemRT &>(I);
              return std::vector<double> { r.P0().PosX().Value(), r.P0().PosY().Value(), r.Width().Value(),
                  r.Height().Value(), r.Radius().Value(), r.Angle().Value(), r.Depth().Value(), r.DeltaDepth().Value() };
          },
          { 70, 80, 20, 30, 5, 20, 4, 2 }, { 90, 80, 40, 30, 10, 40, 8, 4 } },
        { "<112 \\Tasche\\\nXA=\"A\"\nYA=\"A\"\nLA=\"A\"\nBR=\"A\"\nRD=\"A/2\"\nTI=\"8\"\n",
          [](TItemBase &I) {
              auto &k = dynamic_cast<TItemKT &>(I);
              return std::vector<double> { k.P0().PosX().Value(), k.P0().PosY().Value(), k.Diameter().Value() };
          },
          { 20, 20, 20 }, { 40, 40, 40 } },
        { "<109 \\Nuten\\\nXA=\"A\"\nYA=\"120\"\nXE=\"A+100\"\nYE=\"A*6\"\nNB=\"A/5\"\nTI=\"A/4\"\n",
          [](TItemBase &I) {
              auto &g = dynamic_cast<TItemNut &>(I);
              return std::vector<double> { g.P0().PosX().Value(), g.P0().PosY().Value(), g.P0().PosZ().Value(),
                  g.P1().PosX().Value(), g.P1().PosY().Value(), g.P1().PosZ().Value(), g.Width().Value() };
          },
          { 20, 120, 5, 120, 120, 5, 4 }, { 40, 120, 10, 140, 240, 10, 8 } },
        // From (A + 100, 20) by 50 along X to (A + 150, A), then counter-clockwise with
        // radius A + 10 to (A + 150, 80).
        { "<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:2\"\nRI=\"1\"\nZA=\"3\"\n",
          [](TItemBase &I) {
              auto &k = dynamic_cast<TItemKontur &>(I);
              auto &line = dynamic_cast<TItemLine &>(*k.Items(0));
              auto &arc = dynamic_cast<TArcDef0 &>(dynamic_cast<TItemArc &>(*k.Items(1)).ArcDef());
              return std::vector<double> { line.P0().PosX().Value(), line.P0().PosY().Value(), line.P1().PosX().Value(),
                  line.P1().PosY().Value(), arc.PStart().PosX().Value(), arc.PStart().PosY().Value(),
                  arc.PEnd().PosX().Value(), arc.PEnd().PosY().Value(), arc.Radius().Value() };
          },
          { 120, 20, 170, 20, 170, 20, 170, 80, 30 }, { 140, 20, 190, 40, 190, 40, 190, 80, 50 } },
        // In system 1: x = A + 100 - A / 2, y = 50 + A + 5.
        { "<102 \\BohrVert\\\nXA=\"A/2\"\nYA=\"A+5\"\nTI=\"10\"\nDU=\"5\"\nKO=\"1\"\n", pos,
          { 110, 75, 0, 10, 5 }, { 120, 95, 0, 10, 5 } },
        // In system 1 the row along X runs towards -x from A + 100 - A = 100 at a grid of
        // A, at y = 50 + A.
        { "<102 \\BohrVert\\\nXA=\"A\"\nYA=\"A\"\nAN=\"3\"\nAB=\"A\"\nWI=\"0\"\nTI=\"10\"\nDU=\"5\"\nKO=\"1\"\n",
          holes, { 100, 70, 80, 70, 60, 70 }, { 100, 90, 60, 90, 20, 90 } },
        // In system 2 at y = A + A, A / 4 above the underside.
        { "<103 \\BohrHoriz\\\nXA=\"0\"\nYA=\"A\"\nZA=\"A/4\"\nBM=\"XP\"\nTI=\"A\"\nDU=\"8\"\nKO=\"2\"\n", pos,
          { 0, 40, 14, 20, 8 }, { 0, 80, 9, 40, 8 } },
        { "<131 \\UfluBohr\\\nXA=\"A/2\"\nYA=\"A\"\nTI=\"5\"\nDU=\"8\"\nKO=\"1\"\n",
          [](TItemBase &I) {
              auto &d = dynamic_cast<TItemBohrung &>(I);
              return std::vector<double> { d.Pos().PosX().Value(), d.Pos().PosY().Value(), d.Depth().Value() };
          },
          { 110, 70, 5 }, { 120, 90, 5 } },
        // Mirrored in x, the pocket turned by A turns by 180 - A.
        { "<112 \\Tasche\\\nXA=\"A/2\"\nYA=\"30\"\nLA=\"40\"\nBR=\"20\"\nRD=\"5\"\nWI=\"A\"\nTI=\"8\"\nKO=\"1\"\n",
          rectangle, { 110, 80, 40, 20, 5, 160, 8, 0 }, { 120, 80, 40, 20, 5, 140, 8, 0 } },
        { "<109 \\Nuten\\\nXA=\"0\"\nYA=\"A\"\nXE=\"A\"\nYE=\"A\"\nNB=\"4\"\nTI=\"5\"\nKO=\"1\"\n",
          [](TItemBase &I) {
              auto &g = dynamic_cast<TItemNut &>(I);
              return std::vector<double> { g.P0().PosX().Value(), g.P0().PosY().Value(), g.P1().PosX().Value(),
                  g.P1().PosY().Value(), g.Width().Value() };
          },
          { 120, 70, 100, 70, 4 }, { 140, 90, 100, 90, 4 } },
        // Side pockets: in the face at x = 0 round y = A + 100, A / 4 above the underside
        // (19 - A / 4 below the top), A wide; in the face at y = 400 round x = A + 50; in
        // system 1's face at x = 0 (A + 100 - (A + 100)) round y = 50 + A, 5 above the
        // underside.
        { "<123 \\HTasc\\\nXA=\"0\"\nYA=\"A+100\"\nZA=\"A/4\"\nLA=\"A\"\nBR=\"8\"\nRD=\"0\"\nTI=\"10\"\n",
          sidePocket, { 0, 120, 14, 20, 8, 10 }, { 0, 140, 9, 40, 8, 10 } },
        { "<123 \\HTasc\\\nXA=\"A+50\"\nYA=\"400\"\nZA=\"A/4\"\nLA=\"30\"\nBR=\"8\"\nRD=\"0\"\nTI=\"10\"\n",
          sidePocket, { 70, 400, 14, 30, 8, 10 }, { 90, 400, 9, 30, 8, 10 } },
        { "<123 \\HTasc\\\nXA=\"A+100\"\nYA=\"A\"\nZA=\"5\"\nLA=\"30\"\nBR=\"8\"\nRD=\"0\"\nTI=\"10\"\nKO=\"1\"\n",
          sidePocket, { 0, 70, 14, 30, 8, 10 }, { 0, 90, 14, 30, 8, 10 } },
        // Contour 2: radius A from (A, 100) to (2A, 100 + A), then up to (2A, 300).
        { "<105 \\Konturfraesen\\\nEA=\"2:0\"\nEE=\"2:2\"\nRI=\"1\"\nZA=\"3\"\n", path,
          { 20, 100, 40, 120, 20, 40, 120, 40, 300 }, { 40, 100, 80, 140, 40, 80, 140, 80, 300 } },
        // Contour 3, in system 1: x = A + 100 - x, y = 50 + y.
        { "<105 \\Konturfraesen\\\nEA=\"3:0\"\nEE=\"3:2\"\nRI=\"1\"\nZA=\"3\"\n", path,
          { 100, 150, 80, 170, 20, 80, 170, 80, 350 }, { 100, 150, 60, 190, 40, 60, 190, 60, 350 } },
        // Contour 4: the circle of radius A as two halves through (3A, 100).
        { "<105 \\Konturfraesen\\\nEA=\"4:0\"\nEE=\"4:1\"\nRI=\"1\"\nZA=\"3\"\n", path,
          { 20, 100, 60, 100, 20, 60, 100, 20, 100, 20 }, { 40, 100, 120, 100, 40, 120, 100, 40, 100, 40 } },
        { "<105 \\Konturfraesen\\\nEA=\"5:0\"\nEE=\"5:1\"\nRI=\"1\"\nZA=\"3\"\n", path,
          { 20, 100, 40, 120, 20 }, { 40, 100, 80, 140, 40 } },
        // Contour 6, numbers in system 2: y = A + 10.
        { "<105 \\Konturfraesen\\\nEA=\"6:0\"\nEE=\"6:1\"\nRI=\"1\"\nZA=\"3\"\n", path,
          { 10, 30, 50, 30 }, { 10, 50, 50, 50 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        auto board = MprLoadText(head + QString::fromLatin1(c.Item));
        ASSERT_EQ(board->Count(), 1);
        // Each of them keeps its formulas: the import has nothing to tell.
        EXPECT_FALSE(board->Comment().join(u'\n').contains(QStringLiteral("Formel"))) << board->Comment().join(u'\n').toStdString();
        EXPECT_EQ(c.Probe(*board->Items(0)), c.At20);
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(std::move(board));
        doc.SetVarExpression(QStringLiteral("A"), QStringLiteral("40"));
        EXPECT_EQ(c.Probe(*doc.ItemPlatte()->Items(0)), c.At40);
    }
}

// A row at a slant no row axis follows is a drilling per hole; each keeps the row's
// formulas. Running along (3, 4) / 5 from (A, A + 10) at a grid of 2A, hole 1 lies (1.2A,
// 1.6A) from hole 0; in system 1 (x = A + 100 - x, y = 50 + y) it runs along (-3, 4) / 5
// from (100, 60 + A).
TEST(MprLoader, SlantedRowsKeepTheFilesFormulas)
{
    const QString head = QStringLiteral(
        "[H\nVERSION=\"4.0\"\n[001\nA=\"20\"\n"
        "[K\n<00 \\Koordinatensystem\\\nNR=\" 1\"\nXP=\"A+100\"\nXF=\"-1\"\nYP=\"50\"\nYF=\"1\"\n\n"
        "<100 \\Werkstck\\\nLA=\"600\"\nBR=\"400\"\nDI=\"19\"\n"
        "<102 \\BohrVert\\\nXA=\"A\"\nYA=\"A+10\"\nAN=\"2\"\nAB=\"A*2\"\nXR=\"3\"\nYR=\"4\"\nTI=\"A/2\"\nDU=\"5\"\n%1\n");
    const struct {
        const char *System;
        std::vector<double> At20, At40; // x, y and depth of each hole
    } cases[] = {
        { "", { 20, 30, 10, 44, 62, 10 }, { 40, 50, 20, 88, 114, 20 } },
        { "KO=\"1\"", { 100, 80, 10, 76, 112, 10 }, { 100, 100, 20, 52, 164, 20 } },
    };
    const auto holes = [](TItemPlatte &Board) {
        std::vector<double> v;
        for (int i = 0; i < Board.Count(); ++i) {
            auto &d = dynamic_cast<TItemBohrung &>(*Board.Items(i));
            for (double x : { d.Pos().PosX().Value(), d.Pos().PosY().Value(), d.Depth().Value() })
                v.push_back(std::round(x * 1e6) / 1e6);
        }
        return v;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.System);
        auto board = MprLoadText(head.arg(QString::fromLatin1(c.System)));
        EXPECT_FALSE(board->Comment().join(u'\n').contains(QStringLiteral("Formel"))) << board->Comment().join(u'\n').toStdString();
        EXPECT_EQ(holes(*board), c.At20);
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(std::move(board));
        doc.SetVarExpression(QStringLiteral("A"), QStringLiteral("40"));
        EXPECT_EQ(holes(*doc.ItemPlatte()), c.At40);
    }
}

// Where a formula cannot be kept as the item's, the item keeps the file's value at its own
// A = 20 whatever A a call gives, and the import says which item and key it is: system 3
// stretches x twice (a direction of 20 degrees there is atan(tan 20 / 2) = 10.314), system
// 4 mirrors by a formula; contour 1's arc round (A + 10, 100) from (A, 100) ends 21 away,
// beyond its circle, and is drawn with radius 10.5.
TEST(MprLoader, FormulasThatCannotBeKeptAreNamed)
{
    const QString head = QStringLiteral(
        "[H\nVERSION=\"4.0\"\n[001\nA=\"20\"\nB=\"1\"\n"
        "[K\n<00 \\Koordinatensystem\\\nNR=\" 3\"\nXF=\"2\"\n\n"
        "<00 \\Koordinatensystem\\\nNR=\" 4\"\nXP=\"10\"\nXF=\"B\"\n\n"
        "]1\n$E0\nKP\nX=A\nY=100\nZ=0\n$E1\nKA\nX=A+21\nY=100\nI=A+10\nJ=100\nDS=1\nZ=0\n"
        "<100 \\Werkstck\\\nLA=\"600\"\nBR=\"400\"\nDI=\"19\"\n");
    const struct {
        const char *Item;
        const char *Note;
        std::function<double(TItemBase &)> Probe;
        double Value;
    } cases[] = {
        { "<112 \\Tasche\\\nXA=\"100\"\nYA=\"80\"\nLA=\"40\"\nBR=\"20\"\nRD=\"5\"\nWI=\"A\"\nTI=\"8\"\nKO=\"3\"\n",
          "TMprItemTasche, WI=\"A\" im Koordinatensystem 3: als Wert 10.314 übernommen, nicht als Formel",
          [](TItemBase &I) { return std::round(dynamic_cast<TItemRT &>(I).Angle().Value() * 1000) / 1000; },
          10.314 },
        { "<102 \\BohrVert\\\nXA=\"A\"\nYA=\"10\"\nTI=\"10\"\nDU=\"5\"\nKO=\"4\"\n",
          "TMprItemBohrVert, XA=\"A\" im Koordinatensystem 4: als Wert 30 übernommen, nicht als Formel",
          [](TItemBase &I) { return double(dynamic_cast<TItemBohrung &>(I).Pos().PosX().Value()); }, 30 },
        // The row's direction is fixed when it is read: at A = 40 it still runs along Y.
        { "<102 \\BohrVert\\\nXA=\"50\"\nYA=\"50\"\nAN=\"2\"\nAB=\"32\"\nWI=\"A*4.5\"\nTI=\"10\"\nDU=\"5\"\n",
          "TMprItemBohrVert, WI=\"A*4.5\": als Wert 90 übernommen, nicht als Formel",
          [](TItemBase &I) { return double(dynamic_cast<TItemLochreihe &>(I).Richtung()); }, 1 },
        { "<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\nRI=\"1\"\nZA=\"3\"\n",
          "TMprItemKonturFraesen, Kontur 1: als Werte übernommen, nicht als Formeln",
          [](TItemBase &I) {
              auto &a = dynamic_cast<TItemArc &>(*dynamic_cast<TItemKontur &>(I).Items(0));
              TVektor m, p0, p1;
              Extended r = 0, phi = 0, t0 = 0, t1 = 0;
              a.ArcDef().GetTransferData(m, p0, p1, r, phi, t0, t1);
              return double(p0.x);
          },
          20 },
        // A component's place is worked out in its own variables: at A = 40 it stays at 20.
        { "<139 \\Komponente\\\nIN=\"fehlt.mpr\"\nXA=\"A\"\nYA=\"10\"\n",
          "TMprItemKomponente, XA=\"A\": als Wert 20 übernommen, nicht als Formel",
          [](TItemBase &I) { return double(dynamic_cast<TItemExternalGroup &>(I).P0().Ref().x); }, 20 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        auto board = MprLoadText(head + QString::fromLatin1(c.Item));
        ASSERT_EQ(board->Count(), 1);
        const QString comment = board->Comment().join(u'\n');
        EXPECT_TRUE(comment.contains(QString::fromUtf8(c.Note))) << comment.toStdString();
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(std::move(board));
        doc.SetVarExpression(QStringLiteral("A"), QStringLiteral("40"));
        EXPECT_EQ(c.Probe(*doc.ItemPlatte()->Items(0)), c.Value);
    }
}

TEST(MprLoader, ComponentsResolveLikeExternalGroups)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("job")));
    {
        auto part = std::make_unique<TItemPlatte>();
        part->SetSize(100, 50, 19);
        part->AddElement(std::make_unique<TItemNut>());
        part->ParamVariables().Add(QStringLiteral("A"), QStringLiteral("20"), QString());
        QString name = dir.filePath(QStringLiteral("job/teil.ldf"));
        ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, part.get()));
        QString outside = dir.filePath(QStringLiteral("aussen.ldf"));
        ASSERT_TRUE(FileFilterList().FindExporter(outside)->Export(outside, part.get()));
    }
    const QString mpr = dir.filePath(QStringLiteral("job/plan.mpr"));
    QFile f(mpr);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<100 \\Werkstck\\\nLA=\"800\"\nBR=\"600\"\nDI=\"19\"\n"
            "<139 \\Komponente\\\nIN=\"teil.mpr\"\nXA=\"10\"\nVA=\"L 500\"\nVA=\"A 40\"\n"
            "<139 \\Komponente\\\nIN=\"..\\aussen.mpr\"\n");
    f.close();
    QStringList asked;
    SetExternalPathConfirm([&asked](const QString &Full) {
        asked.append(Full);
        return false;
    });
    QString name = mpr;
    auto item = FileFilterList().FindSingleImporter(name)->Import(name);
    SetExternalPathConfirm(nullptr);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Count(), 2);
    auto *inside = dynamic_cast<TItemExternalGroup *>(board->Items(0));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Count(), 1); // the groove of teil.ldf
    // The call's A replaces the component's own; L, which the component does not declare,
    // is added and named.
    EXPECT_EQ(inside->ParamVariables().Count(), 2);
    ASSERT_TRUE(inside->ParamVariables().VarByName(QStringLiteral("A")));
    EXPECT_EQ(inside->ParamVariables().VarByName(QStringLiteral("A"))->Expression(), QStringLiteral("40"));
    EXPECT_TRUE(inside->ParamVariables().VarByName(QStringLiteral("L")));
    const QString comment = board->Comment().join(u'\n');
    EXPECT_TRUE(comment.contains(QStringLiteral("Variable L ist in der Komponente nicht deklariert"))) << comment.toStdString();
    EXPECT_FALSE(comment.contains(QStringLiteral("Variable A"))) << comment.toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("/aussen.ldf")));
    auto *outsideGroup = dynamic_cast<TItemExternalGroup *>(board->Items(1));
    ASSERT_TRUE(outsideGroup);
    EXPECT_EQ(outsideGroup->Count(), 0);
}

// A component counts its items from its place along the axes of the system it is placed
// in. The component (100 x 50) holds a drilling at (20, 10) and a contour from (10, 10)
// to (60, 10) and on to (60, 30) with the tool on its left; it is placed at (200, 100).
// Worked out by hand: in the workpiece's own system the drilling lies at (220, 110); in
// one that puts y at 400 - y at (220, 400 - 110) = (220, 290), its contour from (210,
// 290) to (260, 290) with the tool on its right (below it, where the component has it);
// in one that puts x at 600 - x at (380, 110), the contour from (390, 110) to (340, 110),
// the tool on its right again; in one mirrored in both (a half turn) at (380, 290), the
// tool on its left. Moved only, the drilling lay at (220, 310), (420, 110) and (420,
// 310), and the tool on the left of each path. Turned as well (D1 90, the system's axes
// turned after the mirror), the component turns about its place: in one that puts (x, y)
// at (300 + y, x) (y mirrored, turned) the drilling lies at (400 + 10, 200 + 20) = (410,
// 220), the contour from (410, 210) to (410, 260) and on to (430, 260), the tool on its
// right; in one that puts it at (400 - y, 400 - x) (x mirrored, turned) at (290, 180),
// from (290, 190) to (290, 140) and on to (270, 140), on the right; in one that puts it at
// (100 + y, 400 - x) (both mirrored, turned) at (210, 180), from (210, 190) to (210, 140)
// and (230, 140), on the left; only turned, at (400 - y, x): at (290, 220), from (290,
// 210) to (290, 260) and (270, 260), on the left. (Turned about the corner a mirrored
// axis moves to 0, it lay 200 off its place along that axis.) The document keeps it so
// once saved and opened again, when the group reads its file anew.
TEST(MprLoader, AComponentInAMirroredOrTurnedSystemIsMirroredAndTurnedAboutItsPlace)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    RegisterOvItemContourTypes();
    QTemporaryDir dir;
    {
        auto part = std::make_unique<TItemPlatte>();
        part->SetSize(100, 50, 19);
        auto *d = static_cast<TItemBohrung *>(part->AddElement(std::make_unique<TItemBohrung>()));
        d->Pos().SetRef({ 20, 10, 0 });
        d->Diameter().SetValue(8);
        d->Depth().SetValue(10);
        auto *k = static_cast<TItemKontur *>(part->AddElement(std::make_unique<TItemKontur>()));
        k->Position().SetRef({ 10, 10, 5 });
        k->Korrekt().SetValue(1);
        for (const auto &[a, b] : { std::pair { TVektor { 10, 10, 5 }, TVektor { 60, 10, 5 } },
                 std::pair { TVektor { 60, 10, 5 }, TVektor { 60, 30, 5 } } }) {
            auto *l = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
            l->P0().SetRef(a);
            l->P1().SetRef(b);
        }
        QString name = dir.filePath(QStringLiteral("teil.ldf"));
        ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, part.get()));
    }
    const struct {
        const char *System;
        TVektor Drilling, From, To, Then;
        int Side;
    } cases[] = {
        { "XP=\"0\"\nYP=\"0\"\n", { 220, 110, 0 }, { 210, 110, 0 }, { 260, 110, 0 },
            { 260, 130, 0 }, 1 },
        { "XP=\"0\"\nYP=\"400\"\nYF=\"-1\"\n", { 220, 290, 0 }, { 210, 290, 0 }, { 260, 290, 0 },
            { 260, 270, 0 }, 2 },
        { "XP=\"600\"\nXF=\"-1\"\nYP=\"0\"\n", { 380, 110, 0 }, { 390, 110, 0 }, { 340, 110, 0 },
            { 340, 130, 0 }, 2 },
        { "XP=\"600\"\nXF=\"-1\"\nYP=\"400\"\nYF=\"-1\"\n", { 380, 290, 0 }, { 390, 290, 0 },
            { 340, 290, 0 }, { 340, 270, 0 }, 1 },
        { "XP=\"300\"\nYP=\"0\"\nYF=\"-1\"\nD1=\"90\"\n", { 410, 220, 0 }, { 410, 210, 0 },
            { 410, 260, 0 }, { 430, 260, 0 }, 2 },
        { "XP=\"400\"\nXF=\"-1\"\nYP=\"400\"\nD1=\"90\"\n", { 290, 180, 0 }, { 290, 190, 0 },
            { 290, 140, 0 }, { 270, 140, 0 }, 2 },
        { "XP=\"100\"\nXF=\"-1\"\nYP=\"400\"\nYF=\"-1\"\nD1=\"90\"\n", { 210, 180, 0 },
            { 210, 190, 0 }, { 210, 140, 0 }, { 230, 140, 0 }, 1 },
        { "XP=\"400\"\nYP=\"0\"\nD1=\"90\"\n", { 290, 220, 0 }, { 290, 210, 0 }, { 290, 260, 0 },
            { 270, 260, 0 }, 1 },
    };
    const auto inBoard = [](TItemBase &I, TPointRef &P) {
        TVektor p = I.DoTransformation(I.GetRefPoint(P));
        p.z = 0;
        return p;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.System);
        const QString mpr = dir.filePath(QStringLiteral("platte.mpr"));
        QFile f(mpr);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[K\n<00 \\Koordinatensystem\\\nNR=\" 1\"\n%1\n"
                               "<100 \\Werkstck\\\nLA=\"600\"\nBR=\"400\"\nDI=\"19\"\n"
                               "<139 \\Komponente\\\nIN=\"teil.mpr\"\nXA=\"200\"\nYA=\"100\"\nKO=\"01\"\n!\n")
                    .arg(QLatin1String(c.System))
                    .toLatin1());
        f.close();
        QString name = mpr;
        std::unique_ptr<TItemBase> item = FileFilterList().FindSingleImporter(name)->Import(name);
        for (const bool again : { false, true }) {
            SCOPED_TRACE(again ? "saved and opened again" : "imported");
            if (again) {
                QString ldf = dir.filePath(QStringLiteral("platte.ldf"));
                ASSERT_TRUE(FileFilterList().FindExporter(ldf)->Export(ldf, item.get()));
                item = FileFilterList().FindSingleImporter(ldf)->Import(ldf);
            }
            auto *board = dynamic_cast<TItemPlatte *>(item.get());
            ASSERT_TRUE(board);
            ASSERT_EQ(board->Count(), 1);
            auto *group = dynamic_cast<TItemExternalGroup *>(board->Items(0));
            ASSERT_TRUE(group);
            ASSERT_EQ(group->Count(), 2);
            auto *d = dynamic_cast<TItemBohrung *>(group->Items(0));
            auto *k = dynamic_cast<TItemKontur *>(group->Items(1));
            ASSERT_TRUE(d && k);
            ASSERT_EQ(k->Count(), 2);
            auto *line = dynamic_cast<TItemLine *>(k->Items(0));
            ASSERT_TRUE(line);
            EXPECT_TRUE(PunktGleich(-1, inBoard(*d, d->Pos()), c.Drilling, 1e-9));
            EXPECT_TRUE(PunktGleich(-1, inBoard(*line, line->P0()), c.From, 1e-9));
            EXPECT_TRUE(PunktGleich(-1, inBoard(*line, line->P1()), c.To, 1e-9));
            auto *next = dynamic_cast<TItemLine *>(k->Items(1));
            ASSERT_TRUE(next);
            EXPECT_TRUE(PunktGleich(-1, inBoard(*next, next->P1()), c.Then, 1e-9));
            EXPECT_EQ(k->Korrekt().Value(), c.Side);
        }
    }
}

TEST(MprLoader, FeedsAreStoredAsTheDocumentReadsThemBack)
{
    struct Case {
        const char *Feed; // F_ of the file, null for none
        int Imported; // the document's feed
    };
    // Below 10 a feed is a code of tenths (0 the full feed), as a stored document reads
    // it; a text that is no number leaves the default.
    const Case cases[] = { { "5", 50 }, { "0", 100 }, { "20", 20 }, { "STANDARD", 100 },
                           { nullptr, 100 } };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Feed ? c.Feed : "(none)");
        QString text = MprBoardHead + QStringLiteral("<102 \\BohrVert\\\nXA=\"10\"\nYA=\"10\"\nTI=\"5\"\n"
                                                     "DU=\"5\"\n");
        if (c.Feed)
            text += QStringLiteral("F_=\"%1\"\n").arg(QString::fromLatin1(c.Feed));
        auto board = MprLoadText(text);
        auto *d = MprChild<TItemBohrung>(*board, 0);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Feed().Value(), c.Imported);
        // Saved and read back as a document: the same feed.
        QString name = dir.filePath(QStringLiteral("feed.ldf"));
        ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, board.get()));
        std::unique_ptr<TItemBase> back = FileFilterList().LoadFromFile(name);
        auto *list = dynamic_cast<TItemBaseList *>(back.get());
        ASSERT_TRUE(list && list->Count() == 1);
        auto *d2 = dynamic_cast<TItemBohrung *>(list->Items(0));
        ASSERT_TRUE(d2);
        EXPECT_EQ(d2->Feed().Value(), c.Imported);
    }
}

TEST(MprLoader, ManyVariablesImportInLinearTime)
{
    // Each added variable once looked at all before it: 20,000 took forty seconds. The
    // import of ten times as many variables takes about ten times as long; the bound
    // leaves room for a busy machine, far below the hundredfold of the old way.
    const auto import = [](int Count) {
        QString text = QStringLiteral("[H\nVERSION=\"4.0\"\n[001\n");
        for (int i = 0; i < Count; ++i)
            text += QStringLiteral("V%1=\"%1\"\nKM=\"Nr %1\"\n").arg(i);
        text += QStringLiteral("<100 \\Werkstck\\\nLA=\"V%1\"\nBR=\"V1+V2\"\nDI=\"19\"\n").arg(Count - 1);
        QElapsedTimer watch;
        watch.start();
        auto board = MprLoadText(text);
        const qint64 elapsed = watch.nsecsElapsed();
        EXPECT_EQ(board->ParamVariables().Count(), Count);
        EXPECT_EQ(board->Panel()->DX(), Count - 1);
        EXPECT_EQ(board->Panel()->DY(), 3);
        EXPECT_EQ(board->ParamVariables().VarByName(QStringLiteral("v%1").arg(Count / 2))->Expression(),
                  QString::number(Count / 2));
        return elapsed;
    };
    // The shorter of two runs each, so that one stall does not decide.
    const qint64 small = std::min(import(2000), import(2000));
    const qint64 large = std::min(import(20000), import(20000));
    EXPECT_LT(double(large) / double(small), 30.0) << small << " ns for 2,000, " << large << " ns for 20,000";
}

// A value that is not a number, or a name the file defines nowhere, is not read as 0 (a
// panel of 0 x 0 x 0, a point at the origin): the import fails naming the item, the key
// and the text.
TEST(MprLoader, ValuesThatAreNoNumbersAreNamedNotReadAsZero)
{
    const QString head = QStringLiteral("[H\nVERSION=\"4.0\"\n[001\nL=\"800\"\nKM=\"Laenge\"\n");
    const QString board = QStringLiteral("<100 \\Werkstck\\\nLA=\"L\"\nBR=\"600\"\nDI=\"19\"\n");
    const QString contour = QStringLiteral("]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=%1\nY=0\nZ=0\n\n");
    const QString milling = QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\n");
    struct TCase {
        QString Text;
        const char *Named; // the item, the key and the text
    };
    const TCase cases[] = {
        { head + QStringLiteral("<100 \\Werkstck\\\nLA=\"Q\"\nBR=\"600\"\nDI=\"19\"\n"), "TMprItemWerkstck, LA=\"Q\"" },
        { head + QStringLiteral("<100 \\Werkstck\\\nLA=\"L\"\nBR=\"600\"\nDI=\"L*W\"\n"), "TMprItemWerkstck, DI=\"L*W\"" },
        { head + board + QStringLiteral("<102 \\BohrVert\\\nXA=\"NaN\"\nYA=\"5\"\nDU=\"5\"\n"), "TMprItemBohrVert, XA=\"NaN\"" },
        { head + board + QStringLiteral("<102 \\BohrVert\\\nXA=\"inf\"\nYA=\"5\"\nDU=\"5\"\n"), "TMprItemBohrVert, XA=\"inf\"" },
        { head + board + QStringLiteral("<102 \\BohrVert\\\nXA=\"-inf\"\nYA=\"5\"\nDU=\"5\"\n"), "TMprItemBohrVert, XA=\"-inf\"" },
        { contour.arg(QStringLiteral("foo")) + head + board + milling, "X=\"foo\"" },
        { contour.arg(QStringLiteral("@foo")) + head + board + milling, "X=\"foo\"" },
    };
    for (const TCase &c : cases) {
        const QString error = MprLoadError(c.Text);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Named))) << error.toStdString() << " / " << c.Named;
    }
    // Names the file defines, and a feed the loader passes over ("STANDARD"), still read.
    auto read = MprLoadText(head + board + QStringLiteral("<102 \\BohrVert\\\nXA=\"L/2\"\nYA=\"5\"\nDU=\"5\"\nF_=\"STANDARD\"\n"));
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->Panel()->DX(), 800);
}

// The value woodWOP evaluated beside a key (".X=") is a number: one that is not finite or
// beyond the readers' bound is refused at its line, naming the element and the key, as
// the key itself is; a text that is no number is not given (the key's text counts).
TEST(MprLoader, EvaluatedValuesThatAreNoFiniteNumbersAreRefusedAtTheirLine)
{
    const QString contour = QStringLiteral("]1\n$E0\nKP\nX=0\nY=0\nZ=0\n\n$E1\nKL\nX=90\nY=0\nZ=0\n.X=%1\n.Y=0\n\n");
    const QString milling = MprBoardHead + QStringLiteral("<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\n");
    const struct {
        const char *Value;
        const char *Refusal;
    } cases[] = {
        { "inf", "13: Kontur 1, Element 1, .X=\"inf\": keine endliche Zahl" },
        { "-inf", "13: Kontur 1, Element 1, .X=\"-inf\": keine endliche Zahl" },
        { "NaN", "13: Kontur 1, Element 1, .X=\"NaN\": keine endliche Zahl" },
        { "1e308", "13: Kontur 1, Element 1, .X=\"1e308\": Wert außerhalb von ±1e9" },
        { "1e400", "13: Kontur 1, Element 1, .X=\"1e400\": Wert außerhalb von ±1e9" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MprLoadError(contour.arg(QLatin1String(c.Value)) + milling), QString::fromUtf8(c.Refusal)) << c.Value;
    // No number: the key's own text gives the point.
    for (const char *value : { "abc", "L" }) {
        auto board = MprLoadText(contour.arg(QLatin1String(value)) + milling);
        auto *k = MprChild<TItemKontur>(*board, 0);
        ASSERT_TRUE(k) << value;
        ASSERT_EQ(k->Count(), 1) << value;
        auto *line = dynamic_cast<TItemLine *>(k->Items(0));
        ASSERT_TRUE(line) << value;
        EXPECT_DOUBLE_EQ(double(line->P1().Ref().x), 90) << value;
    }
}

// A key that reads variables in a circle, or through a chain deeper than evaluation
// follows, is refused saying so, not only as "keine Zahl".
TEST(MprLoader, VariableCyclesAndChainsTooDeepAreNamed)
{
    QString chain = QStringLiteral("[H\nVERSION=\"4.0\"\n[001\nV0=\"1\"\nKM=\"\"\n");
    for (int i = 1; i < 500; ++i)
        chain += QStringLiteral("V%1=\"V%2\"\nKM=\"\"\n").arg(i).arg(i - 1);
    EXPECT_EQ(MprLoadError(chain + QStringLiteral("<100 \\Werkstck\\\nLA=\"V499\"\nBR=\"600\"\nDI=\"19\"\n")),
        QStringLiteral("TMprItemWerkstck, LA=\"V499\": keine Zahl: Variablen tiefer als 200 Ebenen verschachtelt"));
    const QString cycle = QStringLiteral("[H\nVERSION=\"4.0\"\n[001\nA=\"B+1\"\nKM=\"\"\nB=\"C\"\nKM=\"\"\nC=\"A\"\nKM=\"\"\n"
                                         "<100 \\Werkstck\\\nLA=\"800\"\nBR=\"A\"\nDI=\"19\"\n");
    EXPECT_EQ(MprLoadError(cycle), QStringLiteral("TMprItemWerkstck, BR=\"A\": keine Zahl: Variablen lesen sich im Kreis: A -> B -> C -> A"));
}

// An arc given by its radius reaches its end only with a radius of at least half its
// chord: a radius of 0, a negative one or a shorter one is not cut as some half circle
// but refused, naming the contour, the element, the key and the value.
// Makers write their files rounded to two or three decimals: the half circle from X 100
// to X 166.666... is written "X=166.67 ... R=33.33" (half the chord 33.335) or with
// three decimals "X=166.667 ... R=33.333" (33.3335). A radius short of half the chord by
// no more than the file's rounding can make it (half a unit of the last decimal for the
// radius, 0.71 units for the two ends; at least 0.002) is that half circle; one short by
// more, or not above 0, is no arc the file can mean: that milling is left out and named
// with its contour and element, the rest of the file (a drilling) is read.
TEST(MprLoader, ArcRadiiAreHalfCirclesWithinTheFilesRounding)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    const QString file = MprBoardHead
        + QStringLiteral("]1\n$E0\nKP\nX=%1\nY=0\nZ=0\n\n$E1\nKA\nX=%2\nY=0\nZ=0\nDS=0\nR=%3\n\n"
                         "<105 \\Konturfraesen\\\nEA=\"1:0\"\nEE=\"1:1\"\n"
                         "<102 \\BohrVert\\\nXA=\"20\"\nYA=\"30\"\nTI=\"5\"\nDU=\"8\"\n!\n");
    const struct {
        const char *Start, *End, *Radius;
        double Centre; // the arc's centre X; the milling left out when 0
        const char *Refusal;
    } cases[] = {
        { "100", "160", "30", 130, nullptr }, // exact
        { "100", "166.67", "33.33", 133.335, nullptr }, // two decimals
        { "100", "166.667", "33.333", 133.3335, nullptr }, // three decimals
        { "100", "166.666", "33.332", 133.333, nullptr }, // short by 0.001, three decimals
        { "0", "90", "60", 45, nullptr }, // longer than half the chord: not a half circle
        { "100", "166.67", "33.32", 0,
            "Kontur 1, Element 1, R=\"33.32\": Radius kleiner als die halbe Sehne 33.335" },
        { "100", "166.666", "33.33", 0,
            "Kontur 1, Element 1, R=\"33.33\": Radius kleiner als die halbe Sehne 33.333" },
        { "0", "90", "10", 0,
            "Kontur 1, Element 1, R=\"10\": Radius kleiner als die halbe Sehne 45" },
        { "0", "90", "44.98", 0,
            "Kontur 1, Element 1, R=\"44.98\": Radius kleiner als die halbe Sehne 45" },
        { "0", "90", "0", 0, "Kontur 1, Element 1, R=\"0\": Radius nicht größer als 0" },
        { "0", "90", "-50", 0, "Kontur 1, Element 1, R=\"-50\": Radius nicht größer als 0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.End) + " R " + c.Radius);
        TBaseItemPtr root = MprReadText(
            file.arg(QLatin1String(c.Start), QLatin1String(c.End), QLatin1String(c.Radius)));
        QStringList notes;
        TExportOmissions leftOut;
        auto board = TMprLoader::LoadItemPlatte(*root, QString(), &notes, &leftOut);
        auto *k = MprChild<TItemKontur>(*board, 0);
        auto *d = dynamic_cast<TItemBohrung *>(board->Items(board->Count() - 1));
        ASSERT_TRUE(d);
        EXPECT_TRUE(PunktGleich(-1, d->Pos().Ref(), TVektor { 20, 30, 0 }, 1e-9));
        if (!c.Refusal) {
            ASSERT_TRUE(k);
            ASSERT_EQ(k->Count(), 1);
            auto *arc = dynamic_cast<TItemArc *>(k->Items(0));
            ASSERT_TRUE(arc);
            TVektor m, p0, p1;
            Extended r = 0, phi = 0, t0 = 0, t1 = 0;
            arc->ArcDef().GetTransferData(m, p0, p1, r, phi, t0, t1);
            EXPECT_NEAR(double(m.x), c.Centre, 1e-9);
            EXPECT_TRUE(leftOut.empty());
            EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
            continue;
        }
        EXPECT_FALSE(k);
        ASSERT_EQ(leftOut.size(), 1u);
        EXPECT_EQ(
            leftOut[0].Reason, QString::fromUtf8(c.Refusal) + QStringLiteral(": nicht übernommen"));
        const QString told = QStringLiteral("TMprItemKonturFraesen: %1: nicht übernommen")
                                 .arg(QString::fromUtf8(c.Refusal));
        EXPECT_EQ(notes, QStringList { told });
        EXPECT_TRUE(board->Comment().contains(told)) << board->Comment().join(u'\n').toStdString();
    }
}
