#pragma once
// The base of every page of the configuration dialog and the registry of page kinds.
// A page kind is registered with its place in the dialog's fixed page order, so the
// order does not depend on when (or from which library) it was registered.

#include "Common/Gui/EkRetranslator.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

class TFrGlbCfgBase : public QWidget
{
    Q_OBJECT
public:
    explicit TFrGlbCfgBase(QWidget *parent = nullptr);

    // The caption in the side bar and the caption strip.
    virtual QString FrameCaption() const = 0;
    // The side-bar group: 0 "Arbeitsumgebung", 1 "Maschinenmanager", 2 "Import / Export".
    virtual int FrameGroup() const = 0;
    // Copies the settings into the controls.
    virtual void LoadData() = 0;
    // Called each time the page is shown.
    virtual void RefreshData() { }
    // Copies the controls into the settings.
    virtual void SaveData() = 0;
    // False keeps the dialog open on this page (the page tells the user why).
    virtual bool Validate() { return true; }
    // Sets every text of the page in the language in force; runs on every language
    // change. The base runs the texts registered with Texts().
    virtual void RetranslateUi() { FTexts.Retranslate(); }

protected:
    void changeEvent(QEvent *event) override;
    TEkRetranslator &Texts() { return FTexts; }
    // A label of Parent whose text Text gives, now and after every language change.
    QLabel *TextLabel(QWidget *Parent, std::function<QString()> Text);

    // Runs Body inside an update bracket of the settings Target, closed on every path, so
    // the settings tell their listeners once.
    template <class T, class Fn> static void InUpdate(T &Target, Fn &&Body)
    {
        Target.BeginUpdate();
        try {
            Body();
        } catch (...) {
            Target.EndUpdate();
            throw;
        }
        Target.EndUpdate();
    }

private:
    TEkRetranslator FTexts;
};

// One kind of page: its place in the page order (1 to 9), its name, whether it is
// shown at all (asked before any page exists) and how a page is made.
struct TGlbCfgFrameClass {
    int Order = 0;
    QString ClassName;
    std::function<bool()> FrameEnabled;
    std::function<TFrGlbCfgBase *(QWidget *)> Create;
};

// The places of the pages in the dialog.
enum TGlbCfgFrameOrder {
    foSystem = 1,
    foPathes,
    foPanel,
    foNesting,
    foItemColors,
    foPrinting,
    foMachine,
    foWorkListManager,
    foDxf
};

// Registers a page kind (a second registration of the same class name replaces it).
void RegisterGlbCfgFrameClass(const TGlbCfgFrameClass &Class);
void UnregisterGlbCfgFrameClass(const QString &ClassName);
// The registered page kinds in page order.
const std::vector<TGlbCfgFrameClass> &GlbCfgFrameClasses();
