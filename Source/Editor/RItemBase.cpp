#include "Editor/RItemBase.h"

#include "Common/Gui/EkDockTabSet.h"
#include "ItemTypes/OvItemCaptionTexts.h"
#include "Editor/RItmCommon.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace
{

bool ItemFrameFlyingTabs()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s && s->FlyingDockTabs();
}

QWidget *ItemFramePlainPanel(QWidget *Parent, const QString &Name)
{
    auto *w = new QWidget(Parent);
    w->setObjectName(Name);
    w->setAttribute(Qt::WA_TranslucentBackground);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

TFrItemBase::TFrItemBase(QWidget *parent)
    : TFrObserver(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FContainer = new QGroupBox(this);
    FContainer->setObjectName(QStringLiteral("pnlContainer"));
    outer->addWidget(FContainer);
    FContainerLayout = new QVBoxLayout(FContainer);
    FContainerLayout->setContentsMargins(2, 2, 2, 2);
    FMainPanel = ItemFramePlainPanel(FContainer, QStringLiteral("pnlMain"));
    FMainLayout = static_cast<QVBoxLayout *>(FMainPanel->layout());
    FContainerLayout->addWidget(FMainPanel);
    FContainerLayout->addStretch(1);
}

TFrItemBase::~TFrItemBase()
{
    // Unbind before the controls go, so no parameter keeps an observer of this frame.
    if (FAktItem) {
        FAktItem->SetOnRemoveIt({});
        if (FItemObserver)
            FItemObserver->SetSubject(nullptr);
    }
}

void TFrItemBase::SetAktItem(TItemBase *Value)
{
    if (Value == FAktItem)
        return;
    if (FAktItem) {
        DetachItem();
        FAktItem = nullptr;
    }
    Clear();
    FAktItem = Value;
    if (FAktItem)
        AttachItem();
}

void TFrItemBase::AdaptFormToPanel(QWidget *AParent, int &NeedWidth, int &NeedHeight)
{
    const QSize need = FContainer->sizeHint();
    NeedWidth = need.width();
    NeedHeight = need.height();
    setParent(AParent);
    if (AParent) {
        if (!AParent->layout()) {
            auto *l = new QVBoxLayout(AParent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        AParent->layout()->addWidget(this);
    }
    show();
}

void TFrItemBase::AttachItem()
{
    ShowTitle();
    if (!FItemObserver) {
        FItemObserver = std::make_unique<TObserver>();
        FItemObserver->SetOnUpdate([this](TObserver *) { ItemChanged(); });
        FItemObserver->SetOnNotifyRelease([this](TObserver *) {
            // The item is gone: nothing of it may be called any more.
            FAktItem = nullptr;
            if (FFrCommon)
                FFrCommon->DropItem();
            Clear();
        });
    }
    FItemObserver->SetSubject(FAktItem);
    if (!FFrCommon) {
        FFrCommon = new TFrItmCommon(this);
        FFrCommon->hide();
        AddPage(FFrCommon, QCoreApplication::translate("TFrObserver", "Allgemein"));
    }
    FFrCommon->SetItem(FAktItem);
    QPointer<TFrItemBase> self(this);
    FAktItem->SetOnRemoveIt([self](TItemBase *) {
        if (self)
            self->ItemRemoved();
    });
}

void TFrItemBase::ShowTitle()
{
    // The class name stays the item's own (documents and lookups use it); its caption is shown.
    if (FAktItem)
        FContainer->setTitle(ItemCaptionText(FAktItem->ItemClassName()));
}

void TFrItemBase::changeEvent(QEvent *Event)
{
    TFrObserver::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange)
        ShowTitle();
}

void TFrItemBase::DetachItem()
{
    if (FItemObserver)
        FItemObserver->SetSubject(nullptr);
    if (FFrCommon)
        FFrCommon->SetItem(nullptr);
    FAktItem->SetOnRemoveIt({});
}

void TFrItemBase::ItemChanged()
{
    if (!FAktItem || FEvaluating)
        return;
    FEvaluating = true;
    try {
        FAktItem->EvaluateAll(false);
    } catch (...) {
        // An expression that does not evaluate is reported where the item is drawn or
        // generated; the frame keeps showing what was typed.
    }
    FEvaluating = false;
}

void TFrItemBase::ItemRemoved()
{
    if (FAktItem)
        FAktItem->SetOnRemoveIt({});
    setParent(nullptr);
    SetAktItem(nullptr);
    deleteLater();
}

QWidget *TFrItemBase::NewPagePanel(const QString &Name)
{
    QWidget *w = ItemFramePlainPanel(this, Name);
    w->hide();
    return w;
}

void TFrItemBase::EnsureTabSet()
{
    if (FTabSet || FDockTabSet)
        return;
    if (ItemFrameFlyingTabs()) {
        FDockTabSet = new TEkDockTabSet(FContainer);
        FDockTabSet->setObjectName(QStringLiteral("DockTabSet"));
        FContainerLayout->insertWidget(0, FDockTabSet);
        return;
    }
    FTabSet = new QTabBar(FContainer);
    FTabSet->setObjectName(QStringLiteral("TabSet"));
    FTabSet->setDrawBase(false);
    FContainerLayout->insertWidget(0, FTabSet);
    // The controls present so far make the first page.
    FMainPanel->setObjectName(QStringLiteral("pnlHome"));
    FPages.push_back(FMainPanel);
    FTabSet->addTab(QStringLiteral("Home"));
    FCurrentPage = 0;
    connect(FTabSet, &QTabBar::currentChanged, this, [this](int I) { TabChanged(I); });
}

void TFrItemBase::AddPage(QWidget *Panel, const QString &Caption)
{
    if (!Panel || Panel->parentWidget() != this)
        return;
    EnsureTabSet();
    if (FDockTabSet) {
        Panel->setWindowTitle(Caption);
        Panel->show();
        TTabDockPanel *dock = FDockTabSet->DockClient(Panel);
        FDockTabSet->setTabText(FDockTabSet->count() - 1, Caption);
        // The pages stand right under their tabs, above the main controls: below them
        // a page shown by its tab would open out of sight in a pane of limited height.
        FContainerLayout->insertWidget(
            FContainerLayout->indexOf(FDockTabSet) + FDockTabSet->DockClientCount(), dock);
        // A docked client becomes the current tab: the frame opens on its first page.
        FDockTabSet->setCurrentIndex(0);
        return;
    }
    QWidget *page = ItemFramePlainPanel(FContainer, QStringLiteral("pnlPage") + QString::number(FPages.size()));
    page->hide();
    page->layout()->addWidget(Panel);
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    Panel->show();
    FContainerLayout->insertWidget(FContainerLayout->count() - 1, page);
    FPages.push_back(page);
    FTabSet->addTab(Caption);
}

void TFrItemBase::TabChanged(int Index)
{
    if (Index == FCurrentPage || Index < 0 || Index >= int(FPages.size()))
        return;
    if (FCurrentPage >= 0)
        FPages.at(size_t(FCurrentPage))->hide();
    FCurrentPage = Index;
    FPages.at(size_t(Index))->show();
}

QStringList TFrItemBase::PageCaptions() const
{
    QStringList r;
    if (FTabSet)
        for (int i = 0; i < FTabSet->count(); ++i)
            r << FTabSet->tabText(i);
    if (FDockTabSet)
        for (int i = 0; i < FDockTabSet->count(); ++i)
            r << FDockTabSet->tabText(i);
    return r;
}

bool TFrItemBase::ShowPage(const QString &Caption)
{
    const int i = PageCaptions().indexOf(Caption);
    if (i < 0)
        return false;
    if (FTabSet)
        FTabSet->setCurrentIndex(i);
    else
        FDockTabSet->setCurrentIndex(i);
    return true;
}
