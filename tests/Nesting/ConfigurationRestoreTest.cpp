// A restore with the main program's readers over the program's own backup of an
// installation: every configuration file the program reads again is tried before a single
// file is replaced.

#include "GlobalConfig/OvBackup.h"
#include "GlobalConfig/OvRestoreReaders.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Nesting/OvConfigurationRestoreReaders.h"
#include "Nesting/OvMaterialList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <optional>

namespace
{

QByteArray ReadAll(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &Path, const QByteArray &Data)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    file.write(Data);
}

// Every file below Root by its path below Root, with its content.
QMap<QString, QByteArray> Files(const QString &Root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(Root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(Root).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// A text cut two characters into the first line from the middle on that holds a name (a
// section header or an entry): what is left of that line is neither.
QByteArray CutInsideAName(const QByteArray &Text)
{
    qsizetype start = Text.indexOf('\n', Text.size() / 2) + 1;
    while (start > 0 && start < Text.size()) {
        const qsizetype end = Text.indexOf('\n', start);
        const QByteArray line = Text.mid(start, end < 0 ? -1 : end - start).trimmed();
        const qsizetype eq = line.indexOf('=');
        if (line.startsWith('[') || eq > 2)
            return Text.left(start + 2);
        start = end + 1;
    }
    ADD_FAILURE() << "no line with a name after the middle";
    return Text;
}

QByteArray RandomBytes(qsizetype Size, quint32 Seed)
{
    QByteArray bytes(Size + 4, '\0');
    QRandomGenerator(Seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes.left(Size);
}

struct TAskCounter : TBackupReporter {
    int Asked = 0;
    TOverwriteAnswer AskOverwrite(const QString &) override
    {
        ++Asked;
        return oaAll;
    }
};

} // namespace

// Each configuration file of the backup (tool list, fitting, machine, settings, cups,
// materials, palette) cut, zeroed or replaced by random bytes: the archive is refused
// before anything is asked or replaced, naming the file and why in the program's language
// (German, Qt's own texts too). A material list cut is a list of fewer materials, as the
// program reads it (a line it does not understand is skipped), and restores. The good
// archive restores every file byte for byte.
TEST(ConfigurationRestore, AFileThatDoesNotReadRefusesTheArchiveAndAGoodOneRestoresByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt's own texts (the XML reader's) in the program's language, as the program loads them.
    int argc = 1;
    char name[] = "test_nesting";
    char *argv[] = { name, nullptr };
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);
    QTranslator qtGerman;
    const bool german = qtGerman.load(QLocale(QLocale::German), QStringLiteral("qt"),
        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (german)
        QCoreApplication::installTranslator(&qtGerman);
    RegisterCfgMachineFileClasses();

    // The installation's configuration as a backup takes it: the settings beside the
    // configuration folder with the sample machine, its cups, palette and material list.
    const QString source = dir.filePath(QStringLiteral("source"));
    QMap<QString, QByteArray> good;
    for (const QFileInfo &file :
        QDir(QStringLiteral(OV_TESTDATA_DIR "/sample/config")).entryInfoList(QDir::Files))
        good.insert(QStringLiteral("Conf/") + file.fileName(), ReadAll(file.absoluteFilePath()));
    good.insert(QStringLiteral("OvValmor.ini"),
        ReadAll(QStringLiteral(OV_SOURCE_DIR "/Apps/OvValmor/Orvano.ini")));
    good.insert(QStringLiteral("Conf/MaterialDB.csv"),
        QByteArray(MaterialDBDefaultText)
            + "Eiche,2800,2070,19,10,10,0,0,X,1,4.4\r\n\"Buche, "
              "gedämpft\",2800,2070,19,,,,,Y,,\r\n");
    for (auto it = good.cbegin(); it != good.cend(); ++it)
        ASSERT_FALSE(it.value().isEmpty()) << it.key().toStdString();

    TRestoreReaders readers = StandardRestoreReaders();
    AddSettingsRestoreReader(readers, { QStringLiteral("OvValmor.ini") });
    const QString dxf = dir.filePath(QStringLiteral("installed/Conf/DXF"));
    AddConfigurationRestoreReaders(readers, [dxf] { return dxf; });

    // The installation restored into holds older versions of every file.
    const QString installed = dir.filePath(QStringLiteral("installed"));
    QMap<QString, QByteArray> old;
    for (auto it = good.cbegin(); it != good.cend(); ++it)
        old.insert(it.key(), "old " + it.key().toUtf8() + "\r\n");
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        WriteAll(installed + u'/' + it.key(), it.value());
    TBackupFolders installation;
    installation.CommonAppDir = installed;
    installation.CommonBaseDir = installed;

    struct TFileCase {
        const char *Entry;
        const char *Cut; // what the refusal of a cut file says; null: a cut file restores
        const char *Zeroed; // ... of a file of zeros
        const char *Random; // ... of random bytes
    };
    const TFileCase files[] = {
        { "Conf/Sample.OvTLS", "(Zeile ", "(Zeile 1, Spalte 1)", "(Zeile 1, Spalte " },
        { "Conf/Sample.OvTCF", "ist keine Zeile einer Werkzeugbestückung (Platz=Werkzeug)",
            "Steuerzeichen (0x00), keine Textdatei", "Steuerzeichen" },
        { "Conf/Sample.OvMDF", "erwartet in Zeile ", "ungültiges Datenformat",
            "ungültiges Datenformat" },
        { "OvValmor.ini", "ist weder ein Abschnitt noch ein Eintrag (Name=Wert)",
            "Steuerzeichen (0x00), keine Textdatei", "Steuerzeichen" },
        { "Conf/Orvano.OvCUP", "ist weder ein Abschnitt noch ein Eintrag (Name=Wert)",
            "Steuerzeichen (0x00), keine Textdatei", "Steuerzeichen" },
        { "Conf/MaterialDB.csv", nullptr, "Steuerzeichen (0x00), keine Textdatei",
            "Steuerzeichen" },
        { "Conf/Orvano.plt", "(Zeile ", "(Zeile 1, Spalte 1)", "(Zeile 1, Spalte " },
    };
    const QString archive = dir.filePath(QStringLiteral("CONFIG.ZIP"));
    const auto backUp = [&](const QMap<QString, QByteArray> &Content) {
        QDir(source).removeRecursively();
        for (auto it = Content.cbegin(); it != Content.cend(); ++it)
            WriteAll(source + u'/' + it.key(), it.value());
        TBackupFolders from;
        from.CommonAppDir = source;
        TBackupReporter quiet;
        QFile::remove(archive);
        const TBackupResult written = WriteBackup(archive, bkConfig, from, quiet);
        EXPECT_EQ(written.FileCount, int(Content.size()));
        EXPECT_TRUE(written.Skipped.isEmpty()) << written.Skipped.join(u'\n').toStdString();
    };
    quint32 seed = 111;
    for (const TFileCase &file : files) {
        const QString entry = QString::fromLatin1(file.Entry);
        const QByteArray data = good.value(entry);
        const struct {
            const char *Kind;
            QByteArray Data;
            const char *Said;
        } variants[] = {
            { "cut", file.Cut ? CutInsideAName(data) : data.left(data.size() / 2), file.Cut },
            { "zeroed", QByteArray(data.size(), '\0'), file.Zeroed },
            { "random", RandomBytes(data.size(), seed++), file.Random },
        };
        for (const auto &variant : variants) {
            SCOPED_TRACE(entry.toStdString() + " " + variant.Kind);
            QMap<QString, QByteArray> content = good;
            content.insert(entry, variant.Data);
            backUp(content);
            TAskCounter reporter;
            if (!variant.Said) {
                EXPECT_EQ(RestoreBackup(archive, installation, reporter, readers).Restored,
                    int(good.size()));
                EXPECT_EQ(ReadAll(installed + u'/' + entry), variant.Data);
                for (auto it = old.cbegin(); it != old.cend(); ++it)
                    WriteAll(installed + u'/' + it.key(), it.value());
                continue;
            }
            try {
                RestoreBackup(archive, installation, reporter, readers);
                ADD_FAILURE() << "not refused";
            } catch (const EBackupError &error) {
                const QString said = error.Message();
                // The archive, then the entry as the archive names it.
                EXPECT_TRUE(said.startsWith(archive + QStringLiteral(": ")) && said.contains(entry))
                    << said.toStdString();
                EXPECT_TRUE(said.contains(QString::fromUtf8(variant.Said))) << said.toStdString();
                for (const char *english :
                    { "expected", "nvalid", "rror", "remature", "nexpected", " not " })
                    EXPECT_FALSE(
                        german && said.contains(QLatin1String(english), Qt::CaseInsensitive))
                        << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral(".restore-"))) << said.toStdString();
            }
            EXPECT_EQ(reporter.Asked, 0);
            EXPECT_EQ(Files(installed), old);
        }
    }

    backUp(good);
    TAskCounter reporter;
    const TRestoreResult restored = RestoreBackup(archive, installation, reporter, readers);
    EXPECT_EQ(restored.Restored, int(good.size()));
    EXPECT_FALSE(restored.HasErrors);
    EXPECT_EQ(Files(installed), good);
    if (german)
        QCoreApplication::removeTranslator(&qtGerman);
}
