// Drawings as contours: the contour loader on small drawings and the contour pictures
// of INI sections (sub-pictures, rotation, translation, sections that refer to
// themselves).

#include "Geometry/OvDXFFileSupport.h"

#include "Common/EkInifilesExt.h"
#include "Geometry/EkDxfColors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void DXFFileSupportExpectNear(const TVektor &A, const TVektor &B, double T = 1e-9)
{
    EXPECT_NEAR(static_cast<double>(A.x), static_cast<double>(B.x), T);
    EXPECT_NEAR(static_cast<double>(A.y), static_cast<double>(B.y), T);
    EXPECT_NEAR(static_cast<double>(A.z), static_cast<double>(B.z), T);
}

QString WriteFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Text)
{
    QFile f(Dir.filePath(Name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return f.fileName();
}

// A line from (0,0) to (10,0), then an arc on layer "Rot" (colour 1 by layer) about
// (10,5) from (10,0) to (10,10) running clockwise in the drawing: drawn with the
// extrusion (0,0,-1), as mirrored drawings store it.
const QByteArray LineAndArc = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nRot\n62\n1\n"
                              "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                              "0\nLINE\n6\nDASHDOT\n10\n0\n20\n0\n11\n10\n21\n0\n"
                              "0\nARC\n8\nRot\n10\n-10\n20\n5\n40\n5\n50\n90\n51\n270\n"
                              "210\n0\n220\n0\n230\n-1\n0\nENDSEC\n0\nEOF\n";

TEST(KonturLoader, LinesAndArcsChainIntoOneContour)
{
    QTemporaryDir dir;
    const auto k = LoadDxfKontur(WriteFile(dir, "pic.dxf", LineAndArc));
    ASSERT_NE(k, nullptr);
    const TElement *first = k->Head();
    ASSERT_NE(first, nullptr);
    const TElement *second = first->NextElement();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->NextElement(), nullptr);
    const auto *arc = dynamic_cast<const TBogen *>(second);
    ASSERT_NE(arc, nullptr);
    DXFFileSupportExpectNear(arc->PM(), { 10, 5, 0 });
    DXFFileSupportExpectNear(arc->P0(), { 10, 0, 0 });
    DXFFileSupportExpectNear(arc->P1(), { 10, 10, 0 });
    DXFFileSupportExpectNear(first->P1(), arc->P0());
    EXPECT_EQ(arc->Color(), DxfColorToScreen(1));
    EXPECT_EQ(first->Color(), DxfColorToScreen(7));
    EXPECT_EQ(first->PenStyle(), psDashDot);
}

TEST(KonturLoader, NothingToHoldGivesNull)
{
    QTemporaryDir dir;
    EXPECT_EQ(LoadDxfKontur(WriteFile(dir, "text.dxf",
                  "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nx\n0\nPOINT\n0\nENDSEC\n0\nEOF\n")),
        nullptr);
    EXPECT_EQ(LoadDxfKontur(dir.filePath("missing.dxf")), nullptr);
    TKonturLoader loader;
    TDxfLine line;
    EXPECT_THROW(loader.VisitDxfLine(&line), EAssertionFailed);
}

TEST(KonturPictures, SubPicturesRotationAndTranslation)
{
    QTemporaryDir dir;
    WriteFile(dir, "a.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n");
    WriteFile(dir, "b.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n10\n20\n0\n40\n2\n0\nENDSEC\n0\nEOF\n");
    TMemIniFile ini(dir.filePath("pics.ini"));
    ini.SetStrings({ "[Maschine]", "Count=2", "1=Tisch", "2=Sauger", "ImageTransX=100", "[Tisch]",
        "Image=a.dxf", "ImageRot=90", "[Sauger]", "Image=b.dxf", "ImageRot=0.5", "[Leer]",
        "[Schleife]", "Count=1", "1=Mitte", "[Mitte]", "Count=1", "1=schleife" });

    const auto k = LoadIniKontur(ini, "Maschine", dir.path());
    ASSERT_NE(k, nullptr);
    const TElement *line = k->Head();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->NextElement(), nullptr);
    // The line turned a quarter about the origin, then the whole moved by 100 in X.
    DXFFileSupportExpectNear(line->P0(), { 100, 0, 0 });
    DXFFileSupportExpectNear(line->P1(), { 100, 10, 0 });
    const auto *circle = dynamic_cast<const TKreis *>(line->NextElement());
    ASSERT_NE(circle, nullptr);
    // Half a degree is below the contour's Eps: the circle is not turned.
    DXFFileSupportExpectNear(circle->PM(), { 110, 0, 0 });

    EXPECT_EQ(LoadIniKontur(ini, "Leer", dir.path()), nullptr);
    try {
        LoadIniKontur(ini, "Schleife", dir.path());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains("Schleife")) << e.Message().toStdString();
    }
}

} // namespace
