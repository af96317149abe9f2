// A file dialog of the program names the types and sizes of the files it lists in the
// program's language (German, or English with the English language file), never in the
// system's: no MIME description ("plain text document", "Folder"), no "bytes" in German.

#include "Common/Gui/EkFileDialogTexts.h"

#include "Common/Gui/EkChooseFile.h"
#include "Common/Gui/EkChooseFolder.h"
#include "Common/Gui/EkFileDialogSize.h"
#include "Common/Gui/EkFileTypeNames.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace
{

// The numbers of the test in German writing, whatever the machine's locale; the default
// locale is put back afterwards.
struct TGermanNumbers {
    TGermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~TGermanNumbers() { QLocale::setDefault(FBefore); }
    QLocale FBefore;
};

void WriteFile(const QString &Name, qint64 Size)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Name.toStdString();
    file.write(QByteArray(Size, 'x'));
    // Changed on 17 December 2026 at 14:05, local time.
    ASSERT_TRUE(file.setFileTime(
        QDateTime(QDate(2026, 12, 17), QTime(14, 5)), QFileDevice::FileModificationTime));
}

// The folder a user opens: a workpiece, a text file and a subfolder.
struct TSampleFolder {
    TSampleFolder()
    {
        EXPECT_TRUE(Dir.isValid());
        WriteFile(Dir.filePath(QStringLiteral("Platte.ldf")), 10);
        WriteFile(Dir.filePath(QStringLiteral("Notiz.txt")), 1536);
        EXPECT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Teile")));
        // The files' time of change as the rows expect it.
        const QDateTime changed(QDate(2026, 12, 17), QTime(14, 5));
        for (const char *name : { "Platte.ldf", "Notiz.txt" }) {
            QFile file(Dir.filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::ReadWrite)
                && file.setFileTime(changed, QFileDevice::FileModificationTime));
        }
    }
    QTemporaryDir Dir;
};

struct TListedFile {
    QString Size;
    QString Type;
    QString Date;
};

// The rows of the dialog's detail list as it shows them, once its model has read the
// folder: file name -> size and type columns.
std::map<QString, TListedFile> ListedFiles(QFileDialog &Dialog, int Count)
{
    std::map<QString, TListedFile> listed;
    auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return listed;
    const auto read = [&] {
        listed.clear();
        const QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QString type = model->index(row, 2, root).data().toString();
            if (type.isEmpty())
                return false; // not read yet
            listed[model->index(row, 0, root).data().toString()]
                = { model->index(row, 1, root).data().toString(), type,
                      model->index(row, 3, root).data().toString() };
        }
        return int(listed.size()) == Count;
    };
    EXPECT_TRUE(QTest::qWaitFor(read, 20000)) << "the dialog did not list the folder";
    return listed;
}

} // namespace

TEST(FileDialogTexts, SizesAreWrittenInTheProgramsUnits)
{
    const TGermanNumbers german;
    const struct {
        qint64 Bytes;
        const char *Text;
    } rows[] = {
        { 0, "0 Byte" },
        { 1, "1 Byte" },
        { 1023, "1023 Byte" },
        { 1024, "1,0 KB" },
        { 1536, "1,5 KB" },
        { 1048000, "1.023,4 KB" },
        { 1048524, "1.023,9 KB" },
        // 1023,97 KB would be written "1.024,0 KB": it is one megabyte.
        { 1048550, "1,0 MB" },
        { qint64(5) * 1024 * 1024 * 1024 + qint64(512) * 1024 * 1024, "5,5 GB" },
        { qint64(3) * 1024 * 1024 * 1024 * 1024, "3,0 TB" },
        // The largest unit goes on counting.
        { qint64(2048) * 1024 * 1024 * 1024 * 1024, "2.048,0 TB" },
    };
    for (const auto &row : rows)
        EXPECT_EQ(TFileDialogTexts::SizeText(row.Bytes).toStdString(), row.Text) << row.Bytes;
}

TEST(FileDialogTexts, TypesAreTheProgramsNames)
{
    const TFileTypeNames names;
    const struct {
        const char *Suffix;
        const char *Name;
    } rows[] = {
        { "ldf", "LDF-Werkstück" },
        { "LDF", "LDF-Werkstück" },
        { "OvLdx", "XML-Werkstück" },
        { "mpr", "WoodWOP MPR-Datei" },
        { "dxf", "DXF-Zeichnung" },
        { "xml", "XML-Dokument" },
        { "ovj", "Jobliste" },
        { "INI", "Einstellungsdatei" },
        { "OvMDF", "Maschinendaten" },
        { "OvMTF", "Maschinen-Transfer-Datei" },
        { "OvTCF", "Werkzeugbestückung" },
        { "zip", "ZIP-Archiv" },
        { "txt", "Textdatei" },
        { "csv", "CSV-Datei" },
        { "OvGUD", "OVGUD-Datei" },
        { "", "Datei" },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(TFileTypeNames::OfSuffix(QString::fromUtf8(row.Suffix)).toStdString(), row.Name) << row.Suffix;
        EXPECT_EQ(names.type(QFileInfo(QStringLiteral("/nowhere/a.") + QString::fromUtf8(row.Suffix))).toStdString(),
            row.Name)
            << row.Suffix;
    }
    TSampleFolder folder;
    EXPECT_EQ(names.type(QFileInfo(folder.Dir.filePath(QStringLiteral("Teile")))).toStdString(), "Ordner");
    EXPECT_EQ(names.type(QFileInfo(folder.Dir.filePath(QStringLiteral("Makefile")))).toStdString(), "Datei");
    EXPECT_EQ(names.type(QFileInfo(QStringLiteral("/"))).toStdString(), "Laufwerk");
}

// The list's sizes, types and dates of change in the program's language: German dates
// were written in the system's format ("17 Dec 2026").
TEST(FileDialogTexts, TheDialogListsTypesAndSizesInTheProgramsLanguage)
{
    const TGermanNumbers german;
    TSampleFolder folder;
    // Each row: the file, then its size, type and date of change as the list shows them.
    using TRows = std::map<std::string, std::tuple<std::string, std::string, std::string>>;
    const struct {
        const char *Language; // the language file, none for German
        TRows Rows;
    } languages[] = {
        { nullptr,
            { { "Platte.ldf", { "10 Byte", "LDF-Werkstück", "17.12.2026 14:05" } },
                { "Notiz.txt", { "1,5 KB", "Textdatei", "17.12.2026 14:05" } },
                { "Teile", { "", "Ordner", "" } } } },
#ifdef OV_LANGUAGE_DIR
        { OV_LANGUAGE_DIR "/OvValmor.EN.qm",
            { { "Platte.ldf", { "10 bytes", "LDF workpiece", "17/12/2026 14:05" } },
                { "Notiz.txt", { "1,5 KB", "Text file", "17/12/2026 14:05" } },
                { "Teile", { "", "Folder", "" } } } },
#endif
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.Language ? language.Language : "German");
        QTranslator translator;
        if (language.Language) {
            ASSERT_TRUE(translator.load(QString::fromUtf8(language.Language)));
            QCoreApplication::installTranslator(&translator);
        }
        QFileDialog dialog(nullptr, QString(), folder.Dir.path());
        dialog.setViewMode(QFileDialog::Detail);
        SizeFileDialog(dialog);
        SizeFileDialog(dialog); // a second call changes nothing
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.findChildren<TFileDialogTexts *>().size(), 1);
        TRows shown;
        // The folder's own date is the time the test made it.
        for (const auto &[name, file] : ListedFiles(dialog, 3))
            shown[name.toStdString()] = { file.Size.toStdString(), file.Type.toStdString(),
                name == QLatin1String("Teile") ? std::string() : file.Date.toStdString() };
        EXPECT_EQ(shown, language.Rows);
        dialog.show();
        if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
            dialog.grab().save(QString::fromLocal8Bit(dir)
                + QStringLiteral("/filedialog-dates%1.png").arg(language.Language ? "-en" : ""));
        // The type column is as wide as the program's longest name in the language.
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        EXPECT_GE(view->header()->sectionSize(2),
            view->fontMetrics().horizontalAdvance(TFileTypeNames::OfSuffix(QStringLiteral("OvMTF"))));
        QCoreApplication::removeTranslator(&translator);
    }
}

#ifdef OV_LANGUAGE_DIR
TEST(FileDialogTexts, EnglishNamesAndUnits)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(TFileTypeNames::OfSuffix(QStringLiteral("csv")).toStdString(), "CSV file");
    EXPECT_EQ(TFileTypeNames::OfSuffix(QString()).toStdString(), "File");
    EXPECT_EQ(TFileTypeNames::OfSuffix(QStringLiteral("OvTCF")).toStdString(), "Tool fitting");
    EXPECT_EQ(TFileDialogTexts::SizeText(1).toStdString(), "1 byte");
    EXPECT_EQ(TFileDialogTexts::SizeText(2).toStdString(), "2 bytes");
    QCoreApplication::removeTranslator(&english);
}
#endif

TEST(FileDialogTexts, EveryChooserOfTheProgramShowsTheProgramsTexts)
{
    TSampleFolder folder;
    const struct {
        const char *Name;
        std::function<void()> Open;
    } choosers[] = {
        { "open", [&] { ChooseFileToOpen(nullptr, QString(), folder.Dir.path()); } },
        { "save", [&] { ChooseFileToSave(nullptr, QString(), folder.Dir.path()); } },
        { "folder", [&] { ChooseFolder(nullptr, QString(), folder.Dir.path()); } },
    };
    for (const auto &chooser : choosers) {
        SCOPED_TRACE(chooser.Name);
        bool opened = false;
        bool texts = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                look.stop();
                opened = true;
                texts = qobject_cast<TFileDialogTexts *>(dialog->proxyModel()) != nullptr;
                dialog->reject();
            }
        });
        look.start();
        chooser.Open();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(texts);
    }
}
