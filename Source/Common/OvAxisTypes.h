#pragma once
// The machine's axis and magazine categories and the interfaces through which axis
// values are supplied and announced.

#include "Common/EkClasses.h"

#include <QString>
#include <bitset>

enum TAxisCategory {
    cAxisX1,
    cAxisY1,
    cAxisZ1,
    cAxisC1,
    cAxisB1,
    cAxisX2,
    cAxisY2,
    cAxisZ2,
    cAxisC2,
    cAxisB2,
    cAxisChg1,
    cAxisChg2,
    cAxisChg3,
    cAxisChg4
};
constexpr int cAxisCategoryCount = 14;

using TAxisSet = std::bitset<cAxisCategoryCount>;

// One 64-bit value per category.
struct TAxisValues {
    double Values[cAxisCategoryCount] = {};
};
static_assert(sizeof(TAxisValues) == 112);

// "missing axis category"
class EAxisRangeError : public Exception
{
public:
    using Exception::Exception;
};

// The caption of a category; the ordinal is taken modulo 128, anything beyond the
// table raises EAxisRangeError("missing axis category"). The caption is German: the
// windows that list the categories show it translated in their own context.
QString AxisCategoryCaption(int Category);

class IAxisValueProvider : public virtual IInterface
{
public:
    virtual double AxisValue(TAxisCategory Category) = 0;
};

class INotifyAxisValue : public virtual IInterface
{
public:
    virtual void AxisValueChanged(TAxisCategory Category, double Value) = 0;
};

class INotifyAxisValues : public virtual IInterface
{
public:
    virtual void AxisValuesChanged(const TAxisSet &Changed, const TAxisValues &Values) = 0;
};
