#include "GlobalConfig/OvComPortSettings.h"

#include "Common/EkInifilesExt.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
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

    // A device path names the port directly (USB scanners); a path that is no device,
    // or a relative one, changes nothing.
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("scanner")));
    struct Case {
        QString Com;
        QString Port;
    };
    const Case cases[] = {
        { "/dev/null", "null" },        // a character device (Qt names /dev/ ports by their name)
        { dir.filePath("scanner"), dir.filePath("scanner") }, // a link to one (a pty link)
        { dir.filePath("plain"), "ttyS2" },                  // an ordinary file
        { "/nonexistent/ttyUSB0", "ttyS2" },
        { "ttyUSB0", "ttyS2" },                              // not absolute
        { "2", "ttyS1" },
    };
    for (const Case &c : cases) {
        port.setPortName("ttyS2");
        TMemIniFile device("Barcode.ini");
        device.SetStrings({ "[Serial]", "Com=" + c.Com });
        LoadComPortSettings(port, device, "Serial");
        EXPECT_EQ(port.portName(), c.Port) << c.Com.toStdString();
    }
}
