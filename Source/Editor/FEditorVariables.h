#pragma once
// The editor's variables window: the board's own variables (saved with the workpiece),
// the global variables and the document's macro functions, kept in step with the
// document's variable stack. The function text is compiled before the window or its
// page is left; a text that does not compile keeps the window open on its page.

#include "Common/OvZelvDocVariables.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class TFrEditFunctions;
class TFrEditVariable;

class TEditorVariablesForm : public QWidget,
                             public virtual INotifyVarList,
                             public virtual IZelvDocClient
{
    Q_OBJECT
public:
    explicit TEditorVariablesForm(QWidget *parent = nullptr);
    ~TEditorVariablesForm() override;

    TVariables *Variables() const { return FVariables; }
    // Leaves the grids' cell editors and compiles the function text; false (the parse
    // error told through ShowMessage when WithMessages) when it does not compile.
    bool Commit(bool WithMessages);
    // Shows the window while the action is checked; the window keeps the check in step.
    void SetConnectedAction(QAction *Value);

    // INotifyVarList
    void VarListChanged(TVariables *Variables, int Index) override;
    // IZelvDocClient
    void SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc) override;

    std::function<void(const QString &Text)> ShowMessage;

    QTabWidget *Pages() const { return FPages; }
    TFrEditVariable *FrEditVarLocal() const { return FLocal; }
    TFrEditVariable *FrEditVarGlobal() const { return FGlobal; }
    TFrEditFunctions *FrEditFunctions() const { return FFunctions; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Bind();
    void PageChanged(int Index);
    void UpdateAction();

    std::shared_ptr<ISimpleZelvDoc> FZelvDoc;
    TVariables *FVariables = nullptr;
    QPointer<QAction> FConnectedAction;
    QTabWidget *FPages;
    TFrEditVariable *FLocal;
    TFrEditVariable *FGlobal;
    TFrEditFunctions *FFunctions;
    int FPage = 0;
    int FSwitching = 0;
};

// The variables of a document: its own holder's, else those of a workpiece document.
TVariables *DocumentVariables(ISimpleZelvDoc *Doc);
