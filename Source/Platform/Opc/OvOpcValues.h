#pragma once
// Conversions of item values: a written value to the item's type (server side), and
// the element counts and number arrays of the client kit.

#include <QList>
#include <QString>
#include <QVariant>

namespace OvOpc {

// Converts value to the type of an item with the given signature ("i", "d", "b", "s",
// "ai", "ad", "as"). i<->d (double to integer rounds half to even), b<->i (non-zero is
// true); a scalar written to an array item is an array of one, element types alike.
// Answers OpcResult::Ok and sets out, or OpcResult::BadType.
quint32 ConvertToSignature(const QVariant &value, const QString &signature, QVariant &out);

// True when both values are the same (arrays element by element, doubles exactly).
bool SameValue(const QVariant &a, const QVariant &b);

// The element count of a value: the length of an array, -1 for a value that is no array.
int ElementCount(const QVariant &value);

// A value as an array of doubles or integers: one element for a value that is no array,
// else every element in order. Raise EOpcError "Variant array has unsupported element
// type" for elements that do not convert.
QList<double> AsDoubles(const QVariant &value);
QList<int> AsIntegers(const QVariant &value);

// Copies as many elements as the shorter of both holds, from index 0.
void CopyDoubles(const QList<double> &source, QList<double> &target);
void CopyIntegers(const QList<int> &source, QList<int> &target);

} // namespace OvOpc
