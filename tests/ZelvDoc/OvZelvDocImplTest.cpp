// The editable document with a test editor: picking and the active item, grouping (a
// groove from two contours), deletion cascades, editing one item, undo, NC invalidity,
// placement and macros.

#include "ZelvDoc/OvZelvDocImpl.h"

#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDocTestEnv.h"

#include <gtest/gtest.h>

namespace
{

class TTestEditor : public TEkInterfacedObject, public virtual IZelvDocEditor
{
public:
    void DocDisplayChanged(IInterface *) override { ++Display; }
    void DocEdItemChanged(IInterface *) override { ++EdItem; }
    void DocLayersChanged(IInterface *) override { }
    void DocNcInvalid(IInterface *) override { ++NcInvalid; }
    void DocPanelChanged(IInterface *) override { }
    void DocStructureChanged(IInterface *) override { ++Structure; }
    int Display = 0, EdItem = 0, NcInvalid = 0, Structure = 0;
};

class TNcClient : public TEkInterfacedObject, public virtual INotifyNcInvalid
{
public:
    void NotifyNcInvalid(IInterface *) override { ++Count; }
    int Count = 0;
};

class ZelvDocImplTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(800, 600, 19);
    }
    void TearDown() override
    {
        if (FDoc)
            FDoc->SetEditor(nullptr);
        FDoc.reset();
        ZelvDocEnvTest::TearDown();
    }
    TItemLine *Line(const TVektor &A, const TVektor &B, TItemBaseList *List = nullptr)
    {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef(A);
        l->P1().SetRef(B);
        return static_cast<TItemLine *>(FDoc->AddItem(std::move(l), List ? List : FDoc->ItemPlatte()));
    }
    TItemKontur *Contour(const TVektor &A, const TVektor &B)
    {
        auto *k = static_cast<TItemKontur *>(
            FDoc->AddItem(std::make_unique<TItemKontur>(), FDoc->ItemPlatte()));
        Line(A, B, k);
        return k;
    }
    template <class T> int CountOf() const
    {
        int n = 0;
        for (int i = 0; i < FDoc->ItemPlatte()->Count(); ++i)
            n += dynamic_cast<T *>(FDoc->ItemPlatte()->Items(i)) ? 1 : 0;
        return n;
    }

    std::shared_ptr<TZelvDoc> FDoc;
    TTestEditor FEditor;
};

} // namespace

TEST_F(ZelvDocImplTest, PickingFollowsTheActiveItemAndTheMultiplePickRules)
{
    TItemLine *a = Line({ 0, 0, 0 }, { 100, 0, 0 });
    TItemLine *b = Line({ 0, 50, 0 }, { 100, 50, 0 });
    FDoc->PickItem(a, false, false);
    EXPECT_EQ(FDoc->AktItem(), a);
    EXPECT_TRUE(a->Selected());
    FDoc->PickItem(b, false, false); // the previous active item leaves the selection
    EXPECT_EQ(FDoc->AktItem(), b);
    EXPECT_FALSE(a->Selected());
    FDoc->PickItem(a, false, true);
    EXPECT_EQ(FDoc->SelectList().Count(), 2);
    // The panel with multiple picking changes nothing; without, it clears the selection.
    FDoc->PickItem(FDoc->ItemPanel(), false, true);
    EXPECT_EQ(FDoc->SelectList().Count(), 2);
    // Multiple picking of a selected item unselects it and leaves no active item.
    FDoc->PickItem(b, false, true);
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(FDoc->AktItem(), nullptr);
    FDoc->PickItem(FDoc->ItemPanel(), false, false);
    EXPECT_EQ(FDoc->SelectList().Count(), 0);
    // The alternative pick takes the topmost group below the workpiece.
    auto *outer = static_cast<TItemGruppe *>(FDoc->AddItem(std::make_unique<TItemGruppe>(), FDoc->ItemPlatte()));
    auto *inner = static_cast<TItemGruppe *>(FDoc->AddItem(std::make_unique<TItemGruppe>(), outer));
    TItemLine *deep = Line({ 0, 0, 0 }, { 10, 0, 0 }, inner);
    FDoc->PickItem(deep, true, false);
    EXPECT_EQ(FDoc->AktItem(), outer);
}

TEST_F(ZelvDocImplTest, TwoParallelSingleLineContoursBecomeAGroove)
{
    GlbCfgSystem()->SetGroupHKNGroove(true);
    TItemKontur *a = Contour({ 100, 100, 0 }, { 500, 100, 0 });
    TItemKontur *b = Contour({ 100, 120, 0 }, { 500, 120, 0 });
    FDoc->SelectItem(a);
    FDoc->SelectItem(b);
    FDoc->Gruppieren();
    EXPECT_EQ(CountOf<TItemKontur>(), 0);
    ASSERT_EQ(CountOf<TItemNut>(), 1);
    auto *groove = dynamic_cast<TItemNut *>(FDoc->AktItem());
    ASSERT_NE(groove, nullptr);
    EXPECT_DOUBLE_EQ(groove->Width().Value(), 20);
    EXPECT_NE(groove->Correct().Value(), 0);
}

TEST_F(ZelvDocImplTest, GroupingLinesMakesAContourInPlaceOfTheFirst)
{
    TItemLine *before = Line({ 0, 0, 0 }, { 10, 0, 0 });
    TItemLine *a = Line({ 10, 0, 0 }, { 100, 0, 0 });
    TItemLine *b = Line({ 100, 0, 0 }, { 100, 50, 0 });
    FDoc->SelectItem(a);
    FDoc->SelectItem(b);
    FDoc->Gruppieren();
    auto *k = dynamic_cast<TItemKontur *>(FDoc->AktItem());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Count(), 2);
    EXPECT_EQ(a->ParentItem(), k);
    EXPECT_EQ(FDoc->ItemPlatte()->IndexOf(k), FDoc->ItemPlatte()->IndexOf(before) + 1);
    // Dissolving gives the lines back to the workpiece and drops the contour.
    FDoc->SetAktItem(k);
    ASSERT_TRUE(FDoc->CanUngroup());
    FDoc->GruppeAufloesen();
    EXPECT_EQ(a->ParentItem(), FDoc->ItemPlatte());
    EXPECT_EQ(b->ParentItem(), FDoc->ItemPlatte());
    EXPECT_EQ(k->Count(), 0); // a contour stays after dissolving, by its own rule
}

TEST_F(ZelvDocImplTest, DeletingTheLastChildTakesTheGroupButNeverTheWorkpiece)
{
    auto *group = static_cast<TItemGruppe *>(FDoc->AddItem(std::make_unique<TItemGruppe>(), FDoc->ItemPlatte()));
    TItemLine *inner = Line({ 0, 0, 0 }, { 10, 0, 0 }, group);
    const quint32 groupId = group->Id();
    FDoc->DeleteItem(inner);
    EXPECT_EQ(FindItemById(groupId), nullptr);
    TItemLine *last = Line({ 0, 0, 0 }, { 10, 0, 0 });
    FDoc->SelectItem(last);
    FDoc->DeleteSelected();
    EXPECT_EQ(FDoc->ItemPlatte()->Count(), 0);
    EXPECT_NE(FDoc->ItemPlatte(), nullptr);
    EXPECT_EQ(FDoc->AktItem(), nullptr);
}

TEST_F(ZelvDocImplTest, UndoNeedsAnEditorAndEditingAnItemHasItsOwnStep)
{
    TItemLine *a = Line({ 0, 0, 0 }, { 100, 0, 0 });
    FDoc->SelectItem(a);
    FDoc->DeleteSelected();
    EXPECT_FALSE(FDoc->UndoAvailable());
    FDoc->Undo(); // disabled without an editor: nothing
    EXPECT_EQ(FDoc->ItemPlatte()->Count(), 0);

    FDoc->SetEditor(&FEditor);
    EXPECT_GT(FEditor.Structure, 0);
    TItemLine *b = Line({ 0, 0, 0 }, { 100, 0, 0 });
    ASSERT_TRUE(FDoc->UndoAvailable());
    FDoc->SetAktItem(b);
    FDoc->EditAktItem();
    EXPECT_EQ(FDoc->EdItem(), b);
    EXPECT_FALSE(FDoc->UndoAvailable()); // while an item is under edit
    b->P1().SetRef({ 200, 0, 0 });
    FDoc->CancelEdItem();
    EXPECT_EQ(FDoc->EdItem(), nullptr);
    EXPECT_DOUBLE_EQ(b->GetRefPoint(b->P1()).x, 100);
    FDoc->Undo(); // takes back the added line
    EXPECT_EQ(FDoc->ItemPlatte()->Count(), 0);
    EXPECT_EQ(FDoc->SelectList().Count(), 0);

    // A new item lives outside the tree until it is posted.
    TItemBase *made = FDoc->CreateItem(8);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(FDoc->EdItem(), made);
    EXPECT_EQ(made->ParentItem(), nullptr);
    FDoc->PostEdItem();
    EXPECT_EQ(made->ParentItem(), FDoc->ItemPlatte());
    EXPECT_EQ(FDoc->CreateItem(-77), nullptr);
    TItemBase *dropped = FDoc->CreateItem(8);
    const quint32 droppedId = dropped->Id();
    FDoc->CancelEdItem();
    EXPECT_EQ(FindItemById(droppedId), nullptr);
}

// Another item made current while a new one is under edit ends that edit; whether it is
// cancelled (the new item freed) or posted, the item that was current is never touched
// after the edit (the sanitizer build would find a read of the freed item), and the
// chosen item becomes current and goes under edit.
TEST_F(ZelvDocImplTest, MakingAnotherItemCurrentEndsTheEditOfANewItem)
{
    ASSERT_NE(GlbCfgSystem(), nullptr);
    const bool post = GlbCfgSystem()->PostOnEdItemChange();
    for (const bool posted : { false, true }) {
        SCOPED_TRACE(posted ? "posted" : "cancelled");
        GlbCfgSystem()->SetPostOnEdItemChange(posted);
        TItemLine *other = Line({ 0, 0, 0 }, { 100, 0, 0 });
        FDoc->SetEditor(&FEditor);
        const int before = FDoc->ItemPlatte()->Count();
        TItemBase *made = FDoc->CreateItem(8);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(FDoc->AktItem(), made);
        FDoc->SetAktItem(other);
        EXPECT_EQ(FDoc->AktItem(), other);
        EXPECT_EQ(FDoc->EdItem(), other);
        EXPECT_EQ(FDoc->ItemPlatte()->Count(), before + (posted ? 1 : 0));
        FDoc->CancelEdItem();
    }
    GlbCfgSystem()->SetPostOnEdItemChange(post);
}

TEST_F(ZelvDocImplTest, NcInvalidityIsAnnouncedOnEveryModificationButOnceAFlush)
{
    TNcClient client;
    FDoc->RegisterNotify(&client);
    FDoc->Modified();
    FDoc->Modified();
    EXPECT_EQ(client.Count, 2);
    FDoc->BeginUpdate();
    FDoc->Modified();
    FDoc->PanelChanged();
    FDoc->Modified();
    EXPECT_EQ(client.Count, 2); // nothing inside the bracket
    FDoc->EndUpdate();
    EXPECT_EQ(client.Count, 3); // once for the whole bracket
    // A placement offset that differs only in Z changes nothing.
    FDoc->SetPosOffset({ 0, 0, 5 });
    EXPECT_EQ(client.Count, 3);
    FDoc->SetPosOffset({ 0, 0.002, 0 });
    EXPECT_EQ(client.Count, 4);
    FDoc->DeregisterNotify(&client);
}

TEST_F(ZelvDocImplTest, ThePlacementMovesTheDocumentOnlyWithoutAnEditor)
{
    FDoc->SetPosOffset({ 1000, 500, 0 });
    FDoc->SetPosUseIt(true);
    EXPECT_EQ(FDoc->CalcOffset(), (TVektor { 1000, 500, 0 }));
    FDoc->SetEditor(&FEditor);
    EXPECT_EQ(FDoc->CalcOffset(), NullVektor);
    FDoc->SetEditor(nullptr);
    FDoc->SetID(121);
    EXPECT_EQ(FDoc->ItemPanel()->WorkPanelID(), 121);
}

TEST_F(ZelvDocImplTest, MacroFilesResolveInTheMacroFolderAndOthersNeedConfirmation)
{
    EXPECT_THROW(FDoc->CallMacro(QStringLiteral("missing.pas"), QStringLiteral("Run")), EFileNotFound);
    const QString macros = GlbCfgPathes()->FullMacroDir();
    ASSERT_TRUE(QDir().mkpath(macros));
    const QString outside = QDir::cleanPath(QDir(macros).absoluteFilePath(QStringLiteral("../outside.pas")));
    WriteFile(outside, "PROCEDURE Run; BEGIN END;\r\n");
    WriteFile(QDir(macros).absoluteFilePath(QStringLiteral("inside.pas")), "PROCEDURE Run; BEGIN END;\r\n");
    QStringList asked;
    SetExternalPathConfirm([&](const QString &Full) {
        asked << Full;
        return false;
    });
    FDoc->CallMacro(outside, QStringLiteral("Run"));
    FDoc->CallMacro(QStringLiteral("../outside.pas"), QStringLiteral("Run"));
    // Inside the folder no consent is asked; the variables run no macro files, and the
    // caller is told so instead of nothing happening.
    EXPECT_THROW(FDoc->CallMacro(QStringLiteral("inside.pas"), QStringLiteral("Run")), EMacroFileNotRun);
    SetExternalPathConfirm(nullptr);
    EXPECT_EQ(asked, (QStringList { outside, outside }));
}

TEST_F(ZelvDocImplTest, TurningTheSelectionWithACopyKeepsTheOriginal)
{
    TItemLine *a = Line({ 10, 20, 0 }, { 100, 20, 0 });
    FDoc->SelectItem(a);
    FDoc->TurnAround(12, true);
    EXPECT_EQ(FDoc->ItemPlatte()->Count(), 2);
    EXPECT_FALSE(a->Selected());
    EXPECT_DOUBLE_EQ(a->GetRefPoint(a->P0()).x, 10);
    // Without a selection and without a copy the whole workpiece turns.
    FDoc->SelectItem(nullptr);
    FDoc->TurnAround(12, false);
    EXPECT_NE(a->GetRefPoint(a->P0()).x, 10);
    // While an item is under edit nothing turns.
    FDoc->SetAktItem(a);
    FDoc->SetEditor(&FEditor);
    FDoc->EditAktItem();
    const Extended x = a->GetRefPoint(a->P0()).x;
    FDoc->TurnAround(12, false);
    EXPECT_EQ(a->GetRefPoint(a->P0()).x, x);
    FDoc->CancelEdItem();
}

TEST_F(ZelvDocImplTest, PostingOrCloningAnItemLeavesItsEndInTheMagicPoint)
{
    TItemLine *a = Line({ 0, 0, 0 }, { 100, 40, 0 });
    FDoc->SetEditor(&FEditor);
    FDoc->SetAktItem(a);
    FDoc->EditAktItem();
    a->P1().SetRef({ 120, 50, 0 });
    FDoc->PostEdItem();
    EXPECT_DOUBLE_EQ(MagicPoint().Ref().x, 120);
    EXPECT_DOUBLE_EQ(MagicPoint().Ref().y, 50);

    FDoc->SetAktItem(a);
    FDoc->EditAktItem();
    a->P1().SetRef({ 300, 70, 0 });
    FDoc->CloneEdItem();
    ASSERT_EQ(FDoc->ItemPlatte()->Count(), 2);
    // The copy keeps the change, the edited line its old end.
    EXPECT_DOUBLE_EQ(a->GetRefPoint(a->P1()).x, 120);
    EXPECT_DOUBLE_EQ(MagicPoint().Ref().x, 300);
    EXPECT_DOUBLE_EQ(MagicPoint().Ref().y, 70);
}

TEST_F(ZelvDocImplTest, ExportedSelectionKeepsTheExpressionsOfItsVariables)
{
    FDoc->VarLocal()->Add(QStringLiteral("L"), QStringLiteral("800/2"), QStringLiteral("Länge"));
    TItemLine *a = Line({ 0, 0, 0 }, { 100, 0, 0 });
    a->P1().PosX().SetExpression(QStringLiteral("L"));
    FDoc->EvaluateAll(false);
    EXPECT_DOUBLE_EQ(a->GetRefPoint(a->P1()).x, 400);
    FDoc->SelectItem(a);
    const QString name = DataDir() + QStringLiteral("/auswahl.ldf");
    FDoc->ExportSelection(name);

    auto back = TSimpleZelvDoc::CreateInterfaced();
    QString file = name;
    ASSERT_TRUE(back->LoadFromFile(file));
    const int at = back->VarLocal()->IndexOf(QStringLiteral("L"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(back->VarLocal()->Variable(at)->Expression(), QStringLiteral("800/2"));
    ASSERT_EQ(back->ItemPlatte()->Count(), 1);
}
