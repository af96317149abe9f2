#pragma once
// Small frames that edit one group of parameters several item kinds share: the feed,
// the tool choice, the approach or retract of a contour and the depth steps. The item
// frame hands each its parameters when an item is attached; Clear takes them away.

#include "Editor/RObserver.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <memory>

class TAttach;
class TExpBoolean;
class TExpDouble;
class TExpInteger;
class TExpString;

// The tools documents may choose from: the machine's selector, installed by the program
// (and by tests); none leaves only the variable choice.
IToolSelector *ItemFrameToolSelector();
void SetItemFrameToolSelector(IToolSelector *Selector);

class TFrItmFeed : public TFrObserver
{
public:
    // An empty caption shows the feed's own ("Vorschub:", translated).
    explicit TFrItmFeed(QWidget *parent = nullptr, const QString &Caption = {});
    void SetData(TExpInteger *Value);
    QSpinBox *Spinner() const { return FSpinner; }

private:
    QSpinBox *FSpinner;
};

// A bit set of TToolSelectClass values.
using TToolSelectClasses = unsigned;
constexpr TToolSelectClasses ToolClassBit(TToolSelectClass C)
{
    return 1u << unsigned(C);
}
constexpr TToolSelectClasses cDefaultToolSelectClasses
    = ToolClassBit(tsSaw) | ToolClassBit(tsDrill) | ToolClassBit(tsRouter);

class TFrItmToolSelect : public TFrObserver
{
    Q_OBJECT
public:
    explicit TFrItmToolSelect(QWidget *parent = nullptr);
    ~TFrItmToolSelect() override;

    TToolSelectClasses ToolSelectClasses() const { return FToolSelectClasses; }
    void SetToolSelectClasses(TToolSelectClasses Value) { FToolSelectClasses = Value; }
    void SetExpToolType(TExpInteger *Value);
    void SetExpDiameter(TExpDouble *Value);
    void SetExpToolId(TExpString *Value);
    void Clear() override;

    // The list anew: "<variabel>", then per class a separator and its sorted tools.
    void RebuildList();
    // What choosing entry I does (the user's choice in the list).
    void ChooseEntry(int I);

    QComboBox *ToolCombo() const { return FCombo; }
    QLineEdit *ToolTypeEdit() const { return FToolType; }
    QLineEdit *DiameterEdit() const { return FDiameter; }
    QWidget *DiameterPanel() const { return FDiameterPanel; }

private:
    void ShowToolId();
    void UpdateEnabled();

    TToolSelectClasses FToolSelectClasses = cDefaultToolSelectClasses;
    TExpInteger *FExpToolType = nullptr;
    TExpDouble *FExpDiameter = nullptr;
    TExpString *FExpToolId = nullptr;
    std::unique_ptr<TObserver> FToolIdObserver;
    QComboBox *FCombo;
    QLineEdit *FToolType;
    QLineEdit *FDiameter;
    QWidget *FDiameterPanel;
    bool FChoosing = false;
};

class TFrItmAttach : public TFrObserver
{
    Q_OBJECT
public:
    // Approach by default (a text left empty shows the approach's own); the retract frame
    // gives its own caption and hints, translated.
    explicit TFrItmAttach(QWidget *parent = nullptr, const QString &Caption = {},
        const QString &FlyingHint = {}, const QString &StopHint = {});
    void SetData(TAttach *Attach, TExpBoolean *Stop);

    QComboBox *TypeCombo() const { return FType; }
    QToolButton *FlyingButton() const { return FFlying; }
    QToolButton *StopButton() const { return FStop; }

private:
    QComboBox *FType;
    QLineEdit *FDistance;
    QToolButton *FFlying;
    QToolButton *FStop;
};

class TFrItmDepthSteps : public TFrObserver
{
    Q_OBJECT
public:
    explicit TFrItmDepthSteps(QWidget *parent = nullptr);
    void SetData(TExpDouble *DeltaDepth, TExpInteger *DeltaCount);

private:
    QLineEdit *FDeltaDepth;
    QLineEdit *FDeltaCount;
};
