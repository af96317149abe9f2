// An external group that follows its file reads it again when the file changes while
// its document is open in the editor, as reopening the document would; a group that
// keeps its copy does not.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

class ExternalGroupWatcherTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeEditor();
    }
    // A group file of Count drillings, replaced as editors save: written beside and
    // renamed over.
    void WriteGroup(const QString &FileName, int Count)
    {
        TItemPlatte board;
        board.SetSize(300, 200, 19);
        for (int i = 0; i < Count; ++i) {
            auto drill = std::make_unique<TItemBohrung>();
            drill->Position().PosX().SetValue(10 + 20 * i);
            board.AddElement(std::move(drill));
        }
        const QString beside = FileName + QStringLiteral(".new");
        TStreamer s;
        s.SetSaveCompressed(false);
        s.CreateFile(beside);
        s.WriteItem(&board);
        s.CloseFile();
        QFile::remove(FileName);
        ASSERT_TRUE(QFile::rename(beside, FileName));
    }
    // Waits for the file notice (at most a few seconds) until Done holds.
    template <class F> bool WaitFor(F Done)
    {
        const QDeadlineTimer deadline(5000);
        while (!Done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        return Done();
    }
};

} // namespace

TEST_F(ExternalGroupWatcherTest, AFollowingGroupReadsItsChangedFile)
{
    // The group file beside the document, named as the editor names it.
    const QString file = Path("Beschlag.ldf");
    WriteGroup(file, 1);
    TZelvDoc *doc = FModule->AktZelvDoc();
    ASSERT_TRUE(doc->SaveToFile(Path("Regal.ldf")));
    const auto addGroup = [&](bool Follows) {
        auto *group = static_cast<TItemExternalGroup *>(
            doc->ItemPlatte()->AddElement(std::make_unique<TItemExternalGroup>()));
        group->SetFileName(file);
        group->SetAutoReload(Follows);
        return group;
    };
    TItemExternalGroup *follows = addGroup(true);
    TItemExternalGroup *keeps = addGroup(false);
    doc->StructureChanged();
    ASSERT_EQ(follows->FileName(), QStringLiteral("Beschlag.ldf"));
    ASSERT_EQ(follows->Count(), 1);
    ASSERT_EQ(keeps->Count(), 1);
    const bool wasModified = doc->IsModified();

    WriteGroup(file, 3);
    EXPECT_TRUE(WaitFor([&] { return follows->Count() == 3; })) << follows->Count();
    EXPECT_EQ(keeps->Count(), 1);
    EXPECT_TRUE(doc->NcInvalid());
    EXPECT_EQ(doc->IsModified(), wasModified);

    // Replaced again: the watch went with the new file.
    WriteGroup(file, 2);
    EXPECT_TRUE(WaitFor([&] { return follows->Count() == 2; })) << follows->Count();
}
