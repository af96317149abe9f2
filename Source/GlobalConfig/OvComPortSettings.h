#pragma once
// Serial-port settings from a section of an INI file: "Com" (port number, 1 is the first
// serial port "ttyS0"; or the path of a serial device, such as "/dev/ttyUSB0" or
// "/dev/ttyACM0" of a USB scanner), "Baud", "DataBits", "StopBits" and "Parity" ("None", "Odd", "Even",
// "Mark", "Space"). A missing key keeps the port's current setting.

#include <QString>

class QSerialPort;
class TCustomIniFile;

// The port number of a port name ("ttyS0" is 1), 0 for other names.
int ComPortNumber(const QString &PortName);
// The port name of a port number (1 is "ttyS0").
QString ComPortName(int Number);
// An absolute path that names a character device (links followed).
bool IsSerialDevice(const QString &Path);

void LoadComPortSettings(QSerialPort &Port, const TCustomIniFile &Ini, const QString &Section);
// Reads the file (a missing file or section leaves the port as it was).
void LoadComPortSettingsFromFile(
    QSerialPort &Port, const QString &FileName, const QString &Section);
