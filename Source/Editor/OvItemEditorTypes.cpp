#include "Editor/OvItemEditorTypes.h"

#include "Editor/RItemFrames.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QStringList>
#include <QWidget>

void TItemFormRegistry::RegisterItemForm(const QString &ItemClass, const TItemFormClass &FormClass)
{
    if (FForms.count(ItemClass) != 0)
        throw EItemFormRegistered(QLatin1Char('"') + ItemClass + QStringLiteral("\" Form bereits registriert"));
    FForms.emplace(ItemClass, FormClass);
}

const TItemFormClass *TItemFormRegistry::FindByClassName(const QString &ItemClass) const
{
    const auto it = FForms.find(ItemClass);
    return it == FForms.end() ? nullptr : &it->second;
}

const TItemFormClass *TItemFormRegistry::FindItemForm(int FormId) const
{
    const TItemClass cls = ItemRegistry().Id2Class(FormId);
    return cls ? FindByClassName(cls->ClassName) : nullptr;
}

bool TItemFormRegistry::CanEditItemForm(const TItemBase *Item) const
{
    return Item && Item->GetFormId() >= 0 && FindItemForm(Item->GetFormId());
}

bool TItemFormRegistry::CreateItemForm(
    TItemBase *Item, QWidget *Panel, int &NeedWidth, int &NeedHeight, QWidget **Frame) const
{
    if (Frame)
        *Frame = nullptr;
    if (!Item || !Panel || Item->GetFormId() < 0)
        return false;
    const TItemFormClass *cls = FindItemForm(Item->GetFormId());
    if (!cls || !cls->Create)
        return false;
    QWidget *owner = Panel->parentWidget() ? Panel->parentWidget() : Panel;
    QWidget *w = cls->Create(owner);
    auto *form = dynamic_cast<IItemBaseForm *>(w);
    if (!form) {
        delete w;
        return false;
    }
    form->SetAktItem(Item);
    form->AdaptFormToPanel(Panel, NeedWidth, NeedHeight);
    if (Frame)
        *Frame = w;
    return true;
}

QStringList TItemFormRegistry::ItemClassNames() const
{
    QStringList r;
    for (const auto &e : FForms)
        r << e.first;
    return r;
}

TItemFormRegistry &ItemFormRegistry()
{
    static TItemFormRegistry registry = [] {
        TItemFormRegistry r;
        RegisterItemFrames(r);
        return r;
    }();
    return registry;
}

bool CanEditItemForm(const TItemBase *Item)
{
    return ItemFormRegistry().CanEditItemForm(Item);
}

bool CreateItemForm(TItemBase *Item, QWidget *Panel, int &NeedWidth, int &NeedHeight)
{
    return ItemFormRegistry().CreateItemForm(Item, Panel, NeedWidth, NeedHeight);
}
