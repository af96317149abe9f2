/*
 * Applies one INI section to a QSerialPort. LoadComPortSettingsFromFile resolves the file name and
 * hands the opened INI object to LoadComPortSettings, which reads the keys and passes usable
 * values to the port's setters. The port's own state supplies the defaults for the line settings,
 * so it should carry its intended values before the call.
 */
#include "GlobalConfig/OvComPortSettings.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

#include <sys/stat.h>

namespace
{

// Runs parallel to Parities: the same index gives name and value, and both loops stop at 5, so a
// new entry touches all four places.
const char *const ParityNames[] = { "None", "Odd", "Even", "Mark", "Space" };
const QSerialPort::Parity Parities[] = { QSerialPort::NoParity, QSerialPort::OddParity,
    QSerialPort::EvenParity, QSerialPort::MarkParity, QSerialPort::SpaceParity };

QString ParityName(QSerialPort::Parity Parity)
{
    for (int i = 0; i < 5; ++i)
        if (Parities[i] == Parity)
            return QString::fromLatin1(ParityNames[i]);
    return QStringLiteral("None");
}

} // namespace

bool IsSerialDevice(const QString &Path)
{
    // Only a device: a settings file must not make the reader open an ordinary file.
    if (!QFileInfo(Path).isAbsolute())
        return false;
    // Links are followed first, so a symbolic link to a device passes; a path that does not exist
    // gives an empty string.
    const QString target = QFileInfo(Path).canonicalFilePath();
    struct stat status = {};
    return !target.isEmpty() && ::stat(QFile::encodeName(target).constData(), &status) == 0
        && S_ISCHR(status.st_mode);
}

int ComPortNumber(const QString &PortName)
{
    static const QRegularExpression ttyS(QStringLiteral("^(?:/dev/)?ttyS(\\d+)$"));
    const QRegularExpressionMatch match = ttyS.match(PortName);
    return match.hasMatch() ? match.captured(1).toInt() + 1 : 0;
}

QString ComPortName(int Number)
{
    return QStringLiteral("ttyS%1").arg(Number - 1);
}

void LoadComPortSettings(QSerialPort &Port, const TCustomIniFile &Ini, const QString &Section)
{
    const int current = ComPortNumber(Port.portName());
    const QString com = Ini.ReadString(Section, QStringLiteral("Com"), QString()).trimmed();
    bool isNumber = false;
    const int number = com.toInt(&isNumber);
    if (isNumber) {
        // A port already named /dev/ttyS0 has number 1, so Com=1 leaves that spelling alone; 0 and
        // negative numbers are ignored.
        if (number != current && number > 0)
            Port.setPortName(ComPortName(number));
    } else if (!com.isEmpty() && IsSerialDevice(com))
        Port.setPortName(com);
    Port.setBaudRate(Ini.ReadInteger(Section, QStringLiteral("Baud"), Port.baudRate()));
    const int dataBits = Ini.ReadInteger(Section, QStringLiteral("DataBits"), Port.dataBits());
    // QSerialPort's enumerators equal the bit counts 5 to 8, which makes the cast valid; 9 leaves
    // the port unchanged.
    if (dataBits >= 5 && dataBits <= 8)
        Port.setDataBits(QSerialPort::DataBits(dataBits));
    const int stopBits = Ini.ReadInteger(
        Section, QStringLiteral("StopBits"), Port.stopBits() == QSerialPort::TwoStop ? 2 : 1);
    if (stopBits == 1 || stopBits == 2)
        Port.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    const QString parity
        = Ini.ReadString(Section, QStringLiteral("Parity"), ParityName(Port.parity())).trimmed();
    // An unknown word matches no entry and leaves the parity alone.
    for (int i = 0; i < 5; ++i)
        if (parity.compare(QLatin1String(ParityNames[i]), Qt::CaseInsensitive) == 0) {
            Port.setParity(Parities[i]);
            break;
        }
}

void LoadComPortSettingsFromFile(QSerialPort &Port, const QString &FileName, const QString &Section)
{
    const QString name = ResolvePathNoCase(FileName);
    if (!QFileInfo(name).isFile())
        return;
    TMemIniFile ini(name);
    LoadComPortSettings(Port, ini, Section);
}
