// A damaged palette file is reported in the user's language: the messages of the palette
// reader come out English with the program's English language file loaded.

#include "Common/EkCommon.h"
#include "Common/OvCustomPaletteStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

// The message the storage gives for a file, reading its pages' first item too.
QString LoadError(const QString &Path)
{
    TCustomPaletteStorage storage;
    try {
        storage.LoadStorage(Path);
        if (storage.PageCount() > 0 && storage.GetPageItemCount(0) > 0)
            delete storage.LoadPageItem(0, 0);
    } catch (const Exception &error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(PaletteStorageLanguage, DamagedFilesAreReportedInTheChosenLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *Name;
        QByteArray Data;
        const char *German; // the message after the file name
        const char *English;
    } cases[] = {
        { "syntax", "<root><palette>", " (Zeile 1, Spalte 15): ", " (line 1, column 15): " },
        { "trailing", QByteArray("RS02\0\0\0\0x", 9), ": Ungültige Daten nach dem letzten Eintrag",
            ": Invalid data after the last entry" },
        { "item",
            "<root><palette><pages count=\"1\"><page0 count=\"1\"><item0>"
            "<object class=\"TNoSuchPaletteThing\"/></item0></page0></pages></palette></root>",
            ": Seite 1, Eintrag 1: ", ": page 1, entry 1: " },
    };
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Data);
        file.close();
        const QString german = LoadError(path);
        EXPECT_TRUE(german.startsWith(path + QString::fromUtf8(c.German))) << german.toStdString();
        QCoreApplication::installTranslator(&english);
        const QString inEnglish = LoadError(path);
        QCoreApplication::removeTranslator(&english);
        EXPECT_TRUE(inEnglish.startsWith(path + QString::fromUtf8(c.English)))
            << inEnglish.toStdString();
    }
}

#endif
