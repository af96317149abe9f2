// The common file and data errors a user reads come out in the chosen language: English with
// the program's English language file loaded, German without it.

#include "Common/EkComponentStream.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamText.h"
#include "Common/OvBaseObjects.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

#ifdef OV_LANGUAGE_DIR

namespace
{

// Runs Action and gives back the text of the Exception it raises. Without one it returns a marker
// that matches none of the expected beginnings, so a missing error shows up as a failed
// comparison. Exceptions of other types pass through.
QString MessageOf(const std::function<void()> &Action)
{
    try {
        Action();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Each case provokes the same failure twice, first without and then with the English translator,
// and compares how the two messages begin. The files needed for this lie in a temporary folder
// that is removed at the end of the test.
TEST(CommonMessagesLanguage, FileAndDataErrorsFollowTheChosenLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "missing" is never created, so saving into it has to fail.
    const QString missingFolder = dir.filePath(QStringLiteral("missing/a.ini"));
    const QString unreadable = dir.filePath(QStringLiteral("locked.ini"));
    {
        // The inner scope closes the file, so its content is written before the permissions
        // change.
        QFile file(unreadable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[A]\nB=1\n");
    }
    // Leaves the owner only the right to write, so opening the file for reading fails for an
    // ordinary user.
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    const QString zeros = dir.filePath(QStringLiteral("zeros.ini"));
    const QString cut = dir.filePath(QStringLiteral("cut.ini"));
    // One file holds sixteen zero bytes. The other ends after "Ke", before any equals sign, which
    // makes its second line neither a section nor an entry.
    for (const auto &[file, bytes] :
        { std::pair { zeros, QByteArray(16, '\0') }, std::pair { cut, QByteArray("[A]\r\nKe") } }) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const struct {
        const char *Name;
        // A function instead of a finished text, because the message has to be produced once per
        // language.
        std::function<QString()> Message;
        QString German; // the start of the message
        QString English;
    } cases[] = {
        { "save without a name", [] { return SaveFileContent(QString(), "x"); },
            QStringLiteral("Datei \"\" kann nicht gespeichert werden. Kein Dateiname"),
            QStringLiteral("File \"\" cannot be saved. No file name") },
        { "save into a missing folder", [&] { return SaveFileContent(missingFolder, "x"); },
            QStringLiteral("Datei \"%1\" kann nicht gespeichert werden. ").arg(missingFolder),
            QStringLiteral("File \"%1\" cannot be saved. ").arg(missingFolder) },
        { "unreadable settings file",
            [&] { return MessageOf([&] { TMemIniFile ini(unreadable); }); },
            QStringLiteral("Datei \"%1\" kann nicht ge\u00f6ffnet werden. ").arg(unreadable),
            QStringLiteral("File \"%1\" cannot be opened. ").arg(unreadable) },
        { "file version", [] { return EInvalidFileVersion().Message(); },
            QStringLiteral("inkompatible Dateiversion"),
            QStringLiteral("incompatible file version") },
        { "class", [] { return EInvalidClass().Message(); },
            QStringLiteral("ung\u00fcltige Klasse"), QStringLiteral("invalid class") },
        { "range", [] { return ERangeError().Message(); },
            QStringLiteral("Index ausserhalb Bereich"), QStringLiteral("index out of range") },
        // A file of bytes where settings were expected, and one cut inside a line.
        { "settings file of zeros", [&] { return MessageOf([&] { TMemIniFile ini(zeros); }); },
            QStringLiteral("Datei \"%1\", Zeile 1: Steuerzeichen (0x00), keine Textdatei")
                .arg(zeros),
            QStringLiteral("File \"%1\", line 1: control character (0x00), not a text file")
                .arg(zeros) },
        { "settings file cut inside a line",
            [&] { return MessageOf([&] { TMemIniFile ini(cut, TIniLines::Entries); }); },
            QStringLiteral("Datei \"%1\", Zeile 2: \"Ke\" ist weder ein Abschnitt noch ein Eintrag "
                           "(Name=Wert)")
                .arg(cut),
            QStringLiteral(
                "File \"%1\", line 2: \"Ke\" is neither a section nor an entry (name=value)")
                .arg(cut) },
        // The component stream a machine file is read with.
        { "stream cut off",
            [] { return MessageOf([] { ObjectTextToBinary("object A: TB\r\n  X = 1\r\n"); }); },
            QStringLiteral("'end' erwartet in Zeile 3"),
            QStringLiteral("'end' expected on line 3") },
        { "no stream",
            [] {
                // The file name passed in must lead the message, so that the user learns which
                // file could not be read.
                return MessageOf(
                    [] { StreamDataToBinary("\x01\x02junk", QStringLiteral("m.OvMDF")); });
            },
            QStringLiteral("m.OvMDF: ungültiges Datenformat"),
            QStringLiteral("m.OvMDF: invalid stream format") },
    };
    QTranslator english;
    // Checked before the cases run: without the language file each English comparison would fail
    // and hide the real cause.
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (geteuid() == 0 && QString::fromLatin1(c.Name) == QLatin1String("unreadable settings file"))
            continue; // the administrator reads every file
        // Taken while no translator is installed, since the texts in the code are German.
        const QString german = c.Message();
        EXPECT_TRUE(german.startsWith(c.German)) << german.toStdString();
        // Installed for a single call and removed right after it, so that the next case gets its
        // German message again.
        QCoreApplication::installTranslator(&english);
        // Produced anew, because a text already built keeps its language. This works only if the
        // wording is looked up when the error is made or read, not once at program start.
        const QString inEnglish = c.Message();
        QCoreApplication::removeTranslator(&english);
        EXPECT_TRUE(inEnglish.startsWith(c.English)) << inEnglish.toStdString();
    }
}

#endif
