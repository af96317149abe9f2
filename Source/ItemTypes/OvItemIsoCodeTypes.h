/*
 * Declares three concrete item classes, the text base shared by two of them, and visitor
 * interfaces for text and laser items. The static Class() gives the class record without an
 * instance, as registration needs, while the virtual ItemClass() gives the same record through a
 * base pointer. The registry learns of these classes when RegisterOvItemIsoCodeTypes runs.
 */
#pragma once
// Items that carry text or stand for an operation rather than geometry: a block of
// DIN 66025 / ISO code for the NC program (with an optional tool), lines of data for
// the 2D laser, and a probing operation.

#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

// The interfaces below name these classes before they are defined.
class TItemAbstractText;
class TItem2DLaser;

// Inherits IInterface virtually so that one visitor can implement several such interfaces and
// still have a single IInterface base.
class IItemAbstractTextVisitor : public virtual IInterface
{
public:
    virtual void VisitItemAbstractText(TItemAbstractText *Item) = 0;
};

class IItem2DLaserVisitor : public virtual IInterface
{
public:
    virtual void VisitItem2DLaser(TItem2DLaser *Item) = 0;
};

class TItemAbstractText : public TItemBase
{
public:
    using TItemBase::TItemBase;

    void Accept(IInterface *Visitor) override;
    // Refers to the item's own list, so a later SetLines or load shows through it; copy it to keep
    // the old text.
    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &Value);

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    QStringList FLines;
};

class TItemDIN : public TItemAbstractText
{
public:
    explicit TItemDIN(TBaseObject *AParent = nullptr);
    ~TItemDIN() override;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    // The item keeps ownership, so the references end with it. They are not const, so a parameter
    // can be changed even through a const item.
    TExpString &ToolId() const { return *FToolId; }
    TExpInteger &Tooltype() const { return *FTooltype; }

    QString GetDefaultCaption() const override;
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    // Both are created in the constructor, which lets the accessors dereference them without a
    // null test.
    std::unique_ptr<TExpInteger> FTooltype;
    std::unique_ptr<TExpString> FToolId;
};

class TItem2DLaser : public TItemAbstractText
{
public:
    explicit TItem2DLaser(TBaseObject *AParent = nullptr);
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;
    QString GetDefaultCaption() const override;
    QString GetInfoPriority() const override { return QString(); }
};

class TItemProbe : public TItemBase
{
public:
    explicit TItemProbe(TBaseObject *AParent = nullptr);
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;
    QString GetDefaultCaption() const override;
};

void RegisterOvItemIsoCodeTypes();
