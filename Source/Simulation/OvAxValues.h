#pragma once
// The positions of the 14 axis categories with the control's axis names and the
// modulo flags of rotary axes: what every NC state carries and the kernel addresses
// by name.

#include "Common/OvAxisTypes.h"

#include <array>
#include <cstdint>
#include <memory>

// "TAxValues.IndexOfName: Invalid axis name ['<name>']!"
class EInvalidAxName : public Exception
{
public:
    using Exception::Exception;
};

// Not reference counted: owned by its state (or a local), handed out as a provider.
class TAxValues : public virtual IAxisValueProvider
{
public:
    TAxValues() = default;
    TAxValues(const TAxValues &) = default;
    TAxValues &operator=(const TAxValues &) = default;

    double AxisValue(TAxisCategory Category) override { return FValues[Category]; }
    double Value(TAxisCategory Category) const { return FValues[Category]; }
    void SetAxisValue(TAxisCategory Category, double Value) { FValues[Category] = Value; }
    const QString &AxisName(TAxisCategory Category) const { return (*FNames)[Category]; }
    void SetAxisName(TAxisCategory Category, const QString &Value);
    bool AxisModulo(TAxisCategory Category) const { return (FModulo >> Category) & 1u; }
    void SetAxisModulo(TAxisCategory Category, bool Value)
    {
        const auto bit = std::uint16_t(1u << Category);
        FModulo = std::uint16_t(Value ? FModulo | bit : FModulo & ~bit);
    }

    // By the control's name; an unknown name raises EInvalidAxName.
    double AxisValueByName(const QString &Name) const { return FValues[IndexOfName(Name)]; }
    void SetAxisValueByName(const QString &Name, double Value) { FValues[IndexOfName(Name)] = Value; }

    // X, Y and Z of both heads are linear; rotary and change categories are not.
    static bool AxisLinear(TAxisCategory Category);
    bool AxisLinearByName(const QString &Name) const { return AxisLinear(IndexOfName(Name)); }

    // Values only, from a provider; names and flags stay. Nothing for null.
    void AssignFromProvider(IAxisValueProvider *AxVal);
    // The first category of that name, ignoring case; EInvalidAxName when none.
    TAxisCategory IndexOfName(const QString &Name) const;
    // True when any category carries that name, ignoring case (two empty names match).
    bool IsValidAxName(const QString &Name) const;

    bool operator==(const TAxValues &Other) const;

private:
    using TNames = std::array<QString, cAxisCategoryCount>;
    static const std::shared_ptr<const TNames> &NoNames();

    std::array<double, cAxisCategoryCount> FValues {};
    // Shared between copies until one is renamed: every NC state carries axis values,
    // and the names change only when the machine does.
    std::shared_ptr<const TNames> FNames = NoNames();
    // One bit per category: every state of a program carries these.
    std::uint16_t FModulo = 0;
    static_assert(cAxisCategoryCount <= 16);
};
