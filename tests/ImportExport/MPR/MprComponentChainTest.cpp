// Components that call other programs, as a foreign program writes them: small files
// that each call the next several times, chains deeper than a workpiece may nest, and
// chains that lead back to themselves are refused while they are read, naming the chain.

#include "ImportExport/MPR/MprSupport.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Reads group files as the program does, and counts them; a test's own guard ends a
// load that reads far more than any file once (an unbounded fan-out would read for
// days).
class TCountingFileLoader : public virtual IItemFileLoader
{
public:
    std::unique_ptr<TItemBase> LoadItemFile(const QString &FileName) override
    {
        constexpr qint64 cGuard = 4096;
        if (++Reads > cGuard)
            throw Exception(QStringLiteral("the test's guard: more than %1 group files read").arg(cGuard));
        QString name = FileName;
        return FileFilterList().LoadFromFile(name);
    }
    qint64 Reads = 0;
};

// A program that calls each of Calls as a component; the program names the document
// of a component (its name with ".ldf").
void WriteProgram(const QString &FileName, const QStringList &Calls)
{
    QByteArray text = "[H\nVERSION=\"4.0\"\n[001\nL=\"800\"\nKM=\"Laenge\"\n"
                      "<100 \\Werkstck\\\nLA=\"L\"\nBR=\"600\"\nDI=\"19\"\n";
    for (const QString &call : Calls)
        text += QStringLiteral("<139 \\Komponente\\\nIN=\"%1\"\nXA=\"10\"\nYA=\"20\"\n").arg(call).toUtf8();
    text += "!\n";
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A document of 1 to 2 KB with a few drillings and an external group for each of Calls
// (written before the files it calls, so that it holds none of their items).
void WriteDocument(const QString &FileName, const QStringList &Calls)
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(300, 200, 19);
    board->SetDefaultPath(QFileInfo(FileName).absolutePath());
    for (int i = 1; i <= 3; ++i) {
        auto *drilling = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
        drilling->Pos().SetRef({ 32.0 * i, 37, 0 });
    }
    for (const QString &call : Calls)
        static_cast<TItemExternalGroup *>(board->AddElement(std::make_unique<TItemExternalGroup>()))->SetFileName(call);
    QString name = FileName;
    ASSERT_TRUE(FileFilterList().FindExporter(name)->Export(name, board.get()));
}

QString DocumentName(int Index)
{
    return Index == 0 ? QStringLiteral("teil0.mpr") : QStringLiteral("teil%1.ldf").arg(Index);
}

// The files of a chain: teil0.mpr, the program, calls teil1.ldf, which calls teil2.ldf
// and so on, each the next Calls times; the last calls none, or with Back the program.
void WriteChain(const QDir &Dir, int Files, int Calls, bool Back)
{
    for (int i = 1; i < Files; ++i) {
        const int next = i + 1 < Files ? i + 1 : Back ? 0 : -1;
        WriteDocument(Dir.filePath(DocumentName(i)), next < 0 ? QStringList {} : QStringList(Calls, DocumentName(next)));
    }
    WriteProgram(Dir.filePath(DocumentName(0)), QStringList(Calls, QStringLiteral("teil1.mpr")));
}

} // namespace

TEST(MprComponentChain, FanningDeepAndCircularChainsAreRefusedNamingTheChain)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    SetExternalPathConfirm([](const QString &) { return true; });
    const struct {
        const char *Case;
        int Files;
        int Calls; // of the next file, by each file
        bool Back; // the last file calls the first
        const char *Told;
        // The files the message names, in order (the rest named by count).
        QList<int> Named;
    } cases[] = {
        // 2^31 copies unbounded (each file read once), each file named in the message once.
        { "thirty-one files each calling the next twice", 31, 2, false, "mehr als 131072 Elemente", { 0, 1, 2 } },
        { "a chain deeper than a workpiece may nest", 120, 1, false, "tiefer als 100 Ebenen verschachtelt",
          { 0, 1, 2, 99, 100, 101 } },
        { "a chain leading back to its start", 3, 1, true, "enthalten sich im Kreis", { 0, 1, 2 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QTemporaryDir dir;
        WriteChain(QDir(dir.path()), c.Files, c.Calls, c.Back);
        TCountingFileLoader counting;
        IItemFileLoader *before = ItemFileLoader();
        SetItemFileLoader(&counting);
        QString name = dir.filePath(DocumentName(0));
        QString told;
        try {
            FileFilterList().FindSingleImporter(name)->Import(name);
        } catch (const Exception &e) {
            told = e.Message();
        }
        SetItemFileLoader(before);
        // Every file read once per load, however many groups name it.
        EXPECT_LE(counting.Reads, c.Files);
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told))) << told.toStdString();
        // Each named file once, in the order of the chain.
        qsizetype at = 0;
        for (int index : c.Named) {
            const QString file = QDir::toNativeSeparators(dir.filePath(DocumentName(index)));
            EXPECT_EQ(told.count(file), 1) << file.toStdString() << "\n" << told.toStdString();
            const qsizetype found = told.indexOf(file, at);
            EXPECT_GE(found, at) << file.toStdString() << "\n" << told.toStdString();
            at = std::max(at, found);
        }
    }
    SetExternalPathConfirm({});
}

// As deep as a workpiece may nest is read, and generation's copy of it (the stored form)
// takes it too.
TEST(MprComponentChain, AChainAsDeepAsAWorkpieceMayNestIsRead)
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    SetExternalPathConfirm([](const QString &) { return true; });
    QTemporaryDir dir;
    WriteChain(QDir(dir.path()), cMaxItemGroupDepth + 1, 1, false);
    QString name = dir.filePath(DocumentName(0));
    std::unique_ptr<TItemBase> item = FileFilterList().FindSingleImporter(name)->Import(name);
    SetExternalPathConfirm({});
    ASSERT_TRUE(item);
    int depth = 0;
    for (TItemBase *level = item.get(); level;) {
        auto *list = dynamic_cast<TItemBaseList *>(level);
        level = nullptr;
        for (int i = 0; list && i < list->Count(); ++i)
            if (dynamic_cast<TItemExternalGroup *>(list->Items(i)))
                level = list->Items(i);
        depth += level ? 1 : 0;
    }
    EXPECT_EQ(depth, cMaxItemGroupDepth);
    QString stored = dir.filePath(QStringLiteral("tief.ldf"));
    ASSERT_TRUE(FileFilterList().FindExporter(stored)->Export(stored, item.get()));
    EXPECT_TRUE(FileFilterList().LoadFromFile(stored));
}
