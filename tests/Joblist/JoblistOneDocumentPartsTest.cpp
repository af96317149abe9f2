// Many parts of a job list naming one document: each part machines a document of its own,
// the program of that document loaded by itself and given the part's sizes and turns;
// changing one part after loading changes no other.

#include "GeneratorTestMachine.h"

#include "Generator/OvNcGenerator.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistFiler.h"
#include "JoblistTestEnv.h"
#include "ZelvDoc/OvPartPlacement.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <gtest/gtest.h>

namespace
{
// Records where each machining lies (the recording machine names only its item). Its
// drill is its own: no tool loader another test installed replaces it.
class TPlacingMachine : public TRecordingMachine
{
public:
    bool HasOwnConfig() const override { return true; }
    void VisitNC_Obj(TNC_Obj *Obj) override
    {
        AddNcLine(QStringLiteral("T%1 %2 %3 %4 bis %5 %6 %7")
                      .arg(Obj->Tool())
                      .arg(NC_Real(Obj->Min.x), NC_Real(Obj->Min.y), NC_Real(Obj->Min.z), NC_Real(Obj->Max.x),
                          NC_Real(Obj->Max.y), NC_Real(Obj->Max.z)));
    }
};

class JoblistOneDocumentPartsTest : public JoblistEnvTest
{
protected:
    // A board of 600 x 400 x 19 with two drillings of 8 mm: one from the zero corner, one
    // from the far end in X, so that sizes and turns move them.
    QString DrilledBoard()
    {
        std::shared_ptr<TZelvDoc> doc = TZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(600, 400, 19);
        for (const bool far : { false, true }) {
            auto drilling = std::make_unique<TItemBohrung>();
            drilling->Pos().SetRef({ 50, 80, 0 });
            if (far)
                drilling->Pos().PosX().SetPosRef(2, QString(), 40);
            drilling->Diameter().SetValue(8);
            drilling->Depth().SetValue(10);
            doc->ItemPlatte()->AddElement(std::move(drilling));
        }
        const QString file = QDir(DocDir()).filePath(QStringLiteral("Bohrbild.ldf"));
        EXPECT_TRUE(doc->SaveToFile(file));
        return file;
    }

    // The program a machine with a vertical drill of 8 mm generates for the document: where
    // it drills.
    QString Program(const std::shared_ptr<IZelvDoc> &Doc)
    {
        TGenerationRec rec({ Doc->ItemPlatte() }, false, GenTestDrillingMachine<TPlacingMachine>(Path("nc")));
        rec.Generate();
        EXPECT_EQ(rec.Failure(), QString());
        const QString program = rec.NcCode().join(u'\n');
        EXPECT_TRUE(program.startsWith(QStringLiteral("T1 "))) << program.toStdString();
        return program;
    }
};

// The parts of edge 1, all naming one drilled board: the part on the edge itself, then a part
// as the file has it, one with sizes of its own, one turned, and, last, one as the file
// has it again (the part that takes the document read itself).
enum TPartKind { pkOnEdge = 1, pkPlain, pkSized, pkTurned, pkLast, pkCount = pkLast };

TEST_F(JoblistOneDocumentPartsTest, EveryPartMachinesItsOwnDocumentAndAChangeStaysInItsPart)
{
    const QString doc = DrilledBoard();
    const QByteArray name = doc.toUtf8();
    const QByteArray head = "1," + QByteArray::number(pkCount) + ",";
    QByteArray list = head + "0,0,0,1\r\n";
    const auto part = [&](int K, const QByteArray &Rest) {
        list += head + QByteArray::number(K) + ",\"" + name + "\"," + Rest + "\r\n";
    };
    part(pkOnEdge, ",,,,,,");
    part(pkPlain, ",,,,,,\"Teil 2\"");
    part(pkSized, "500,300,19,0,0,0,");
    part(pkTurned, ",,,,,,,P000000;3");
    part(pkLast, ",,,,,,");
    const QString listFile = Path("parts.ovj");
    WriteFile(listFile, list);
    TJoblistFiler().LoadFromFile(Joblist(), listFile);
    const std::shared_ptr<IEdge> edge = Joblist().GetEdge(1);
    ASSERT_EQ(edge->PartCount(), int(pkCount));

    // What each part is expected to machine: the document loaded anew, given the part's
    // values as the operator would give them.
    const auto fresh = [&] { return Joblist().LoadDocument(doc); };
    const std::shared_ptr<IZelvDoc> plain = fresh();
    const std::shared_ptr<IZelvDoc> sized = fresh();
    sized->ItemPanel()->Dim().SetAsVektor(TVektor { 500, 300, 19 });
    sized->ItemPanel()->Ofs().SetAsVektor(TVektor { 0, 0, 0 });
    const std::shared_ptr<IZelvDoc> turned = fresh();
    TPartPlacement turn;
    turn.Turns = { 3 };
    ApplyPartPlacement(*turned, turn);
    const QString plainProgram = Program(plain);
    const QString sizedProgram = Program(sized);
    const QString turnedProgram = Program(turned);
    ASSERT_NE(sizedProgram, plainProgram);
    ASSERT_NE(turnedProgram, plainProgram);
    const std::pair<TPartKind, QString> expected[] = { { pkPlain, plainProgram }, { pkSized, sizedProgram },
        { pkTurned, turnedProgram }, { pkLast, plainProgram } };
    const auto expectPrograms = [&](int Except) {
        for (const auto &[k, program] : expected)
            if (k != Except) {
                EXPECT_EQ(Program(edge->GetPart(k)), program) << "part " << k;
            }
    };
    {
        SCOPED_TRACE("as loaded");
        expectPrograms(0);
    }

    // One part turned and resized, another's comment set: every other part machines
    // what it did.
    const std::shared_ptr<IZelvDoc> changed = edge->GetPart(pkPlain);
    ApplyPartPlacement(*changed, turn);
    changed->ItemPanel()->Dim().SetAsVektor(TVektor { 450, 250, 19 });
    edge->GetPart(pkLast)->ItemPlatte()->SetShortComment(QStringLiteral("geändert"));
    EXPECT_NE(Program(changed), plainProgram);
    {
        SCOPED_TRACE("one changed");
        expectPrograms(pkPlain);
    }
    EXPECT_EQ(edge->GetPart(pkSized)->ItemPlatte()->ShortComment(), QString());
    EXPECT_EQ(edge->GetPart(pkOnEdge)->ItemPlatte()->ShortComment(), QString());
    EXPECT_DOUBLE_EQ(edge->GetPart(pkLast)->ItemPanel()->DX(), plain->ItemPanel()->DX());
    EXPECT_DOUBLE_EQ(edge->GetPart(pkOnEdge)->ItemPanel()->DX(), plain->ItemPanel()->DX());
    EXPECT_DOUBLE_EQ(edge->GetPart(pkOnEdge)->ItemPanel()->DY(), plain->ItemPanel()->DY());
}
} // namespace

namespace
{
// A list that gives a part the comment its document has changes nothing in that part's
// document: it is not recalculated nor marked changed (no save is asked for it). A part
// given a comment of its own takes it.
TEST_F(JoblistOneDocumentPartsTest, ACommentTheDocumentHasLeavesThePartUnchanged)
{
    const QString doc = DrilledBoard();
    const QByteArray name = doc.toUtf8();
    const QString listFile = Path("comments.ovj");
    WriteFile(listFile,
        "1,3,0,0,0,1\r\n1,3,1,\"" + name + "\",,,,,,,\r\n1,3,2,\"" + name + "\",,,,,,,\"Tür links\"\r\n1,3,3,\""
            + name + "\",,,,,,,\r\n");
    TJoblistFiler().LoadFromFile(Joblist(), listFile);
    const std::shared_ptr<IEdge> edge = Joblist().GetEdge(1);
    ASSERT_EQ(edge->PartCount(), 3);
    const std::shared_ptr<IZelvDoc> fresh = Joblist().LoadDocument(doc);
    const auto modified = [&](int K) {
        const auto *doc = dynamic_cast<const IEditableZelvDoc *>(edge->GetPart(K).get());
        return doc && doc->IsModified();
    };
    ASSERT_TRUE(dynamic_cast<const IEditableZelvDoc *>(edge->GetPart(1).get()));
    for (const int k : { 1, 3 }) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(modified(k));
        EXPECT_EQ(edge->GetPart(k)->ItemPlatte()->Comment(), fresh->ItemPlatte()->Comment());
    }
    EXPECT_EQ(edge->GetPart(2)->ItemPlatte()->ShortComment(), QStringLiteral("Tür links"));
    EXPECT_TRUE(modified(2));
}
} // namespace
