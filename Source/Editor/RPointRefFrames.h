#pragma once
// The reference-point frames embedded in the item frames: a point (X, Y and Z, or X and
// Y only), a single Z or X position, and the rotation point with its angle. Each axis is
// a length field with its unit label; the reference of each axis (left/centre/right,
// front/centre/rear, top/middle/bottom) is chosen with tool buttons, the XY grid showing
// rear on top.

#include "Editor/RObserver.h"

#include <QGroupBox>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>

class TExpExtended;
class TPointRef;
class TPosRef;

class TFrPointRefBase : public TFrObserver
{
public:
    enum TLayout { plXY, plXYZ, plZ, plX };
    using TAllowRefXYEvent = std::function<void(TFrPointRefBase *Sender, int RefX, int RefY, bool &Allow)>;
    using TAllowRefEvent = std::function<void(TFrPointRefBase *Sender, int Ref, bool &Allow)>;

    TFrPointRefBase(QWidget *parent, TLayout Layout, const QString &Caption);
    ~TFrPointRefBase() override;

    TPointRef *Data() const { return FData; }
    // Binds positions 1, 2 and 3 of the point (the axes the frame has).
    void SetData(TPointRef *Value);
    TPosRef *DataX() const { return FDataX; }
    TPosRef *DataY() const { return FDataY; }
    TPosRef *DataZ() const { return FDataZ; }
    void SetDataX(TPosRef *Value);
    void SetDataY(TPosRef *Value);
    void SetDataZ(TPosRef *Value);

    void SetOnAllowRefXY(TAllowRefXYEvent E) { FOnAllowRefXY = std::move(E); UpdateActions(); }
    void SetOnAllowRefZ(TAllowRefEvent E) { FOnAllowRefZ = std::move(E); UpdateActions(); }

    QGroupBox *Group() const { return FGroup; }
    QLineEdit *Edit(int Axis) const { return FEdit.at(size_t(Axis - 1)); }
    QLabel *AxisLabel(int Axis) const { return FLabel.at(size_t(Axis - 1)); }
    QLabel *UnitLabel(int Axis) const { return FUnit.at(size_t(Axis - 1)); }
    // The XY grid button of Tag (Y type x 10 + X type), or the Z (X) button of a type.
    QToolButton *GridButton(int Tag) const;
    QToolButton *AxisButton(int Type) const { return FAxisButtons.at(size_t(Type)); }
    // The Z row (edit, unit label, reference buttons) on or off.
    void SetZControlsEnabled(bool Value);
    // Clicking the axis label of the single axis or of Z.
    void SetOnZLabelClicked(std::function<void()> E) { FOnZLabelClicked = std::move(E); }

    void UpdateActions();
    void Clear() override;
    // The right click on a grid button: the reference changes, the position stays.
    void KeepPositionGrid(int Tag);
    // The magic point's axis (0: all three) into the bound point.
    void TakeMagicPoint(int Axis);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The reference buttons' hints follow the language.
    void changeEvent(QEvent *Event) override;

private:
    void BindAxis(int Axis, TPosRef *Value);
    void ShowButtonHints();
    void ExecuteGrid(int Tag);
    void ExecuteAxis(int Type);

    TLayout FLayout;
    TPointRef *FData = nullptr;
    TPosRef *FDataX = nullptr;
    TPosRef *FDataY = nullptr;
    TPosRef *FDataZ = nullptr;
    QGroupBox *FGroup = nullptr;
    std::array<QLineEdit *, 3> FEdit { nullptr, nullptr, nullptr };
    std::array<QLabel *, 3> FLabel { nullptr, nullptr, nullptr };
    std::array<QLabel *, 3> FUnit { nullptr, nullptr, nullptr };
    std::array<QToolButton *, 9> FGrid {};
    std::array<QToolButton *, 3> FAxisButtons { nullptr, nullptr, nullptr };
    std::array<std::unique_ptr<TObserver>, 3> FPosObservers;
    TAllowRefXYEvent FOnAllowRefXY;
    TAllowRefEvent FOnAllowRefZ;
    std::function<void()> FOnZLabelClicked;
    bool FZEnabled = true;
};

class TFrPointRefXY : public TFrPointRefBase
{
public:
    explicit TFrPointRefXY(QWidget *parent = nullptr, const QString &Caption = QStringLiteral("Magic Point"))
        : TFrPointRefBase(parent, plXY, Caption)
    {
    }
};

class TFrPointRef : public TFrPointRefBase
{
public:
    explicit TFrPointRef(QWidget *parent = nullptr, const QString &Caption = QStringLiteral("Magic Point"))
        : TFrPointRefBase(parent, plXYZ, Caption)
    {
    }
};

class TFrPosRefZ : public TFrPointRefBase
{
public:
    explicit TFrPosRefZ(QWidget *parent = nullptr, const QString &Caption = QString())
        : TFrPointRefBase(parent, plZ, Caption)
    {
    }
};

class TFrPosRefX : public TFrPointRefBase
{
public:
    explicit TFrPosRefX(QWidget *parent = nullptr, const QString &Caption = QString())
        : TFrPointRefBase(parent, plX, Caption)
    {
    }
};

// The rotation point (X and Y) with its angle in degrees.
class TFrPointRefRot : public TFrPointRefBase
{
    Q_OBJECT
public:
    explicit TFrPointRefRot(QWidget *parent = nullptr);
    void SetDataAngle(TExpExtended *Value);
    QLineEdit *AngleEdit() const { return FAngle; }

private:
    QLineEdit *FAngle;
};
