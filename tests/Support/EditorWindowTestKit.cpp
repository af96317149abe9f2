/*
 * Builds the editor for tests in layers: configuration and file filters first, then module and CAD
 * handler, then the window that refers to both. The dialogs answer at once, so no test waits for a
 * user.
 */
#include "EditorWindowTestKit.h"

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QCoreApplication>

bool TQuietEditorDialogs::LoadZelvDoc(const QString &, QString &) { return false; }

bool TQuietEditorDialogs::SaveZelvDoc(const QString &, QString &) { return false; }

bool TQuietEditorDialogs::InsertZelvDoc(QStringList &) { return false; }

void TQuietEditorDialogs::ShowMessage(const QString &Text) { Messages << Text; }

TEditorAnswer TQuietEditorDialogs::AskYesNoCancel(const QString &) { return TEditorAnswer::No; }

EditorWindowEnvTest::EditorWindowEnvTest() = default;

EditorWindowEnvTest::~EditorWindowEnvTest() = default;

void EditorWindowEnvTest::SetUp()
{
    ZelvDocEnvTest::SetUp();
    // A fatal failure in the base only leaves that function, so it must be checked here before
    // going on.
    if (HasFatalFailure())
        return;
    StartConfiguration();
    InstallFileFilters();
}

void EditorWindowEnvTest::TearDown()
{
    // Also runs when no editor was made, since resetting empty pointers does nothing.
    CloseEditor();
    ZelvDocEnvTest::TearDown();
}

void EditorWindowEnvTest::MakeEditor() { MakeEditor(&FQuiet, &FQuiet); }

void EditorWindowEnvTest::MakeEditor(IEditorFileDialogs *FileDialogs, IEditorMessages *Messages)
{
    FModule = std::make_unique<TdmOrvanoEditor>();
    FModule->SetFileDialogs(FileDialogs);
    FModule->SetMessages(Messages);
    FHandler = std::make_unique<TdmCadHandler>();
}

// Needs MakeEditor first, because both pointers are dereferenced.
void EditorWindowEnvTest::ShowWindow(int Width, int Height)
{
    FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
    FWindow->resize(Width, Height);
    FWindow->show();
}

void EditorWindowEnvTest::OpenWindow(int Width, int Height)
{
    ShowWindow(Width, Height);
    QCoreApplication::processEvents();
}

void EditorWindowEnvTest::ShowBoard(int Width, int Height, double Length, double BoardWidth)
{
    MakeEditor();
    ShowWindow(Width, Height);
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(Length, BoardWidth, 19);
}

void EditorWindowEnvTest::CloseEditor()
{
    // The window holds references to the other two and must go first.
    FWindow.reset();
    FHandler.reset();
    FModule.reset();
}
