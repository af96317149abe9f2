// An INI file in any of the encodings the reader accepts (Windows-1252, UTF-8, UTF-16
// with byte-order mark): every section and key read in every typed form, then the file
// form written back in Windows-1252.

#include "FuzzSupport.h"
#include "Common/EkCodePage.h"
#include "Common/EkInifilesExt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        const QString name = FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("settings.ini"));
        TExtMemInifile ini(name, QStringLiteral("0.###"));
        for (const QString &section : ini.ReadSections()) {
            ini.ReadSectionValues(section);
            for (const QString &key : ini.ReadSection(section)) {
                ini.ReadString(section, key, QString());
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
                ini.ReadFloat(section, key, 0);
            }
        }
        EncodeWindows1252(JoinTextLines(ini.GetStrings()));
    });
    return 0;
}
