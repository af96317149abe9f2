#pragma once
// The editor window as the editor tests open it: the editor module, the CAD handler and
// the window over them, in the document tests' private installation, with file dialogs
// and messages that never open a window.

#include "Editor/OvEditorTypes.h"
#include "ZelvDocTestEnv.h"

#include <QStringList>

#include <memory>

class TdmCadHandler;
class TdmOrvanoEditor;
class TOrvanoEditor;

// Messages and file dialogs answered without a window, so that a test never blocks: every
// file dialog is cancelled, every question answered No, and the messages are kept.
class TQuietEditorDialogs : public virtual IEditorFileDialogs, public virtual IEditorMessages
{
public:
    bool LoadZelvDoc(const QString &Start, QString &FileName) override;
    bool SaveZelvDoc(const QString &Current, QString &FileName) override;
    bool InsertZelvDoc(QStringList &FileNames) override;
    void ShowMessage(const QString &Text) override;
    TEditorAnswer AskYesNoCancel(const QString &Text) override;

    QStringList Messages;
};

// A started configuration with the program's file filters; the module, the handler and
// the window are made by the test when it needs them and closed before the configuration.
class EditorWindowEnvTest : public ZelvDocEnvTest
{
protected:
    EditorWindowEnvTest();
    ~EditorWindowEnvTest() override;

    void SetUp() override;
    void TearDown() override;

    // The editor module answering through the quiet dialogs, and the CAD handler.
    void MakeEditor();
    // The same answering through those (null: the window's own dialogs).
    void MakeEditor(IEditorFileDialogs *FileDialogs, IEditorMessages *Messages);
    // The window over the module and the handler, shown at that size; its events are the
    // test's to handle (a board size or a mode set first).
    void ShowWindow(int Width, int Height);
    // The same with its events handled.
    void OpenWindow(int Width, int Height);
    // The editor with the quiet dialogs, its window shown at that size over an empty board
    // of that length and width (19 thick); the events are the test's to handle.
    void ShowBoard(int Width, int Height, double Length, double BoardWidth);
    // The window, the handler and the module gone, in that order.
    void CloseEditor();

    TQuietEditorDialogs FQuiet;
    std::unique_ptr<TdmOrvanoEditor> FModule;
    std::unique_ptr<TdmCadHandler> FHandler;
    std::unique_ptr<TOrvanoEditor> FWindow;
};
