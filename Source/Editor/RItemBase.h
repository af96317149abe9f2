#pragma once
// The base of every item property frame: it holds the edited item, shows the item's
// class caption around its controls, evaluates the item again on every change (so the
// graphic follows every committed field), groups further panels on the pages of a tab
// set (the first page "Home" holds the main controls, "Allgemein" the common page), and
// goes away by itself when its item is removed from the document.

#include "Editor/OvItemEditorTypes.h"
#include "Editor/RObserver.h"

#include <QGroupBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>
#include <vector>

class TItemBase;
class TFrItmCommon;
class TEkDockTabSet;

class TFrItemBase : public TFrObserver, public virtual IItemBaseForm
{
public:
    explicit TFrItemBase(QWidget *parent = nullptr);
    ~TFrItemBase() override;

    TItemBase *AktItem() const override { return FAktItem; }
    // Detach the old item, clear every binding, attach the new one.
    void SetAktItem(TItemBase *Value) override;
    void AdaptFormToPanel(QWidget *AParent, int &NeedWidth, int &NeedHeight) override;

    QGroupBox *Container() const { return FContainer; }
    // The layout the main controls go into.
    QVBoxLayout *MainLayout() const { return FMainLayout; }
    // The page tabs in order; empty before the first page.
    QStringList PageCaptions() const;
    // Shows the page with that caption; false when there is none.
    bool ShowPage(const QString &Caption);
    TFrItmCommon *Common() const { return FFrCommon; }
    int HelpContext() const { return FHelpContext; }

protected:
    virtual void AttachItem();
    virtual void DetachItem();
    virtual void ItemChanged();
    // Moves Panel onto a new page captioned Caption (once: only while Panel is still a
    // direct child of the frame).
    void AddPage(QWidget *Panel, const QString &Caption);
    // A panel for a further page, kept hidden until AddPage takes it.
    QWidget *NewPagePanel(const QString &Name);
    void SetHelpContext(int Value) { FHelpContext = Value; }
    // A language switch shows the item's caption in the new language.
    void changeEvent(QEvent *Event) override;

private:
    void ShowTitle();
    void EnsureTabSet();
    void TabChanged(int Index);
    void ItemRemoved();

    TItemBase *FAktItem = nullptr;
    TFrItmCommon *FFrCommon = nullptr;
    std::unique_ptr<TObserver> FItemObserver;
    QGroupBox *FContainer;
    QVBoxLayout *FContainerLayout;
    QVBoxLayout *FMainLayout;
    QWidget *FMainPanel;
    QTabBar *FTabSet = nullptr;
    TEkDockTabSet *FDockTabSet = nullptr;
    std::vector<QWidget *> FPages;
    int FCurrentPage = -1;
    int FHelpContext = 0;
    bool FEvaluating = false;
};
