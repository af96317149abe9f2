#pragma once
// The base of the dialogs that edit the data of a palette button's action (caption,
// hint, picture and what the action does), and the registry that finds the dialog for
// an action by the exact class of the action.

#include "Common/EkVisualStyle.h"

#include <QDialog>
#include <functional>

class QAction;
class QDialogButtonBox;

class TFormEditActionBase : public QDialog, public virtual INotifyVisualStyle
{
    Q_OBJECT
public:
    explicit TFormEditActionBase(QWidget *parent = nullptr);
    ~TFormEditActionBase() override;

    QAction *EditAction() const { return FEditAction; }
    void SetEditAction(QAction *Value);
    bool DataLoaded() const { return FDataLoaded; }

    // Binds the action, shows the dialog modally with its top-left corner at the screen
    // point, unbinds the action; true for OK.
    bool EditData(QAction *Value, int ScreenX, int ScreenY);

    void VisualStyleChanged() override { InitDialog(); }
    QDialogButtonBox *DialogButtons() const { return FButtons; }

protected:
    // Called at creation and on every style change: the colour style for the dialog
    // buttons (dialogs style their own controls after calling it).
    virtual void InitDialog();
    // Each dialog fills its controls from the action, writes them back, or puts back
    // what the action held before (Cancel). The base raises.
    virtual void LoadData();
    virtual void SaveData();
    virtual void RestoreData();
    virtual void AssignEditAction(QAction *Action) { FEditAction = Action; }
    // Shows the dialog modally: OK saves, anything else restores.
    virtual bool ExecuteEdit();
    virtual void EditActionChanged() { }

    void showEvent(QShowEvent *event) override;
    // Enter moves to the next control instead of closing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *FEditAction = nullptr;
    bool FDataLoaded = false;
    QDialogButtonBox *FButtons;
};

using TEditActionFormFactory = std::function<TFormEditActionBase *(QWidget *)>;

// Registers a dialog for the exact class name of an action (the first registration of a
// name wins); FormName tells registrations apart for unregistering.
void RegisterEditActionForm(
    const QString &FormName, const TEditActionFormFactory &Factory, const QString &ActionClass);
// Removes the first registration of ActionClass when it is FormName's; else nothing.
void UnregisterEditActionForm(const QString &FormName, const QString &ActionClass);
int EditActionFormCount();
// At program end every dialog has been unregistered by its module: one left is an
// internal error (EAssertionFailed naming the action classes left).
void CheckEditActionFormsUnregistered();
// Opens the dialog registered for the action's own class; false without one.
bool EditActionData(QAction *Action, int ScreenX, int ScreenY);
// Makes EditActionData the edit hook of editable actions.
void InstallEditActionHandler();
