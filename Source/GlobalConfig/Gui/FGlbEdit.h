#pragma once
// The configuration dialog: one page per registered page kind, grouped in a side bar,
// one page shown at a time. OK validates every page, then copies the pages into the
// settings and writes the application INI file; Apply copies and writes without
// validating; Cancel drops what was not applied. A settings file that cannot be written
// is said at once (OK is disabled), and a write that fails is told with its reason.
// While the settings may not be changed (the access level dropped since the dialog
// opened, the control stopped answering, a table was switched on) the pages, OK and
// Apply are greyed with the reason shown, and an OK at that moment changes nothing.
// The dialog's place and size are kept in the program's settings file ("TFormGlbEdit").

#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBox;
class TGlbCfgList;
class TGlbCfgSystem;
class TCustomIniFile;
class TSettingsEditGate;

class TFormGlbEdit : public QDialog
{
    Q_OBJECT
public:
    // List and System default to the global configuration, FormState (where the place
    // and size are kept) to the global store's settings file.
    explicit TFormGlbEdit(QWidget *parent = nullptr, TGlbCfgList *List = nullptr,
        TGlbCfgSystem *System = nullptr, TCustomIniFile *FormState = nullptr);
    ~TFormGlbEdit() override;

    // How the dialog tells the user that the settings were not written (the text); a
    // warning box unless replaced (tests record it).
    std::function<void(const QString &)> TellUser;
    // How the dialog tells that the settings were made where the user may write them; an
    // information box unless replaced.
    std::function<void(const QString &)> TellDone;

    const std::vector<TFrGlbCfgBase *> &CfgFrames() const { return FCfgFrames; }
    int SelectedFrame() const { return FSelectedFrame; }
    void SetSelectedFrame(int Value);
    TFrGlbCfgBase *CurrentFrame() const;

    QPushButton *OkButton() const { return FOk; }
    QPushButton *ApplyButton() const { return FApply; }
    QPushButton *CancelButton() const { return FCancel; }
    // "Eigene Einstellungen anlegen": shown while the read-only default settings are in
    // use; makes the program's own settings file where the user may write it, keeping
    // this installation's folders (MakeOwnSettingsFile).
    QPushButton *OwnSettingsButton() const { return FOwnSettings; }
    QString CaptionStrip() const;
    // Why OK is disabled: shown while the settings cannot be written or wait for the
    // access level (empty otherwise).
    QString ReadOnlyNote() const;
    // Whether side-bar group 0..2 is shown, and the captions of its pages.
    bool GroupVisible(int Group) const;
    QStringList GroupCaptions(int Group) const;

public Q_SLOTS:
    void ActApplyExecute();
    void ActOwnSettingsExecute();
    void ActOKExecute();
    void done(int r) override;

protected:
    // Enter moves the focus to the next control instead of closing the dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildPages();
    // Sets the texts of the dialog in the language in force.
    void RetranslateUi();
    // Copies the pages into the settings and writes the file; false (the user told why)
    // when the file was not written.
    bool SavePages();
    // Tells the first field holding a number beyond its range (naming the field, the value
    // and the range) and goes to it; false when there is none.
    bool RefuseOutOfRange();
    void UpdateOk();
    // The settings may not be changed now (the level dropped since the dialog opened):
    // the user is told, and true.
    bool RefusedNow();
    void RestoreFormState();
    void SaveFormState();

    TGlbCfgList *FList;
    TGlbCfgSystem *FSystem;
    TCustomIniFile *FFormState;
    std::vector<TFrGlbCfgBase *> FCfgFrames; // children of FData
    int FSelectedFrame = -1;
    QToolBox *FGroups;
    QListWidget *FGroupLists[3];
    int FGroupIndex[3];
    QLabel *FCaption;
    QLabel *FReadOnlyNote;
    QStackedWidget *FData;
    QPushButton *FOk;
    QPushButton *FCancel;
    QPushButton *FApply;
    QPushButton *FOwnSettings;
    QString FOwnSettingsFile; // made by FOwnSettings, empty before
    TSettingsEditGate *FGate;
    QString FEditRefusal; // why the pages are greyed, as of the last UpdateOk
};
