// A selection exported to a foreign format: it is written with the values it has in its
// document (a global variable's value, not 0) and on the panel it came from.

#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

class SelectionExportTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        static const bool registered = [] {
            RegisterDxfFileFilter(FileFilterList());
            RegisterMprSupport();
            return true;
        }();
        (void)registered;
        StartConfiguration();
    }
};

// The first item of Root that the panel is not.
TItemBase *FirstItem(TItemBase &Root)
{
    auto *list = dynamic_cast<TItemBaseList *>(&Root);
    return list && list->Count() > 0 ? list->Items(0) : nullptr;
}

TEST_F(SelectionExportTest, ASelectionIsWrittenWithItsDocumentsValuesAndPanel)
{
    auto doc = TZelvDoc::CreateInterfaced();
    doc->ItemPlatte()->SetSize(800, 600, 19);
    // GX is typed into the document's globals (the file is written as the user types).
    doc->VarGlobal().Add(QStringLiteral("GX"), QStringLiteral("360"), QString());
    auto *pocket = static_cast<TItemKT *>(doc->AddItem(std::make_unique<TItemKT>(), doc->ItemPlatte()));
    pocket->P0().PosX().SetExpression(QStringLiteral("GX"));
    pocket->P0().PosY().SetExpression(QStringLiteral("200"));
    pocket->Diameter().SetExpression(QStringLiteral("60"));
    pocket->Depth().SetExpression(QStringLiteral("10"));
    doc->EvaluateAll(false);
    ASSERT_DOUBLE_EQ(pocket->GetRefPoint(pocket->P0()).x, 360);
    const double minX = pocket->GetMin(pocket, 1);
    const double maxX = pocket->GetMax(pocket, 1);
    doc->SelectItem(pocket);
    const QByteArray globalsBefore = QFile::exists(GlobalsFile()) ? ReadFile(GlobalsFile()) : QByteArray();

    for (const char *ext : { "dxf", "mpr" }) {
        SCOPED_TRACE(ext);
        const QString name = DataDir() + QStringLiteral("/auswahl.") + QLatin1String(ext);
        ASSERT_NO_THROW(doc->ExportSelection(name));
        // The note names no nameless variable; the drawing's names the global variable
        // whose value stands in its place.
        bool named = false;
        for (const TExportOmission &o : doc->LastExportOmissions()) {
            EXPECT_FALSE(o.Caption.trimmed().isEmpty()) << o.Reason.toStdString();
            named = named || o.Caption == QStringLiteral("GX");
        }
        EXPECT_TRUE(named || QLatin1String(ext) != QLatin1String("dxf"));

        QString file = name;
        std::unique_ptr<TItemBase> back = FileFilterList().FindSingleImporter(file)->Import(file);
        auto *board = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_TRUE(board);
        board->EvaluateAll(false);
        ASSERT_TRUE(board->Panel());
        EXPECT_NEAR(board->Panel()->DX(), 800, 1e-6);
        EXPECT_NEAR(board->Panel()->DY(), 600, 1e-6);
        EXPECT_NEAR(board->Panel()->DZ(), 19, 1e-6);
        TItemBase *item = FirstItem(*board);
        ASSERT_TRUE(item);
        EXPECT_NEAR(item->GetMin(item, 1), minX, 1e-3);
        EXPECT_NEAR(item->GetMax(item, 1), maxX, 1e-3);
    }
    // The shared globals file is not written by the export.
    EXPECT_EQ(QFile::exists(GlobalsFile()) ? ReadFile(GlobalsFile()) : QByteArray(), globalsBefore);
}

// The exported selection carries the document's variables it reads, directly or through
// other variables, and no other: the note of a format of plain values names those whose
// values stand in their places, not every variable of the document, and the document
// file holds them alone.
TEST_F(SelectionExportTest, ASelectionCarriesTheVariablesItReadsAlone)
{
    auto doc = TZelvDoc::CreateInterfaced();
    doc->ItemPlatte()->SetSize(800, 600, 19);
    doc->AddParams(QStringList { QStringLiteral("H=720"), QStringLiteral("B=396"), QStringLiteral("W=B-16"),
        QStringLiteral("Unbenutzt=5"), QStringLiteral("Auch=H*2") });
    auto *pocket = static_cast<TItemKT *>(doc->AddItem(std::make_unique<TItemKT>(), doc->ItemPlatte()));
    pocket->P0().PosX().SetExpression(QStringLiteral("H/2"));
    pocket->P0().PosY().SetExpression(QStringLiteral("200"));
    pocket->Diameter().SetExpression(QStringLiteral("W/10"));
    pocket->Depth().SetExpression(QStringLiteral("10"));
    doc->EvaluateAll(false);
    doc->SelectItem(pocket);
    const QStringList carried { QStringLiteral("B"), QStringLiteral("H"), QStringLiteral("W") };
    ASSERT_NO_THROW(doc->ExportSelection(DataDir() + QStringLiteral("/auswahl.dxf")));
    QStringList noted;
    for (const TExportOmission &o : doc->LastExportOmissions())
        if (o.ClassName == QStringLiteral("TVariable"))
            noted << o.Caption;
    noted.sort();
    EXPECT_EQ(noted, carried);
    // The program format keeps variables of its own: the unused one is not among them.
    ASSERT_NO_THROW(doc->ExportSelection(DataDir() + QStringLiteral("/auswahl.mpr")));
    const QByteArray program = ReadFile(DataDir() + QStringLiteral("/auswahl.mpr"));
    EXPECT_FALSE(program.contains("Unbenutzt")) << program.toStdString();
    const QString ldf = DataDir() + QStringLiteral("/auswahl.ldf");
    ASSERT_NO_THROW(doc->ExportSelection(ldf));
    QString file = ldf;
    std::unique_ptr<TItemBase> back = FileFilterList().FindSingleImporter(file)->Import(file);
    auto *board = dynamic_cast<TItemPlatte *>(back.get());
    ASSERT_TRUE(board);
    QStringList kept;
    for (int i = 0; i < board->ParamVariables().Count(); ++i)
        kept << board->ParamVariables().Variable(i)->Name();
    kept.sort();
    EXPECT_EQ(kept, carried);
    // The document keeps all of its own.
    EXPECT_EQ(doc->ItemPlatte()->ParamVariables().Count(), 5);
}

} // namespace
