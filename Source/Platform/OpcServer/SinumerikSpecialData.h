#pragma once
// The special items: one entry per section of the installation's definition file, each
// an integer array bound to a control variable (Format), followed by a hot link with id
// 20000 + entry index. Writable entries keep pending values that Update pokes.

#include "Platform/OpcServer/SinumerikServerTypes.h"

#include <vector>

class TSpecialData : public TSinumerikBaseData
{
public:
    struct TEntry {
        QString Name;
        QString Format;
        bool Byte = false;
        QList<int> Values;
        QList<int> Pending; // empty when not writable
        bool Dirty = false;
        bool Writable() const { return !Pending.isEmpty(); }
        int Length() const { return static_cast<int>(Values.size()); }
    };
    static constexpr int FirstId = 20000;

    // Reads the definition file; a missing file gives no entries.
    TSpecialData(TSinumerikDataList &list, const QString &definitionFile);

    void AdviseItems() override;
    void ReadItems() override;
    void UnadviseItems() override;
    bool HandleData(int id, const QString &text) override;
    void Update() override;

    const std::vector<TEntry> &Entries() const { return FEntries; }
    // The value published for an element: the pending value of a writable entry.
    int Element(int entry, int index) const;
    QList<int> Elements(int entry) const;
    void SetElement(int entry, int index, int value);

private:
    QString Suffix(const TEntry &entry) const;
    std::vector<TEntry> FEntries;
};
