#pragma once
// The configuration dialog: one page per registered page kind, grouped in a side bar,
// one page shown at a time. OK validates every page, then copies the pages into the
// settings and writes the application INI file; Apply copies and writes without
// validating; Cancel drops what was not applied.

#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBox;
class TGlbCfgList;
class TGlbCfgSystem;

class TFormGlbEdit : public QDialog
{
    Q_OBJECT
public:
    // List and System default to the global configuration.
    explicit TFormGlbEdit(
        QWidget *parent = nullptr, TGlbCfgList *List = nullptr, TGlbCfgSystem *System = nullptr);
    ~TFormGlbEdit() override;

    const std::vector<TFrGlbCfgBase *> &CfgFrames() const { return FCfgFrames; }
    int SelectedFrame() const { return FSelectedFrame; }
    void SetSelectedFrame(int Value);
    TFrGlbCfgBase *CurrentFrame() const;

    QPushButton *OkButton() const { return FOk; }
    QPushButton *ApplyButton() const { return FApply; }
    QPushButton *CancelButton() const { return FCancel; }
    QString CaptionStrip() const;
    // Why OK is disabled: shown while the settings cannot be written (empty otherwise).
    QString ReadOnlyNote() const;
    // Whether side-bar group 0..2 is shown, and the captions of its pages.
    bool GroupVisible(int Group) const;
    QStringList GroupCaptions(int Group) const;

public Q_SLOTS:
    void ActApplyExecute();
    void ActOKExecute();

protected:
    // Enter moves the focus to the next control instead of closing the dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildPages();
    // Sets the texts of the dialog in the language in force.
    void RetranslateUi();
    void SavePages();
    void UpdateOk();

    TGlbCfgList *FList;
    TGlbCfgSystem *FSystem;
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
};
