// The simple workpiece document: its clients' notifications, loading a document that is
// evaluated against the global variables file and saving it back, the system variables
// that drive the panel, one evaluation per batch of changes, snapshot undo, and the
// file operations' failures.

#include "Common/EkCodePage.h"
#include "Common/OvBaseObjects.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemSizeCheck.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

namespace
{

// Counts what a document tells its clients.
class TClient : public virtual INotifyDisplayChanged,
                public virtual INotifyCalcScale,
                public virtual INotifyAktFileName
{
public:
    void NotifyDisplayChanged(IInterface *) override { ++Display; }
    void NotifyCalcScale(IInterface *) override { ++Scale; }
    void AktFileNameChanged(IInterface *, const QString &AFileName) override
    {
        Names.append(AFileName);
    }
    int Display = 0;
    int Scale = 0;
    QStringList Names;
};

// A display list that counts how often the whole workpiece is drawn.
class TCountingDispList : public TEkInterfacedObject, public virtual IDispList
{
public:
    void DrawItem(TItemBase *Item) override
    {
        if (dynamic_cast<TItemPlatte *>(Item))
            ++Redraws;
    }
    void Clear() override { }
    void DeleteItem(TItemBase *) override { }
    void NotifyItem(TItemBase *) override { }
    void SelectItem(TItemBase *) override { }
    int Redraws = 0;
};

// Counts the evaluations of one expression text through the document.
class TCountingDoc : public TSimpleZelvDoc
{
public:
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value) override
    {
        if (Expression == Watched)
            ++Evaluations;
        TSimpleZelvDoc::Evaluate(Sender, Expression, Value);
    }
    QString Watched;
    int Evaluations = 0;
};

// A workpiece with a panel, local variables and one group placed by an expression.
std::unique_ptr<TItemPlatte> MakeBoard(const QStringList &Params, const QString &PosX)
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(800, 600, 19);
    board->SetParams(Params);
    auto group = std::make_unique<TItemGruppe>();
    group->Position().PosX().SetExpression(PosX);
    board->AddElement(std::move(group));
    return board;
}

void WriteLdf(const QString &FileName, const TItemBase &Item)
{
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(FileName);
    s.WriteItem(&Item);
    s.CloseFile();
}

double GroupX(const TSimpleZelvDoc &Doc)
{
    auto *group = dynamic_cast<TItemGruppe *>(Doc.ItemPlatte()->Items(0));
    return group ? group->Position().PosX().Value() : -1;
}

class SimpleZelvDocTest : public ZelvDocEnvTest
{
};

} // namespace

TEST_F(SimpleZelvDocTest, ClientsAreToldOnceWhenTheBracketCloses)
{
    TSimpleZelvDoc doc;
    TClient client;
    doc.RegisterNotify(&client);
    doc.DisplayChanged();
    EXPECT_EQ(client.Display, 1);

    doc.BeginUpdate();
    doc.BeginUpdate();
    doc.DisplayChanged();
    doc.DisplayChanged();
    doc.PanelChanged();
    doc.EndUpdate(); // 2 -> 1 runs nothing
    EXPECT_EQ(client.Display, 1);
    EXPECT_EQ(client.Scale, 0);
    doc.EndUpdate(); // 1 -> 0 runs every pending step once
    EXPECT_EQ(client.Display, 2);
    EXPECT_EQ(client.Scale, 1);

    // Scale recomputation can be switched off; enabling it more often than disabling it
    // is a broken contract.
    doc.DisableCalcScale();
    doc.PanelChanged();
    EXPECT_EQ(client.Scale, 1);
    doc.EnableCalcScale();
    EXPECT_THROW(doc.EnableCalcScale(), EAssertionFailed);

    doc.SetAktFileName(QStringLiteral("/x/a.ldf"));
    doc.SetAktFileName(QStringLiteral("/x/a.ldf"));
    EXPECT_EQ(client.Names, QStringList { QStringLiteral("/x/a.ldf") });
    // Names stored in the workpiece resolve against the document's folder.
    EXPECT_EQ(doc.ItemPlatte()->DefaultPath(), QStringLiteral("/x"));
    doc.DeregisterNotify(&client);
}

TEST_F(SimpleZelvDocTest, RedrawWhileDrawingIsDisabledWaitsForTheLastEnable)
{
    TSimpleZelvDoc doc;
    auto disp = std::make_shared<TCountingDispList>();
    doc.SetDispList(disp);
    EXPECT_EQ(disp->Redraws, 1);
    doc.DisableDrawing();
    doc.DisableDrawing();
    doc.RedrawPlatte();
    doc.EnableDrawing();
    EXPECT_EQ(disp->Redraws, 1);
    doc.EnableDrawing();
    EXPECT_EQ(disp->Redraws, 2);
}

TEST_F(SimpleZelvDocTest, LoadEvaluateWithGlobalsAndSaveRoundTrip)
{
    StartConfiguration();
    WriteFile(GlobalsFile(), "W=90\r\n");
    const auto board = MakeBoard({ QStringLiteral("L=W+10") }, QStringLiteral("L*2"));
    WriteLdf(DataDir() + "/part.ldf", *board);

    TSimpleZelvDoc doc;
    // A relative name, written with the separators of stored names, is read from the
    // document folder.
    QString name = QStringLiteral("part.ldf");
    ASSERT_TRUE(doc.LoadFromFile(name));
    EXPECT_EQ(doc.AktFileName(), DataDir() + "/part.ldf");
    EXPECT_EQ(doc.ItemPlatte()->DefaultPath(), DataDir());
    EXPECT_DOUBLE_EQ(GroupX(doc), 200.0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("DX")).toDouble(), 800.0);

    doc.SetVarExpression(QStringLiteral("L"), QStringLiteral("W+20"));
    EXPECT_DOUBLE_EQ(GroupX(doc), 220.0);
    EXPECT_TRUE(doc.IsModified());

    // A folder that does not exist: an error naming the file, the document unchanged.
    EXPECT_THROW(doc.SaveToFile(QStringLiteral("sub\\copy.ldf")), Exception);
    EXPECT_TRUE(doc.IsModified());
    QDir().mkpath(DataDir() + "/sub");
    ASSERT_TRUE(doc.SaveToFile(QStringLiteral("sub\\copy.ldf")));
    EXPECT_EQ(doc.AktFileName(), DataDir() + "/sub/copy.ldf");
    EXPECT_FALSE(doc.IsModified());

    TSimpleZelvDoc again;
    QString copy = DataDir() + "/sub/copy.ldf";
    ASSERT_TRUE(again.LoadFromFile(copy));
    EXPECT_EQ(again.VarExpression(QStringLiteral("L")), QStringLiteral("W+20"));
    EXPECT_DOUBLE_EQ(GroupX(again), 220.0);
    EXPECT_DOUBLE_EQ(again.ItemPanel()->DX(), 800.0);
}

TEST_F(SimpleZelvDocTest, GlobalVariablesDriveThePanel)
{
    StartConfiguration();
    WriteFile(GlobalsFile(), "DX=1200\r\n");
    TSimpleZelvDoc doc;
    TItemPanel *panel = doc.ItemPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Dim().X().Expression(), QStringLiteral("DX"));
    EXPECT_DOUBLE_EQ(panel->DX(), 1200.0);
    // The global name is not shadowed by a system variable; the others are there.
    EXPECT_LT(doc.VarDefault().IndexOf(QStringLiteral("DX")), 0);
    EXPECT_GE(doc.VarDefault().IndexOf(QStringLiteral("DY")), 0);
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("_SystemTextPrecision")).toDouble(), 8.0);

    // Changing the global variable resizes the panel and writes the global file.
    doc.VarGlobal().VarByName(QStringLiteral("DX"))->SetExpression(QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DX(), 1500.0);
    EXPECT_TRUE(ReadFile(GlobalsFile()).contains("1500"));
}

TEST_F(SimpleZelvDocTest, SystemVariablesFollowThePanelWithoutGlobals)
{
    TSimpleZelvDoc doc;
    doc.ItemPlatte()->SetSize(700, 500, 16);
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("DX")).toDouble(), 700.0);
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("DZ")).toDouble(), 16.0);
    EXPECT_EQ(doc.ItemPanel()->Dim().X().Expression(), QString());
}

// A file another program changed since the document read it is not overwritten (the
// other change would be lost), and the user is told once; a read-only document (a
// preview, a nested sheet) never writes it and tells nothing.
TEST_F(SimpleZelvDocTest, GlobalFileChangedByAnotherProgramIsNotOverwritten)
{
    QStringList told;
    SetZelvDocNotice([&told](const QString &Text) { told << Text; });
    struct TNoNotice {
        ~TNoNotice() { SetZelvDocNotice({}); }
    } noNotice;
    StartConfiguration();
    WriteFile(GlobalsFile(), "G=1\r\n");
    TSimpleZelvDoc doc;
    doc.VarGlobal().VarByName(QStringLiteral("G"))->SetExpression(QStringLiteral("2"));
    EXPECT_TRUE(ReadFile(GlobalsFile()).contains("G"));
    EXPECT_TRUE(ReadFile(GlobalsFile()).contains("2"));

    // Another instance writes the file; this document's next change must not erase it.
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    WriteFile(GlobalsFile(), "G=1\r\nOTHER=5\r\n");
    doc.VarGlobal().VarByName(QStringLiteral("G"))->SetExpression(QStringLiteral("3"));
    EXPECT_EQ(ReadFile(GlobalsFile()), QByteArray("G=1\r\nOTHER=5\r\n"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Die globalen Variablen werden nicht gespeichert (%1)")
                                       .arg(QDir::toNativeSeparators(GlobalsFile()))))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("geändert, seit dieses Werkstück sie gelesen hat"))) << told[0].toStdString();
    // Told once, not at every change.
    doc.VarGlobal().VarByName(QStringLiteral("G"))->SetExpression(QStringLiteral("4"));
    EXPECT_EQ(told.size(), 1);

    TSimpleZelvDoc reader;
    reader.SetGlobalReadOnly(true);
    reader.VarGlobal().VarByName(QStringLiteral("G"))->SetExpression(QStringLiteral("7"));
    EXPECT_FALSE(ReadFile(GlobalsFile()).contains("7"));
    EXPECT_EQ(told.size(), 1);
}

// A fresh installation has no global variables file: the first global variable the user
// defines makes it, and a document made later (the program started again) has it. The
// functions take the same road. Where the file cannot be made, the user is told where.
TEST_F(SimpleZelvDocTest, AGlobalDefinedOnAFreshInstallationIsKept)
{
    QStringList told;
    SetZelvDocNotice([&told](const QString &Text) { told << Text; });
    struct TNoNotice {
        ~TNoNotice() { SetZelvDocNotice({}); }
    } noNotice;
    StartConfiguration();
    ASSERT_FALSE(QFileInfo::exists(GlobalsFile()));
    {
        TSimpleZelvDoc doc;
        doc.VarGlobal().Add(QStringLiteral("GX"), QStringLiteral("360"), QString());
        doc.Variables().SetFunctions({ QStringLiteral("FUNCTION Halb(A: Float): Float; BEGIN result := A/2 END;") });
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(ReadFile(GlobalsFile()).contains("GX")) << ReadFile(GlobalsFile()).toStdString();
    EXPECT_TRUE(ReadFile(Path("A/Conf/globals.Func.pas")).contains("Halb"));
    GlobalConfigFinalize();
    StartConfiguration();
    TSimpleZelvDoc again;
    ASSERT_NE(again.VarGlobal().VarByName(QStringLiteral("GX")), nullptr);
    EXPECT_DOUBLE_EQ(again.VarValue(QStringLiteral("GX")).toDouble(), 360.0);
    QVariant half;
    again.Evaluate(nullptr, QStringLiteral("Halb(GX)"), half);
    EXPECT_DOUBLE_EQ(half.toDouble(), 180.0);

    // Where the file should lie a file stands in for its folder: it cannot be made (also
    // not by root), and the user reads which file.
    GlobalConfigFinalize();
    WriteFile(Path("A/bin/Prog.ini"), "[System]\r\nGlobals=Teil/globals.glb\r\nFunctions=globals.Func.pas\r\n");
    WriteFile(Path("A/Conf/Teil"), "");
    GlobalConfigInitialize(Path("A/bin/Prog"));
    TSimpleZelvDoc blocked;
    blocked.VarGlobal().Add(QStringLiteral("GY"), QStringLiteral("1"), QString());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Die globalen Variablen werden nicht gespeichert (%1)")
                                       .arg(QDir::toNativeSeparators(Path("A/Conf/Teil/globals.glb")))))
        << told[0].toStdString();
}

// A new document on an installation whose settings give no panel size starts with a
// board its own size fields take, not one of 0 x 0 x 0.
TEST_F(SimpleZelvDocTest, ANewDocumentStartsWithABoardItsFieldsTake)
{
    StartConfiguration();
    TSimpleZelvDoc doc;
    ASSERT_NE(doc.ItemPanel(), nullptr);
    EXPECT_DOUBLE_EQ(double(doc.ItemPanel()->DX()), 800.0);
    EXPECT_DOUBLE_EQ(double(doc.ItemPanel()->DY()), 600.0);
    EXPECT_DOUBLE_EQ(double(doc.ItemPanel()->DZ()), 19.0);
    EXPECT_EQ(ItemSizeRefusal(*doc.ItemPanel()), QString());
}

TEST_F(SimpleZelvDocTest, ManyChangesInOneBracketEvaluateOnce)
{
    TCountingDoc doc;
    doc.SetItemPlatte(
        MakeBoard({ QStringLiteral("A=1"), QStringLiteral("B=2") }, QStringLiteral("A*2")));
    doc.Watched = QStringLiteral("A*2");
    auto disp = std::make_shared<TCountingDispList>();
    doc.SetDispList(disp);
    doc.EvaluateAll(false);
    doc.Evaluations = 0;
    disp->Redraws = 0;

    doc.BeginUpdate();
    doc.SetVarValue(QStringLiteral("A"), 5);
    doc.SetVarValue(QStringLiteral("A"), 6);
    doc.SetVarValue(QStringLiteral("B"), 7);
    doc.SetVarValue(QStringLiteral("NEW"), 8); // no list holds it: the workpiece's list
    doc.ItemPlatte()->SetSize(900, 600, 19);
    EXPECT_EQ(doc.Evaluations, 0);
    doc.EndUpdate();
    EXPECT_EQ(doc.Evaluations, 1);
    EXPECT_EQ(disp->Redraws, 1);
    EXPECT_DOUBLE_EQ(GroupX(doc), 12.0);
    EXPECT_GE(doc.VarLocal()->IndexOf(QStringLiteral("NEW")), 0);
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("DX")).toDouble(), 900.0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SimpleZelvDocTest, UndoRestoresSnapshotsOfTheWorkpiece)
{
    TSimpleZelvDoc doc;
    doc.SetUndoEnabled(true);
    doc.AddItem(std::make_unique<TItemGruppe>());
    doc.AddItem(std::make_unique<TItemDIN>());
    ASSERT_EQ(doc.ItemPlatte()->Count(), 2);
    ASSERT_TRUE(doc.UndoAvailable());

    doc.Undo();
    EXPECT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_TRUE(doc.RedoAvailable());
    doc.Undo();
    EXPECT_EQ(doc.ItemPlatte()->Count(), 0);
    EXPECT_FALSE(doc.UndoAvailable());
    doc.Redo();
    doc.Redo();
    ASSERT_EQ(doc.ItemPlatte()->Count(), 2);
    EXPECT_NE(dynamic_cast<TItemDIN *>(doc.ItemPlatte()->Items(1)), nullptr);
    // The restored workpiece still evaluates through the document.
    doc.SetVarExpression(QStringLiteral("Q"), QStringLiteral("4*4"));
    EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("Q")).toDouble(), 16.0);

    // Nested steps make one position.
    doc.UndoStart();
    doc.AddItem(std::make_unique<TItemGruppe>());
    doc.AddItem(std::make_unique<TItemGruppe>());
    doc.UndoEnd();
    doc.Undo();
    EXPECT_EQ(doc.ItemPlatte()->Count(), 2);
}

TEST_F(SimpleZelvDocTest, SavingToAnUnknownTypeRaisesAndChangesNothing)
{
    TSimpleZelvDoc doc;
    const QString name = Path("out.xyz");
    try {
        doc.SaveToFile(name);
        FAIL() << "no error";
    } catch (const EUnknownFileType &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("unbekannter Dateityp"));
    }
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(doc.AktFileName(), QString());
    doc.SetCanWrite(false);
    EXPECT_FALSE(doc.SaveToFile(Path("out.ldf")));
    EXPECT_FALSE(QFileInfo::exists(Path("out.ldf")));
}

// The file is read before the document is cleared: a missing one leaves the document
// as it was.
TEST_F(SimpleZelvDocTest, LoadingAMissingFileKeepsTheDocument)
{
    TSimpleZelvDoc doc;
    doc.AddItem(std::make_unique<TItemGruppe>());
    doc.ClearModified();
    QString name = Path("missing.ldf");
    EXPECT_FALSE(doc.LoadFromFile(name));
    EXPECT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_NE(doc.ItemPanel(), nullptr);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SimpleZelvDocTest, DroppedFilesOfUnknownTypeAreSkipped)
{
    WriteLdf(Path("one.ldf"), *MakeBoard({ QStringLiteral("P=1") }, QStringLiteral("P")));
    WriteFile(Path("two.txt"), "text");
    WriteFile(Path("three.zlv"), "G0 X0 Y0\r\n");
    TSimpleZelvDoc doc;
    doc.DropFiles({ Path("one.ldf"), Path("two.txt"), Path("three.zlv") });
    ASSERT_EQ(doc.ItemPlatte()->Count(), 2);
    EXPECT_NE(dynamic_cast<TItemGruppe *>(doc.ItemPlatte()->Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TItemDIN *>(doc.ItemPlatte()->Items(1)), nullptr);
    // The inserted workpiece's variables joined the document's.
    EXPECT_GE(doc.VarLocal()->IndexOf(QStringLiteral("P")), 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SimpleZelvDocTest, InsertingGroupedPutsTheContentIntoOneGroup)
{
    WriteLdf(Path("part.ldf"),
        *MakeBoard({ QStringLiteral("P=3"), QStringLiteral("Q=4") }, QStringLiteral("P")));
    TSimpleZelvDoc doc;
    doc.AddParams(QStringList { QStringLiteral("P=9") });
    QString name = Path("part.ldf");
    TItemGruppe *group = doc.InsertFromFileGrouped(name);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_EQ(group->Count(), 1);
    EXPECT_GE(group->ParamVariables().IndexOf(QStringLiteral("Q")), 0);
    EXPECT_EQ(name, Path("part.ldf"));
}

TEST_F(SimpleZelvDocTest, InsertingAFileThatRefersToTheDocumentIsRefused)
{
    const QString own = Path("own.ldf");
    TItemPlatte other;
    auto ext = std::make_unique<TItemExternalGroup>();
    ext->SetFileName(own);
    other.AddElement(std::move(ext));
    WriteLdf(Path("other.ldf"), other);

    TSimpleZelvDoc doc;
    doc.SetUndoEnabled(true);
    ASSERT_TRUE(doc.SaveToFile(own));
    QString name = Path("other.ldf");
    EXPECT_THROW(doc.InsertFromFile(name, false), EExternalFile);
    EXPECT_EQ(doc.ItemPlatte()->Count(), 0);
    EXPECT_FALSE(doc.UndoAvailable());
}

TEST_F(SimpleZelvDocTest, GlobalFunctionsAreCalledAndABrokenFileIsNamed)
{
    StartConfiguration();
    const QString funcs = Path("A/Conf/globals.Func.pas");
    WriteFile(funcs, "FUNCTION Area(W, H: Float): Float; BEGIN result := W*H END;\r\n");
    {
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(MakeBoard({}, QStringLiteral("Area(2, 3)")));
        doc.EvaluateAll(false);
        EXPECT_DOUBLE_EQ(GroupX(doc), 6.0);
    }
    WriteFile(funcs, "FUNCTION Area(W, H: Float): Float; BEGIN result := W* END;\r\n");
    try {
        TSimpleZelvDoc doc;
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(funcs + QStringLiteral(": ")))
            << e.Message().toStdString();
    }
}

TEST_F(SimpleZelvDocTest, GroupedInsertionAsExternalGroupRefersToTheFile)
{
    StartConfiguration();
    GlbCfgSystem()->SetInsertExternalGroup(true);
    WriteLdf(DataDir() + "/Group/part.ldf", *MakeBoard({}, QStringLiteral("5")));
    TSimpleZelvDoc doc;
    // A relative name is taken from the groups folder.
    QString name = QStringLiteral("part.ldf");
    TItemGruppe *group = doc.InsertFromFileGrouped(name);
    auto *ext = dynamic_cast<TItemExternalGroup *>(group);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(name, DataDir() + "/Group/part.ldf");
    EXPECT_EQ(ext->FullFileName(), name);
    EXPECT_EQ(ext->Count(), 1);
    EXPECT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_TRUE(doc.IsModified());
}

namespace
{

// An export format that does not hold the whole document (as DXF).
class TPartialExporter : public TCustomFileFilter, public virtual IExporter
{
public:
    QString GetDescription() const override { return QStringLiteral("Partial"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("prt")); }
    bool MatchesExt(const QString &Ext) const override { return Ext == QStringLiteral("prt"); }
    bool Export(QString &AFileName, TItemBase *) override
    {
        QFile f(AFileName);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }
    bool IsDocumentFormat() const override { return false; }
};

} // namespace

TEST_F(SimpleZelvDocTest, ExportToAPartialFormatKeepsTheNameAndTheModifiedFlag)
{
    auto partial = std::make_shared<TPartialExporter>();
    FileFilterList().Add(partial);
    TSimpleZelvDoc doc;
    ASSERT_TRUE(doc.SaveToFile(Path("doc.ldf")));
    doc.AddItem(std::make_unique<TItemGruppe>());
    ASSERT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.SaveToFile(Path("doc.prt")));
    FileFilterList().Remove(partial.get());
    EXPECT_TRUE(QFileInfo::exists(Path("doc.prt")));
    EXPECT_EQ(doc.AktFileName(), Path("doc.ldf"));
    EXPECT_TRUE(doc.IsModified());
}

// A document opened from a file whose extension is in capitals (as files copied from
// other installations often are) is saved back into that same file: no second file with
// a lower-case extension appears beside it, and the file opened holds the change.
TEST_F(SimpleZelvDocTest, SavingKeepsTheFilesOwnNameAndExtensionCase)
{
    StartConfiguration();
    const auto board = MakeBoard({ QStringLiteral("L=10") }, QStringLiteral("L*2"));
    for (const char *file : { "PART1.LDF", "Part2.Ldf" }) {
        SCOPED_TRACE(file);
        const QString own = DataDir() + QLatin1Char('/') + QString::fromLatin1(file);
        WriteLdf(own, *board);
        TSimpleZelvDoc doc;
        QString name = own;
        ASSERT_TRUE(doc.LoadFromFile(name));
        doc.SetVarExpression(QStringLiteral("L"), QStringLiteral("35"));
        ASSERT_TRUE(doc.SaveToFile(doc.AktFileName()));
        EXPECT_EQ(doc.AktFileName(), own);
        EXPECT_FALSE(doc.IsModified());
        const QString lower = QFileInfo(own).completeBaseName() + QStringLiteral(".ldf");
        EXPECT_FALSE(QFileInfo::exists(DataDir() + QLatin1Char('/') + lower));

        TSimpleZelvDoc again;
        QString reread = own;
        ASSERT_TRUE(again.LoadFromFile(reread));
        EXPECT_EQ(again.VarExpression(QStringLiteral("L")), QStringLiteral("35"));
        EXPECT_DOUBLE_EQ(GroupX(again), 70.0);
    }
}

TEST_F(SimpleZelvDocTest, LayersAndTheBusyIndicator)
{
    TSimpleZelvDoc doc;
    doc.AddLayer(QStringLiteral("Bohren"));
    ASSERT_EQ(doc.Layers()->size(), 2);
    EXPECT_EQ(doc.AddLayer(QString()), 2);
    EXPECT_EQ(doc.Layers()->at(2), QStringLiteral("Layer 3"));

    // Long file operations are bracketed by the busy indicator, also when they fail.
    int level = 0;
    int maxLevel = 0;
    SetZelvDocBusyIndicator([&](bool Busy) {
        level += Busy ? 1 : -1;
        maxLevel = std::max(maxLevel, level);
    });
    ASSERT_TRUE(doc.SaveToFile(Path("a.ldf")));
    QString name = Path("a.ldf");
    EXPECT_TRUE(doc.LoadFromFile(name));
    WriteFile(Path("bad.zlv"), " \r\n"); // no code line: refused
    QString bad = Path("bad.zlv");
    EXPECT_THROW(doc.LoadFromFile(bad), Exception);
    EXPECT_FALSE(doc.IsUpdating()); // the failed load closed its brackets
    SetZelvDocBusyIndicator(nullptr);
    EXPECT_EQ(level, 0);
    EXPECT_GE(maxLevel, 1);
}

TEST_F(SimpleZelvDocTest, AGlobalChangeThatAlsoMovesASystemVariableEvaluatesOnce)
{
    StartConfiguration();
    WriteFile(GlobalsFile(), "G=1\r\n");
    TCountingDoc doc;
    doc.SetItemPlatte(MakeBoard({}, QStringLiteral("G*2")));
    doc.Watched = QStringLiteral("G*2");
    doc.EvaluateAll(false);
    doc.Evaluations = 0;
    // A new global DX takes the place of the system variable DX in the default list.
    doc.VarGlobal().Add(QStringLiteral("DX"), QStringLiteral("1000"), QString());
    EXPECT_EQ(doc.Evaluations, 1);
    EXPECT_LT(doc.VarDefault().IndexOf(QStringLiteral("DX")), 0);
    EXPECT_DOUBLE_EQ(doc.ItemPanel()->DX(), 1000.0);
}

TEST_F(SimpleZelvDocTest, EachOperationEvaluatesTheWorkpieceOnce)
{
    WriteLdf(Path("x.ldf"), *MakeBoard({ QStringLiteral("A=1") }, QStringLiteral("A*3")));
    TCountingDoc doc;
    doc.Watched = QStringLiteral("A*3");
    // Expected: the number of items whose position reads "A*3".
    struct TStep {
        const char *Name;
        std::function<void()> Run;
        int Expected;
    };
    const TStep steps[] = {
        { "loading a file",
            [&] {
                QString name = Path("x.ldf");
                ASSERT_TRUE(doc.LoadFromFile(name));
            },
            1 },
        { "setting a variable", [&] { doc.SetVarValue(QStringLiteral("A"), 2); }, 1 },
        { "resizing the panel", [&] { doc.ItemPlatte()->SetSize(900, 600, 19); }, 1 },
        { "inserting a file",
            [&] {
                QString name = Path("x.ldf");
                ASSERT_TRUE(doc.InsertFromFile(name, false));
            },
            2 },
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Name);
        doc.Evaluations = 0;
        step.Run();
        EXPECT_EQ(doc.Evaluations, step.Expected);
    }
}

TEST_F(SimpleZelvDocTest, ChangedFunctionsAreWrittenBackInTheFilesEncoding)
{
    StartConfiguration();
    const QString funcs = Path("A/Conf/globals.Func.pas");
    // UTF-8 with byte-order mark: written back the same way, nothing lost.
    WriteFile(funcs,
        "\xef\xbb\xbf{ F\xc3\xbc\xc3\x9f }\r\nFUNCTION One: Integer; BEGIN result := 1 END;\r\n");
    TSimpleZelvDoc doc;
    const QStringList changed { QStringLiteral("{ Füß }"),
        QStringLiteral("FUNCTION Two: Integer; BEGIN result := 2 END;") };
    doc.Variables().SetFunctions(changed);
    TTextEncoding encoding = TTextEncoding::Ansi;
    EXPECT_EQ(SplitTextLines(DecodeAnsiText(ReadFile(funcs), &encoding)), changed);
    EXPECT_EQ(encoding, TTextEncoding::Utf8);
}

TEST_F(SimpleZelvDocTest, UndoDepthFollowsTheSystemSetting)
{
    StartConfiguration();
    GlbCfgSystem()->BeginUpdate();
    GlbCfgSystem()->SetMaxUndoCount(2);
    GlbCfgSystem()->EndUpdate();
    TSimpleZelvDoc doc;
    doc.SetUndoEnabled(true);
    for (int i = 0; i < 4; ++i)
        doc.AddItem(std::make_unique<TItemGruppe>());
    int steps = 0;
    while (doc.UndoAvailable()) {
        doc.Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(doc.ItemPlatte()->Count(), 2);

    // A change of the setting reaches documents that exist.
    GlbCfgSystem()->BeginUpdate();
    GlbCfgSystem()->SetMaxUndoCount(3);
    GlbCfgSystem()->EndUpdate();
    for (int i = 0; i < 4; ++i)
        doc.AddItem(std::make_unique<TItemGruppe>());
    steps = 0;
    while (doc.UndoAvailable()) {
        doc.Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
}

namespace
{

// A format whose one file holds several documents.
class TFakeMultiImporter : public TCustomFileFilter, public virtual IMultiImporter
{
public:
    QString GetDescription() const override { return QStringLiteral("Multi"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("mul")); }
    bool MatchesExt(const QString &Ext) const override { return Ext == QStringLiteral("mul"); }
    bool ImportFiles(const QString &AFileName, QStringList &LoadedFiles) override
    {
        LoadedFiles = { AFileName + QStringLiteral("#1"), AFileName + QStringLiteral("#2") };
        return true;
    }
};

} // namespace

TEST_F(SimpleZelvDocTest, AFileOfSeveralDocumentsGoesToItsImporter)
{
    auto multi = std::make_shared<TFakeMultiImporter>();
    FileFilterList().Add(multi);
    TSimpleZelvDoc doc;
    EXPECT_TRUE(doc.CanImportFile(QStringLiteral("a.mul")));
    EXPECT_FALSE(doc.CanImportFile(QStringLiteral("a.txt")));
    QStringList loaded { QStringLiteral("stale") };
    EXPECT_TRUE(doc.LoadFromFile(Path("cut.mul"), loaded));
    EXPECT_EQ(loaded, (QStringList { Path("cut.mul#1"), Path("cut.mul#2") }));
    EXPECT_FALSE(doc.LoadFromFile(Path("cut.txt"), loaded));
    EXPECT_TRUE(loaded.isEmpty());
    FileFilterList().Remove(multi.get());
}

namespace
{

// Records the steps of one flush in the order they run.
class TOrderDoc : public TSimpleZelvDoc
{
public:
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value) override
    {
        if (Expression == QLatin1String("A*3"))
            Note(QStringLiteral("recalc"));
        TSimpleZelvDoc::Evaluate(Sender, Expression, Value);
    }
    void Note(const QString &Step)
    {
        if (Steps.isEmpty() || Steps.last() != Step)
            Steps.append(Step);
    }
    QStringList Steps;

protected:
    void DoPanelChanged() override { Note(QStringLiteral("panel")); }
    void DoStructureChanged() override { Note(QStringLiteral("structure")); }
    void DoLayersChanged() override { Note(QStringLiteral("layers")); }
    void DoDisplayChanged() override
    {
        Note(QStringLiteral("display"));
        TSimpleZelvDoc::DoDisplayChanged();
    }
};

class TOrderDispList : public TCountingDispList
{
public:
    explicit TOrderDispList(TOrderDoc &ADoc)
        : FDoc(ADoc)
    {
    }
    void DrawItem(TItemBase *Item) override
    {
        if (dynamic_cast<TItemPlatte *>(Item))
            FDoc.Note(QStringLiteral("redraw"));
    }

private:
    TOrderDoc &FDoc;
};

} // namespace

TEST_F(SimpleZelvDocTest, PendingStepsRunOnceInTheirFixedOrderWhenTheBracketCloses)
{
    // The signals are raised in the reverse of the order in which they must run.
    struct TCase {
        const char *Name;
        bool Panel;
        QStringList Expected;
    };
    const TCase cases[] = {
        { "without a panel change", false,
            { "structure", "recalc", "redraw", "layers", "display" } },
        { "with a panel change", true,
            { "panel", "structure", "recalc", "redraw", "layers", "display" } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOrderDoc doc;
        doc.SetItemPlatte(MakeBoard({ QStringLiteral("A=1") }, QStringLiteral("A*3")));
        doc.SetDispList(std::make_shared<TOrderDispList>(doc));
        doc.BeginUpdate();
        doc.BeginUpdate();
        doc.DisplayChanged();
        doc.LayersChanged();
        doc.RedrawPlatte();
        doc.RecalcItems();
        doc.StructureChanged();
        if (c.Panel)
            doc.PanelChanged();
        doc.Steps.clear();
        doc.EndUpdate();
        EXPECT_TRUE(doc.Steps.isEmpty()) << doc.Steps.join(u' ').toStdString();
        doc.EndUpdate();
        EXPECT_EQ(doc.Steps, c.Expected) << doc.Steps.join(u' ').toStdString();
        // Nothing is left pending: another empty bracket runs nothing.
        doc.Steps.clear();
        doc.BeginUpdate();
        doc.EndUpdate();
        EXPECT_TRUE(doc.Steps.isEmpty()) << doc.Steps.join(u' ').toStdString();
    }
}

// A document of a newer program version is refused with its reason and its name, and
// neither an open nor an insert changes the document.
TEST_F(SimpleZelvDocTest, ANewerVersionIsRefusedWithItsReasonAndChangesNothing)
{
    // A plain document whose workpiece record claims a version newer than this program's.
    const auto board = MakeBoard({ QStringLiteral("A=1") }, QStringLiteral("A"));
    WriteLdf(Path("new.ldf"), *board);
    QBuffer head;
    head.open(QIODevice::WriteOnly);
    WriteItemToStream(head, board.get());
    const QByteArray idAndVersion = head.data().left(8);
    QFile f(Path("new.ldf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at = bytes.indexOf(idAndVersion);
    ASSERT_GE(at, 0);
    const char newer[4] = { '\x0f', '\x27', 0, 0 }; // 9999, little-endian
    bytes.replace(at + 4, 4, QByteArray(newer, 4));
    WriteFile(Path("new.ldf"), bytes);

    struct TCase {
        const char *Name;
        bool Insert;
        int Count; // items of the workpiece afterwards
    };
    const TCase cases[] = { { "load", false, 1 }, { "insert", true, 1 } };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSimpleZelvDoc doc;
        doc.AddItem(std::make_unique<TItemGruppe>());
        doc.ClearModified();
        QString name = Path("new.ldf");
        QString reason;
        try {
            c.Insert ? doc.InsertFromFile(name, false) : doc.LoadFromFile(name);
        } catch (const EInvalidFileVersion &e) {
            reason = e.Message();
        }
        EXPECT_TRUE(reason.contains(QStringLiteral("inkompatible Dateiversion"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("new.ldf"))) << reason.toStdString();
        EXPECT_EQ(doc.ItemPlatte()->Count(), c.Count);
        EXPECT_NE(doc.ItemPanel(), nullptr);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.AktFileName().isEmpty());
    }
}

TEST_F(SimpleZelvDocTest, ADroppedFileThatFailsEndsTheDropAndClosesTheBracket)
{
    WriteLdf(Path("one.ldf"), *MakeBoard({ QStringLiteral("P=1") }, QStringLiteral("P")));
    WriteFile(Path("empty.zlv"), " \r\n");
    WriteFile(Path("three.zlv"), "G0 X0 Y0\r\n");
    TSimpleZelvDoc doc;
    TClient client;
    doc.RegisterNotify(&client);
    EXPECT_THROW(
        doc.DropFiles({ Path("one.ldf"), Path("empty.zlv"), Path("three.zlv") }), Exception);
    // The first file stays, the third was not reached, and the document is not left
    // inside its bracket: the pending steps ran and later changes are told at once.
    EXPECT_EQ(doc.ItemPlatte()->Count(), 1);
    EXPECT_FALSE(doc.IsUpdating());
    const int told = client.Display;
    EXPECT_GT(told, 0);
    doc.DisplayChanged();
    EXPECT_EQ(client.Display, told + 1);
    doc.DeregisterNotify(&client);
}

// A document saved into another folder, or into the folder above, still finds its
// external group: the file stores the group's name as seen from where it is written
// (relative below it, whole elsewhere), and the document that took the new name keeps
// referring to the same file.
TEST_F(SimpleZelvDocTest, ExternalGroupsAreFoundFromTheFolderADocumentIsSavedTo)
{
    QDir().mkpath(Path("a"));
    QDir().mkpath(Path("b"));
    WriteLdf(Path("a/part.ldf"), *MakeBoard({}, QStringLiteral("5")));
    {
        TItemPlatte doc;
        doc.SetDefaultPath(Path("a"));
        auto *ext = static_cast<TItemExternalGroup *>(
            doc.AddElement(std::make_unique<TItemExternalGroup>()));
        ext->SetFileName(Path("a/part.ldf"));
        ASSERT_EQ(ext->FileName(), QStringLiteral("part.ldf"));
        WriteLdf(Path("a/doc.ldf"), doc);
    }
    struct Case {
        QString Target;
        QString Stored;
    };
    const Case cases[] = {
        { Path("a/same.ldf"), QStringLiteral("part.ldf") },
        { Path("b/other.ldf"), Path("a/part.ldf") },
        { Path("above.ldf"), QStringLiteral("a/part.ldf") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        TSimpleZelvDoc doc;
        QString name = Path("a/doc.ldf");
        ASSERT_TRUE(doc.LoadFromFile(name));
        auto *ext = dynamic_cast<TItemExternalGroup *>(doc.ItemPlatte()->Items(0));
        ASSERT_NE(ext, nullptr);
        ASSERT_TRUE(doc.SaveToFile(c.Target));
        // In memory: still the same file.
        EXPECT_EQ(ext->FullFileName(), Path("a/part.ldf"));
        doc.EvaluateAll(false);
        EXPECT_EQ(ext->FullFileName(), Path("a/part.ldf"));
        EXPECT_EQ(ext->FileName(), c.Stored);
        // Read back: the stored name, and the file it finds.
        TSimpleZelvDoc back;
        QString written = c.Target;
        ASSERT_TRUE(back.LoadFromFile(written));
        auto *again = dynamic_cast<TItemExternalGroup *>(back.ItemPlatte()->Items(0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->FileName(), c.Stored);
        EXPECT_EQ(again->FullFileName(), Path("a/part.ldf"));
    }
}

// A variable row that holds an expression or a comment but no name is stored by no
// file: the save is refused naming the row (the workpiece's or a group's), nothing is
// written, and the document stays as it was. A row left empty is no variable.
TEST_F(SimpleZelvDocTest, AVariableRowWithoutANameIsNamedWhenTheDocumentIsSaved)
{
    StartConfiguration();
    const QString file = DataDir() + "/teil.ldf";
    const struct {
        const char *Case;
        bool InGroup;
        const char *Expression, *Comment;
        const char *Told; // empty: saved
    } cases[] = {
        { "an expression without a name", false, "360", "", "Werkstück, Zeile 2 (\"360\")" },
        { "a comment without a name", false, "", "Breite", "Werkstück, Zeile 2 (\"Breite\")" },
        { "a group's row without a name", true, "5", "", "Zeile 1 (\"5\")" },
        { "an empty row", false, "", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QFile::remove(file);
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(MakeBoard({ QStringLiteral("L=100") }, QStringLiteral("L")));
        TVariableList &list = c.InGroup ? dynamic_cast<TItemGruppe *>(doc.ItemPlatte()->Items(0))->ParamVariables()
                                        : doc.ItemPlatte()->ParamVariables();
        list.Add(QString(), QString::fromUtf8(c.Expression), QString::fromUtf8(c.Comment));
        QString told;
        bool saved = false;
        try {
            saved = doc.SaveToFile(file);
        } catch (const Exception &e) {
            told = e.Message();
        }
        if (*c.Told) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(told.contains(QStringLiteral("Variablen ohne Namen"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told))) << told.toStdString();
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_TRUE(doc.AktFileName().isEmpty());
        } else {
            EXPECT_TRUE(saved) << told.toStdString();
            EXPECT_TRUE(QFile::exists(file));
        }
    }
}
