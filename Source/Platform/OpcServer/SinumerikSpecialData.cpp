/*
 * Publishes the integer arrays described in a definition file and keeps them in step with the
 * control. Texts from the control arrive through HandleData into Values, while client changes go
 * through SetElement into Pending and reach the control on the next Update. An entry's position in
 * the list fixes its link id, so the list keeps its order and size after construction.
 */
#include "Platform/OpcServer/SinumerikSpecialData.h"

#include "Platform/OpcServer/SinumerikValueTexts.h"

#include "Common/EkInifilesExt.h"

#include <QFileInfo>

using namespace OvSinumerik;

TSpecialData::TSpecialData(TSinumerikDataList &list, const QString &definitionFile)
    : TSinumerikBaseData(list)
{
    if (definitionFile.isEmpty() || !QFileInfo::exists(definitionFile))
        return;
    const TMemIniFile ini(definitionFile);
    for (const QString &section : ini.ReadSections()) {
        TEntry entry;
        entry.Name = section;
        // Bounded: a damaged file must not make the server allocate without limit.
        const int length = std::clamp(ini.ReadInteger(section, QStringLiteral("Length"), 0), 0, 65536);
        // Pending has the same length as Values. With Length 0 it stays empty, so such an entry is
        // not writable even when Write is set.
        entry.Values = QList<int>(length, 0);
        if (ini.ReadBool(section, QStringLiteral("Write"), false))
            entry.Pending = entry.Values;
        entry.Byte = ini.ReadBool(section, QStringLiteral("Byte"), false);
        entry.Format = ini.ReadString(section, QStringLiteral("Format"), QString());
        FEntries.push_back(std::move(entry));
    }
}

QString TSpecialData::Suffix(const TEntry &entry) const
{
    return QLatin1String(entry.Byte ? ByteSuffix : IntegerSuffix);
}

void TSpecialData::AdviseItems()
{
    // An entry without a control variable is linked to nothing: its items never change.
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        if (!FEntries[i].Format.isEmpty())
            Server()->AdviseNc(FEntries[i].Format + Suffix(FEntries[i]), FirstId + static_cast<int>(i));
}

void TSpecialData::UnadviseItems()
{
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        Server()->UnadviseNcId(FirstId + static_cast<int>(i));
}

void TSpecialData::ReadItems()
{
    for (TEntry &entry : FEntries) {
        QString text;
        // Only Pending is filled here, giving a writable entry a starting value to publish; Values
        // follows when the link delivers its text. If the request fails, Pending stays as it was.
        if (entry.Writable() && !entry.Format.isEmpty() && Server()->RequestItem(entry.Format, Suffix(entry), text))
            CopyInto(entry.Byte ? ParseByteList(text) : ParseIntegerList(text), entry.Pending);
    }
}

bool TSpecialData::HandleData(int id, const QString &text)
{
    const int index = id - FirstId;
    if (index < 0 || index >= static_cast<int>(FEntries.size()))
        return false;
    TEntry &entry = FEntries[static_cast<std::size_t>(index)];
    CopyInto(entry.Byte ? ParseByteList(text) : ParseIntegerList(text), entry.Values);
    // A client's change that has not been sent yet must survive an incoming text, so Pending
    // follows the control only while the entry is not dirty.
    if (entry.Writable() && !entry.Dirty)
        entry.Pending = entry.Values;
    return true;
}

void TSpecialData::Update()
{
    if (!Attached())
        return;
    for (TEntry &entry : FEntries) {
        if (!entry.Dirty)
            continue;
        // The whole array is sent, not just the changed element. If the client has set an element
        // back to the control's value, the arrays are equal and nothing is written.
        if (entry.Pending != entry.Values && !entry.Format.isEmpty())
            Server()->WriteIntegerArray(entry.Format + Suffix(entry), entry.Pending);
        entry.Dirty = false;
    }
}

int TSpecialData::Element(int entry, int index) const
{
    if (entry < 0 || entry >= static_cast<int>(FEntries.size()))
        return 0;
    const TEntry &e = FEntries[static_cast<std::size_t>(entry)];
    const QList<int> &values = e.Writable() ? e.Pending : e.Values;
    return index >= 0 && index < values.size() ? values[index] : 0;
}

QList<int> TSpecialData::Elements(int entry) const
{
    // Unlike Element, this does not check entry, so the caller must pass a valid index.
    const TEntry &e = FEntries[static_cast<std::size_t>(entry)];
    return e.Writable() ? e.Pending : e.Values;
}

void TSpecialData::SetElement(int entry, int index, int value)
{
    TEntry &e = FEntries[static_cast<std::size_t>(entry)];
    // Pending is empty for an entry that is not writable, so the range check also refuses writes
    // to those. With Pending 0, 0, 0, setting index 1 to 7 gives 0, 7, 0 and marks the entry for
    // the next Update.
    if (index < 0 || index >= e.Pending.size() || e.Pending[index] == value)
        return;
    e.Pending[index] = value;
    e.Dirty = true;
}
