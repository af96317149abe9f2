#pragma once
// The parts of a drilling's frame, each given the whole drilling: the side it is drilled
// from (turning the drilling onto another side), mirroring, technology (cycle and three
// feeds), rotation and slope, and the depth with drilling through.

#include "Editor/RObserver.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <memory>

class TItemBohrung;

class TFrItmDrillingBase : public TFrObserver
{
public:
    explicit TFrItmDrillingBase(QWidget *parent = nullptr);
    ~TFrItmDrillingBase() override;

    TItemBohrung *Item() const { return FItem; }
    void SetItem(TItemBohrung *Value);
    void Clear() override;

protected:
    virtual void AttachItem() { }
    virtual void DetachItem() { }
    virtual void ItemChanged() { }

private:
    TItemBohrung *FItem = nullptr;
    std::unique_ptr<TObserver> FItemObserver;
};

class TFrItmDrillingSide : public TFrItmDrillingBase, public virtual INotifyColorChange
{
public:
    explicit TFrItmDrillingSide(QWidget *parent = nullptr);
    ~TFrItmDrillingSide() override;
    // The panel button follows the item colours.
    void ColorChanged() override { VisualStyleChanged(); }
    // The transform code that turns a drilling from side From to side To (0..4); 0 when
    // the sides are equal or outside that range.
    static int TransformCode(int From, int To);
    // What a click on the button of Side does.
    void ChooseSide(int Side);
    QToolButton *SideButton(int Side) const { return FSides.at(size_t(Side - 1)); }
    void VisualStyleChanged() override;

protected:
    void AttachItem() override { ItemChanged(); }
    void ItemChanged() override;

private:
    std::array<QToolButton *, 4> FSides {};
    QToolButton *FPanel;
    // The colour page this frame listens to (it lives as long as the configuration).
    TGlbCfgItemColors *FColors = nullptr;
};

class TFrItmDrillingMirror : public TFrItmDrillingBase
{
public:
    explicit TFrItmDrillingMirror(QWidget *parent = nullptr);
    QToolButton *Button(int Axis) const { return FButtons.at(size_t(Axis - 1)); }

protected:
    void AttachItem() override { ItemChanged(); }
    void ItemChanged() override;

private:
    std::array<QToolButton *, 3> FButtons {};
    bool FShowing = false;
};

class TFrItmDrillingTechnology : public TFrItmDrillingBase
{
    Q_OBJECT
public:
    explicit TFrItmDrillingTechnology(QWidget *parent = nullptr);

protected:
    void AttachItem() override;

private:
    QSpinBox *FCycle;
    std::array<QSpinBox *, 3> FFeeds {};
};

class TFrItmDrillingRotSlope : public TFrItmDrillingBase
{
    Q_OBJECT
public:
    explicit TFrItmDrillingRotSlope(QWidget *parent = nullptr);
    QLineEdit *RotationEdit() const { return FRotation; }
    QLineEdit *SlopeEdit() const { return FSlope; }

protected:
    void AttachItem() override { ItemChanged(); }
    void ItemChanged() override;

private:
    QLineEdit *FRotation;
    QLineEdit *FSlope;
};

class TFrItmDrillingDepth : public TFrItmDrillingBase
{
    Q_OBJECT
public:
    explicit TFrItmDrillingDepth(QWidget *parent = nullptr);
    QToolButton *ThroughButton() const { return FThrough; }
    QLineEdit *DepthEdit() const { return FDepth; }

protected:
    void AttachItem() override;
    void ItemChanged() override;

private:
    QLineEdit *FDepth;
    QToolButton *FThrough;
    bool FShowing = false;
};
