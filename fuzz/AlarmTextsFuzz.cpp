// The operator software's texts: an alarm text file (with "$" references among its
// texts) read, its texts and the input's lines expanded as program messages, the same
// lines read as alarm records, alarm lists and protocol lines, and the input read as
// the state texts file.

#include "FuzzSupport.h"

#include "Common/EkCodePage.h"
#include "MachineSpecific/OvAlarmRecords.h"
#include "MachineSpecific/OvAlarmTexts.h"
#include "MachineSpecific/OvStateTexts.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray bytes = FuzzBytes(Data, Size);
    TAlarmTexts texts;
    texts.LoadFile(FuzzInputFile(bytes, QStringLiteral("alarm_GR.com")));
    const QString text = DecodeWindows1252(bytes);
    const QStringList lines = SplitTextLines(text);
    for (const QString &line : lines) {
        if (texts.ConvertProgramMessage(line).size() > TAlarmTexts::MaxLength)
            std::abort();
        (void)TAlarmRecord::FromText(line);
        (void)FirstAlarmDisplay(line);
        (void)HelpTopicWords(line);
        (void)AlarmProtocolStateMark(line);
    }
    (void)ParseAlarmList(text);
    (void)OrderAlarmProtocol(lines);
    (void)HelpTopicPage(lines, lines.value(0));
    TStateTexts states;
    const QString file = FuzzInputFile(bytes, QStringLiteral("HD_GR.txt"));
    states.Load(QFileInfo(file).absolutePath(), QStringLiteral("GR"));
    for (int code = 0; code < 64; ++code)
        if (states.Text(0, code).size() > TStateTexts::MaxLength)
            std::abort();
    return 0;
}
