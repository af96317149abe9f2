#pragma once
// The editor's file dialogs and message boxes as plain Qt dialogs, until the document
// file dialogs with their preview take the file part over.

#include "Editor/OvEditorTypes.h"

class QWidget;

class TEditorPlainDialogs : public virtual IEditorFileDialogs, public virtual IEditorMessages
{
public:
    explicit TEditorPlainDialogs(QWidget *AParent);

    bool LoadZelvDoc(const QString &Start, QString &FileName) override;
    bool SaveZelvDoc(const QString &Current, QString &FileName) override;
    bool InsertZelvDoc(QStringList &FileNames) override;
    void ShowMessage(const QString &Text) override;
    void ShowError(const QString &Text) override;
    TEditorAnswer AskYesNoCancel(const QString &Text) override;

private:
    QWidget *FParent;
};
