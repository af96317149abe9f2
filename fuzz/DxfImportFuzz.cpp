// A DXF file imported into a workpiece with every dialect, with and without blocks (the
// contours chained), and each workpiece exported again as DXF.

#include "FuzzSupport.h"

#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool ready = [] {
        InstallSimpleVariablesFactory();
        RegisterOvItemTypes();
        return true;
    }();
    (void)ready;
    const QString name = FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("drawing.dxf"));
    for (int dialect = 0; dialect < DxfDialectCount; ++dialect) {
        for (const bool blocks : { false, true }) {
            TDxfImportSettings settings;
            settings.Type = dialect;
            settings.UseBlocks = blocks;
            RunRefusingQuietly([&] {
                std::unique_ptr<TItemBase> item = TDxfFileFilter1::ImportWith(name, settings);
                if (!item)
                    return;
                item->EvaluateAll(false);
                TExportOmissions omitted;
                TDxfFileFilter1::ExportWith(FuzzInputFile(QByteArray(), QStringLiteral("out.dxf")),
                                            item.get(), settings, omitted);
            });
        }
    }
    return 0;
}
