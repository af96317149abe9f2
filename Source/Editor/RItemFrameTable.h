#pragma once
// Item frames laid out from a table: each row names a control, its caption and the
// parameter of the item it is bound to (found through the item's accessor when an item
// is attached), grouped into sections on the main page or on further pages. Frames with
// logic of their own derive from it and add that logic in their hooks.

#include "Editor/RItemBase.h"
#include "Editor/RItmSubFrames.h"

#include <QFormLayout>
#include <QStringList>
#include <functional>
#include <vector>

class TBaseObject;

// The parameter object of an item (null when the item is of another class).
using TItemParam = std::function<TBaseObject *(TItemBase &Item)>;

template <class T, class R> TItemParam ItemParam(R &(T::*Getter)() const)
{
    return [Getter](TItemBase &Item) -> TBaseObject * {
        auto *t = dynamic_cast<T *>(&Item);
        return t ? &(t->*Getter)() : nullptr;
    };
}

enum class TItemFieldKind {
    Point,      // TFrPointRef on a TPointRef
    PointXY,    // TFrPointRefXY on a TPointRef
    PosZ,       // TFrPosRefZ on a TPosRef
    PosX,       // TFrPosRefX on a TPosRef
    Length,     // length field on a TExpDouble
    Diameter,   // length field on a TExpDouble that refuses a value below zero (a diameter,
                // a radius, a distance, a depth)
    Size,       // length field on a TExpDouble that refuses zero and below (nothing of
                // that size can be cut: a pocket's width)
    Angle,      // expression field in degrees
    Expr,       // expression field
    Combo,      // combo box of Entries on a TExpInteger
    Choice,     // buttons Entries (hints Hints) storing Values in a TExpInteger
    IntToggle,  // one button storing Values[0] when down, Values[1] when up
    Toggle,     // one button on a TExpBoolean
    Feed,       // feed sub-frame on a TExpInteger
    Tool,       // tool selection: tool type, diameter (may be empty), tool id
    Attach,     // approach: attach, stop
    Retract,    // retract: attach, stop
    DepthSteps, // depth steps: step depth, count
    Rotation,   // rotation point and angle
};

struct TItemField {
    TItemFieldKind Kind;
    QString Name;
    QString Caption;
    std::vector<TItemParam> Params;
    QStringList Entries = {};
    QStringList Hints = {};
    std::vector<int> Values = {};
    TToolSelectClasses Tools = cDefaultToolSelectClasses;
};

struct TItemSection {
    // Empty: the main controls.
    QString Page;
    // Empty: no group box.
    QString Group;
    std::vector<TItemField> Fields;
};

struct TItemFrameLayout {
    QString FrameClass;
    int HelpContext = 0;
    std::vector<TItemSection> Sections;
};

class TFrItemTable : public TFrItemBase
{
    Q_OBJECT
public:
    TFrItemTable(QWidget *parent, const TItemFrameLayout &Layout);
    ~TFrItemTable() override;

    // The control or sub-frame made for the row of that name; null when none.
    QWidget *Field(const QString &Name) const;
    template <class W> W *FieldAs(const QString &Name) const { return dynamic_cast<W *>(Field(Name)); }
    const TItemFrameLayout &Layout() const { return FLayout; }

protected:
    void AttachItem() override;
    // The panel of a page (made on first request); empty Page: the main page.
    QWidget *PagePanel(const QString &Page);
    // A section's form on Page, in a group box when Group is given.
    QFormLayout *NewSection(const QString &Page, const QString &Group);

private:
    QWidget *MakeField(QWidget *Parent, QFormLayout *Form, const TItemField &F);
    void BindField(const TItemField &F, QWidget *Control);

    struct TBound {
        const TItemField *Def;
        QWidget *Control;
    };
    const TItemFrameLayout &FLayout;
    std::vector<TBound> FBound;
    std::vector<std::pair<QString, QWidget *>> FPagePanels;
};
