// Free-form pockets through the registered post-processor (code 16) with the sample
// machine's options, compared with testdata/Generator/Golden/FreieTasche-*.spf, each read
// against the clearing rules before it was committed. OVGEN_GOLDEN_OUT=DIR writes a
// program that differs into DIR.

#include "Generator/OvNcKonturData.h"
#include "SampleRouterPost.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace
{
// Clears the pocket built by Build (outline and islands) through the registered
// post-processor with the sample options and compares the program with the golden file.
void NcPocketGolden(const QString &Name, const std::function<std::unique_ptr<TNC_KN>()> &Build)
{
    TSampleRouterPost post(10, QStringLiteral("Spiralfraeser Z2 10"));
    ASSERT_TRUE(post.Dir.isValid());
    ASSERT_TRUE(post.Copied);
    TPpValmor &mp = post.Pp;

    TRefList objects;
    std::unique_ptr<TNC_KN> k = Build();
    TNC_KN *pocket = k.get();
    objects.Append(std::move(k));
    pocket->GetTopology(nullptr);
    ASSERT_TRUE(pocket->Inside());
    pocket->InsertToolPos(std::make_unique<TToolPos>(2, 1, 0, 0, pocket, pocket->P0(), pocket->P1()));
    pocket->SetAktToolPos(pocket->FirstTool());

    mp.OpenNC();
    mp.Header(Name);
    mp.Visit(pocket);
    mp.CloseNC();
    QByteArray actual = mp.Text().join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // The program version in the header is not part of the comparison.
    const QList<QByteArray> lines = actual.split('\n');
    if (lines.size() > 1 && lines[1].startsWith("; "))
        actual.replace(lines[1], "; @FILEVERSION@\r");

    const QString goldenName = QStringLiteral(OV_TESTDATA_DIR "/Generator/Golden/") + Name + QStringLiteral(".spf");
    QFile golden(goldenName);
    const QByteArray want = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    const QString review = QProcessEnvironment::systemEnvironment().value(QStringLiteral("OVGEN_GOLDEN_OUT"));
    if (actual != want && !review.isEmpty()) {
        QFile out(QDir(review).filePath(Name + QStringLiteral(".spf")));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    const QList<QByteArray> wantLines = want.split('\n');
    const QList<QByteArray> gotLines = actual.split('\n');
    for (qsizetype i = 0; i < std::min(wantLines.size(), gotLines.size()); ++i)
        if (gotLines[i] != wantLines[i]) {
            EXPECT_EQ(gotLines[i].toStdString(), wantLines[i].toStdString()) << "line " << i + 1;
            break;
        }
    EXPECT_EQ(gotLines.size(), wantLines.size());
}
} // namespace

TEST(NcKonturPocketGolden, RectanglePocketThroughThePostProcessor)
{
    NcPocketGolden(QStringLiteral("FreieTasche-100x50"), [] {
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ 100, 75, 0 }, 8, 100, 0, 0);
        k->ZOverride = 1;
        k->Tasche = true;
        k->SetWPDataId(0);
        k->ElementId = 7;
        const TVektor c[4] = { { 50, 50, 0 }, { 150, 50, 0 }, { 150, 100, 0 }, { 50, 100, 0 } };
        for (int i = 0; i < 4; ++i) {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, c[i], c[(i + 1) % 4], 8, 8, 100, 0);
            l->SetWPDataId(0);
            k->AddElement(std::move(l));
        }
        return k;
    });
}

// Round pocket r 50 about (150, 100) with a round island r 25 that holds a round pocket
// r 12 (all concentric), tool 10: the band cleared in rings at 45 and 40 with the island
// wall at 30, the pocket in the island at 7 and 2.
TEST(NcKonturPocketGolden, IslandHoldingAPocket)
{
    NcPocketGolden(QStringLiteral("FreieTasche-Inselinsel"), [] {
        auto circle = [](Extended R, Extended Sweep) {
            auto c = std::make_unique<TNC_KN>();
            c->SetData({ 150 + R, 100, 0 }, 8, 100, 0, 0);
            auto a = std::make_unique<TK_Bogen>();
            a->Init(0, { 150, 100, 0 }, { 150 + R, 100, 0 }, 8, 8, Sweep, 100, 0);
            a->SetWPDataId(0);
            c->AddElement(std::move(a));
            c->SetWPDataId(0);
            c->CalcTopologyClosed();
            return c;
        };
        const Extended turn = 2 * std::numbers::pi_v<Extended>;
        auto k = circle(50, turn);
        k->Ref = { 110, 100, 0 };
        k->ZOverride = 1;
        k->Tasche = true;
        k->ElementId = 8;
        auto island = circle(25, -turn);
        island->SubKonturs().Append(circle(12, turn));
        k->SubKonturs().Append(std::move(island));
        return k;
    });
}
