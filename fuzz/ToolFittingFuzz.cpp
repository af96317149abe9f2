// Feeds arbitrary bytes to the tool fitting reader, as a damaged ".OvTCF" file would.
// The tree holds a unit with places and a few registered tools, so that lines can
// match places and tools whatever their case.

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
class TFuzzPlace : public TAbstractPlace
{
public:
    bool AcceptsTool(IAbstractTool *Tool) override { return Tool != nullptr; }
};

class TFuzzUnit : public virtual ISubStructure
{
public:
    TFuzzUnit()
        : FPlaces(&FOwner, TAbstractPlaces::CreatorOf<TFuzzPlace>())
    {
        const char *ids[] = { "ID_A", "ID_B", "id_a", "ID_C" };
        for (const char *id : ids)
            FPlaces.AddPlace()->SetIdentifier(QString::fromLatin1(id));
    }
    int SubItemCount() override { return FPlaces.Count(); }
    IInterface *GetSubItem(int Index) override { return FPlaces.Items(Index); }
    int IndexOfSubItem(IInterface *Item) override { return FPlaces.IndexOfSubItem(Item); }

private:
    QObject FOwner;
    TAbstractPlaces FPlaces;
};

struct TFuzzTools {
    TFuzzTools()
    {
        Drill.SetIdentifier(QStringLiteral("ID_T1"));
        Saw.SetIdentifier(QStringLiteral("ID_T2"));
        Drill.RegisterTool();
        Saw.RegisterTool();
    }
    TDrillTool Drill;
    TSawTool Saw;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TFuzzTools tools;
    TFuzzUnit unit;
    try {
        const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        ClearToolFitting(&unit);
        // The fitting itself takes any lines (an edit's snapshot); the file's reader
        // refuses what is no fitting file.
        ReadToolFitting(SplitTextLines(DecodeAnsiText(bytes)), &unit);
        ClearToolFitting(&unit);
        ReadToolFitting(ToolFittingLines(bytes, QStringLiteral("fuzz.OvTCF")), &unit);
        QStringList lines;
        WriteToolFitting(lines, &unit);
        ClearToolFitting(&unit);
    } catch (const Exception &) {
        // the system's own errors are an answer; anything else escaping is a bug
    }
    return 0;
}
