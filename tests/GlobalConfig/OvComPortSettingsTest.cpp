#include "GlobalConfig/OvComPortSettings.h"

#include "Common/EkInifilesExt.h"

#include <QSerialPort>
#include <gtest/gtest.h>

TEST(ComPortSettingsTest, KeysSetThePortMissingKeysKeepIt)
{
    QSerialPort port;
    port.setPortName("ttyS0");
    port.setBaudRate(9600);
    port.setParity(QSerialPort::OddParity);
    TMemIniFile ini("Barcode.ini");
    ini.SetStrings({ "[Serial]", "Com=3", "Baud=19200", "DataBits=7", "StopBits=2",
        "Parity=  eVeN ", "[Bad]", "Parity=evn", "DataBits=12" });
    LoadComPortSettings(port, ini, "Serial");
    EXPECT_EQ(port.portName(), "ttyS2");
    EXPECT_EQ(port.baudRate(), 19200);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(port.stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(port.parity(), QSerialPort::EvenParity);

    LoadComPortSettings(port, ini, "Bad"); // a misspelt parity changes nothing
    EXPECT_EQ(port.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data7);
    LoadComPortSettings(port, ini, "Missing");
    EXPECT_EQ(port.portName(), "ttyS2");
    EXPECT_EQ(port.baudRate(), 19200);
    LoadComPortSettingsFromFile(port, "/nonexistent/Barcode.ini", "Serial");
    EXPECT_EQ(port.baudRate(), 19200);
    EXPECT_EQ(ComPortNumber("/dev/ttyS4"), 5);
    EXPECT_EQ(ComPortNumber("ttyUSB0"), 0);
}
