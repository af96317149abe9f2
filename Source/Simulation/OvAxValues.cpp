#include "Simulation/OvAxValues.h"

const std::shared_ptr<const TAxValues::TNames> &TAxValues::NoNames()
{
    static const std::shared_ptr<const TNames> none = std::make_shared<const TNames>();
    return none;
}

void TAxValues::SetAxisName(TAxisCategory Category, const QString &Value)
{
    if ((*FNames)[Category] == Value)
        return;
    auto names = std::make_shared<TNames>(*FNames);
    (*names)[Category] = Value;
    FNames = std::move(names);
}

bool TAxValues::AxisLinear(TAxisCategory Category)
{
    switch (Category) {
    case cAxisX1:
    case cAxisY1:
    case cAxisZ1:
    case cAxisX2:
    case cAxisY2:
    case cAxisZ2:
        return true;
    default:
        return false;
    }
}

void TAxValues::AssignFromProvider(IAxisValueProvider *AxVal)
{
    if (AxVal == nullptr)
        return;
    for (int i = 0; i < cAxisCategoryCount; ++i)
        FValues[i] = AxVal->AxisValue(TAxisCategory(i));
}

TAxisCategory TAxValues::IndexOfName(const QString &Name) const
{
    const QString upper = Name.toUpper();
    for (int i = 0; i < cAxisCategoryCount; ++i)
        if ((*FNames)[i].toUpper() == upper)
            return TAxisCategory(i);
    throw EInvalidAxName(QStringLiteral("TAxValues.IndexOfName: Invalid axis name ['%1']!").arg(Name));
}

bool TAxValues::IsValidAxName(const QString &Name) const
{
    for (const QString &axisName : *FNames)
        if (axisName.compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TAxValues::operator==(const TAxValues &Other) const
{
    return FValues == Other.FValues && (FNames == Other.FNames || *FNames == *Other.FNames)
        && FModulo == Other.FModulo;
}
