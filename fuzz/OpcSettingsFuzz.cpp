// The OPC settings: the operator program's ".OPC" file, the server program's settings
// file and the special-item definition file it names. The input, split at lines
// "--8<--", gives the ".OPC" file, the server settings and the special-item file.

#include "FuzzSupport.h"

#include "Common/EkInifilesExt.h"
#include "MachineSpecific/DOpcClient.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "Platform/OpcServer/SinumerikServerSettings.h"
#include "Platform/OpcServer/SinumerikSpecialData.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QList<QByteArray> parts = FuzzParts(FuzzBytes(Data, Size), 3);
    RunRefusingQuietly([&] {
        const TMemIniFile opc(FuzzInputFile(parts[0], QStringLiteral("Prog.OPC")));
        (void)TOpcClientSettings::Read(opc);
        (void)TConsoleOpcSettings::Read(opc);
        (void)TSinumerikOpcSettings::Read(opc);
    });
    RunRefusingQuietly([&] {
        const QString special = FuzzInputFile(parts[2], QStringLiteral("Special.ini"));
        const TServerSettings settings = TServerSettings::Read(FuzzInputFile(parts[1], QStringLiteral("Server.INI")));
        (void)ResolveServerPath(settings.SpecialData, QFileInfo(special).absolutePath());
        TSinumerikDataList list;
        TSpecialData data(list, special);
        // The control's answer to each entry's hot link: the definition's own text.
        for (int entry = 0; entry < int(data.Entries().size()); ++entry) {
            data.HandleData(TSpecialData::FirstId + entry, QString::fromLatin1(parts[2].left(256)));
            for (int index = 0; index < data.Entries()[size_t(entry)].Length(); ++index)
                data.SetElement(entry, index, data.Element(entry, index) + 1);
        }
    });
    return 0;
}
