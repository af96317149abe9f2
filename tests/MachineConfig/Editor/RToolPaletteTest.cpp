// The editor window's tool palette: file names completed in the configuration folder,
// loading a tools file forgets the machine's fitting file, and an entry added with a
// tool identifier that is taken gets a new one.

#include "EditorWindowFixture.h"

#include "MachineConfig/Editor/Gui/RToolPalette.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

TEST_F(TEditorWindowFixture, ToolPaletteFilesAndNewEntries)
{
    Answer = QMessageBox::No;
    auto *palette = qobject_cast<TFrToolPalette *>(Window->ToolPalette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->CompleteFileName(QStringLiteral(" Werkzeuge ")), Conf("Werkzeuge.OvTLS"));
    EXPECT_EQ(palette->CompleteFileName(QStringLiteral("alt.WKZ")), Conf("alt.WKZ"));
    EXPECT_EQ(palette->CompleteFileName(Dir.filePath("x.OvTLS")), Dir.filePath("x.OvTLS"));

    ASSERT_FALSE(Machines->ConfigFileName().isEmpty());
    palette->LoadPalette(QStringLiteral("Sample"));
    EXPECT_TRUE(Machines->ConfigFileName().isEmpty());
    EXPECT_EQ(Machines->ToolFileName(), Conf("Sample.OvTLS"));

    // A tool that takes the identifier of one in the palette is renamed when it enters.
    TAbstractTool *existing = nullptr;
    for (QAction *action : palette->BtnActions())
        if (auto *entry = qobject_cast<TCfgBaseToolAction *>(action); entry && entry->Tool() && !existing)
            existing = entry->Tool();
    ASSERT_NE(existing, nullptr);
    auto *entry = new TCfgBaseToolAction;
    auto drill = std::make_unique<TDrillTool>(nullptr);
    drill->SetIdentifier(existing->GetIdentifier());
    entry->SetTool(std::move(drill));
    palette->EditNewAction = [](QAction *, int, int) { return true; };
    ASSERT_EQ(palette->AddNewAction(entry), entry);
    EXPECT_NE(entry->Tool()->GetIdentifier(), existing->GetIdentifier());
    EXPECT_FALSE(entry->Tool()->GetIdentifier().isEmpty());
}
