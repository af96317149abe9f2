/*
 * Checks the translation of Windows-style names into D-Bus names and the masking of passwords in
 * command texts. ProgIds are looked up and give a bus name with an object path, while DDE service
 * and topic names are converted by escaping. Each converted path is also run through the validity
 * check, which has its own test for the rules that escaping must satisfy.
 */
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusSecrets.h"

#include <gtest/gtest.h>

namespace {

TEST(DBusNames, ProgIdsMapToTheirServers)
{
    const auto server = OvDBus::OpcServerForProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
    // An unknown ProgId gives an empty result, so it must be tested before it is dereferenced.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->BusName, QStringLiteral("org.orvano.OvOPCSin"));
    EXPECT_EQ(server->Path, QStringLiteral("/org/orvano/OvOPCSin/OpcServer"));
    const auto console = OvDBus::OpcServerForProgId(QStringLiteral("opc.sinumerik.machineswitch"));
    ASSERT_TRUE(console);
    EXPECT_EQ(console->BusName, QStringLiteral("org.orvano.Control.Machineswitch"));
    EXPECT_EQ(console->Path, QStringLiteral("/org/orvano/Control/Machineswitch"));
    EXPECT_FALSE(OvDBus::OpcServerForProgId(QStringLiteral("Other.Server.1")));
    // Automation servers and OPC servers are separate groups: the OPC server looked up above is
    // not an automation ProgId.
    EXPECT_TRUE(OvDBus::IsAutomationProgId(QStringLiteral("OvOPCSin.ToolServer")));
    EXPECT_FALSE(OvDBus::IsAutomationProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1")));
}

TEST(DBusNames, DdeNamesBecomeBusNamesAndPaths)
{
    struct TCase {
        const char *Service, *Topic, *BusName, *Path;
    };
    // Escaping works on UTF-8 bytes, each becoming "_" and two hex digits. The "-" of "nc-dde" is
    // 2d, which gives nc_2ddde, and the two bytes of the umlaut give _c3_a4. A dot becomes _2e and
    // so cannot start a new name element.
    const TCase cases[] = {
        {"ncdde", "machineswitch", "org.orvano.Control.Dde.ncdde",
         "/org/orvano/Control/Dde/ncdde/machineswitch"},
        // DDE names are case-insensitive: both spellings meet.
        {"DHServer", "Result", "org.orvano.Control.Dde.dhserver",
         "/org/orvano/Control/Dde/dhserver/result"},
        // Other bytes are escaped; a leading digit gets a "_".
        {"nc-dde", "1st topic", "org.orvano.Control.Dde.nc_2ddde",
         "/org/orvano/Control/Dde/nc_2ddde/_1st_20topic"},
        {"\xc3\xa4", "a.b", "org.orvano.Control.Dde._c3_a4", "/org/orvano/Control/Dde/_c3_a4/a_2eb"},
        // Names given in bus form stay as they are.
        {"org.orvano.OvValmor", "/org/orvano/OvValmor", "org.orvano.OvValmor",
         "/org/orvano/OvValmor"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Service);
        const QString service = QString::fromUtf8(c.Service);
        EXPECT_EQ(OvDBus::DdeServiceBusName(service), QString::fromUtf8(c.BusName));
        const QString path = OvDBus::DdeTopicPath(service, QString::fromUtf8(c.Topic));
        EXPECT_EQ(path, QString::fromUtf8(c.Path));
        EXPECT_TRUE(OvDBus::IsValidObjectPath(path));
    }
    // An element of a D-Bus name or path must not be empty, so an empty DDE name still yields one
    // character.
    EXPECT_EQ(OvDBus::EscapeDdeName(QString()), QStringLiteral("_"));
}

TEST(DBusNames, ObjectPathValidity)
{
    // The root is the only path that may end in a slash. Elsewhere each element needs at least one
    // character out of letters, digits and "_", which is why "-" has to be escaped.
    EXPECT_TRUE(OvDBus::IsValidObjectPath(QStringLiteral("/")));
    EXPECT_TRUE(OvDBus::IsValidObjectPath(QStringLiteral("/org/orvano/A_1")));
    EXPECT_FALSE(OvDBus::IsValidObjectPath(QStringLiteral("org")));
    EXPECT_FALSE(OvDBus::IsValidObjectPath(QStringLiteral("/org//x")));
    EXPECT_FALSE(OvDBus::IsValidObjectPath(QStringLiteral("/org/")));
    EXPECT_FALSE(OvDBus::IsValidObjectPath(QStringLiteral("/org/a-b")));
}

TEST(DBusSecrets, LoginCommandKeepsItsFormWithoutThePassword)
{
    struct TCase {
        const char *In, *Out;
    };
    // The mask has eight asterisks whatever the password's length: the twelve characters of
    // "longpassword" shrink to eight. A quote inside the password must not end the masking early,
    // so in "a"b c" everything up to the quote before _N_LOGIN_ is replaced. Spacing, letter case
    // and surrounding text stay, and commands without a login are returned unchanged.
    const TCase cases[] = {
        {R"(PI_START(/NC, 001, "geheim  ", _N_LOGIN_))",
         R"(PI_START(/NC, 001, "********", _N_LOGIN_))"},
        {R"(Execute error: PI_START(/NC,001,"a"b c",_N_LOGIN_) refused)",
         R"(Execute error: PI_START(/NC,001,"********",_N_LOGIN_) refused)"},
        {R"(pi_start(/nc, 001, "longpassword", _n_login_))",
         R"(pi_start(/nc, 001, "********", _n_login_))"},
        {"PI_START(/NC, 001, _N_LOGOUT)", "PI_START(/NC, 001, _N_LOGOUT)"},
        {"PI_START(/NC, 201, _N_SETUFR)", "PI_START(/NC, 201, _N_SETUFR)"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(OvDBus::MaskSecrets(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

} // namespace
