// The document file dialogs: the file types from the filter registry (with and without
// the all-files entry), the type chosen from a file's extension, the preview with its
// dimensions and the reason written across its drawing for a damaged file, the item
// names kept inside the drawing, its enlarged window and its single
// question about files outside a document's folder, read-only targets of saving, and
// the chosen types kept in the settings file.

#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"
#include "ZelvDoc/Gui/RZelvDocPreview.h"

#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvDispItems.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocModule.h"
#include "ZelvDocTestEnv.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A second format beside the native one, as the DXF filter registers itself.
class TDialogTestFilter : public TCustomFileFilter, public virtual ISingleImporter, public virtual IExporter
{
public:
    QString GetDescription() const override { return QStringLiteral("DXF-Zeichnung"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("dxf")); }
    bool MatchesExt(const QString &Ext) const override { return Ext.compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0; }
    std::unique_ptr<TItemBase> Import(QString &) override { return nullptr; }
    bool Export(QString &, TItemBase *) override { return false; }
    bool IsDocumentFormat() const override { return false; }
};

class FileDialogsTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FileFilterList().Add(Filter);
    }
    void TearDown() override
    {
        FileFilterList().Remove(Filter.get());
        ZelvDocEnvTest::TearDown();
    }
    // Runs one dialog of Dialogs, noting what it offered, and answers Answer.
    struct TSeen {
        QStringList Filters;
        QString Selected;
        bool HasPreview = false;
        QString Suffix;
    };
    static void Answer(TdmZelvDocFileDialogs &Dialogs, TSeen &Seen, const QStringList &Answer)
    {
        Dialogs.OnExecute = [&Seen, Answer](QFileDialog &D) {
            Seen.Filters = D.nameFilters();
            Seen.Selected = D.selectedNameFilter();
            Seen.HasPreview = D.findChild<TZelvDocPreview *>() != nullptr;
            Seen.Suffix = D.defaultSuffix();
            return Answer;
        };
    }
    std::shared_ptr<TDialogTestFilter> Filter = std::make_shared<TDialogTestFilter>();
    TdmZelvDoc Module;
};

} // namespace

TEST(FileDialogTypes, TheTypeFollowsTheExtension)
{
    const QList<TZelvDocFileType> types
        = ZelvDocFileTypes(QStringLiteral("Werkstück (*.ldf)|*.ldf|DXF (*.dxf)|*.dxf|MPR (*.mpr;*.xmpr)|*.mpr;*.xmpr"));
    ASSERT_EQ(types.size(), 3);
    struct TCase {
        int Current;
        const char *Name;
        int Expected;
    };
    const TCase cases[] = {
        { 0, "/a/b/teil.dxf", 1 },
        { 0, "TEIL.DXF", 1 }, // without regard to case
        { 2, "teil.xmpr", 2 },
        { 0, "teil.xmpr", 2 }, // a later pattern of a mask
        { 1, "teil.txt", 1 }, // none: the selection stays
        { 2, "teil", 2 },
        { 1, "teil.ldf", 0 },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ZelvDocFileTypeIndexFor(types, c.Current, QString::fromUtf8(c.Name)), c.Expected) << c.Name;
    EXPECT_EQ(ZelvDocMaskExtension(QStringLiteral("*.mpr;*.xmpr")), QStringLiteral("mpr"));
    EXPECT_EQ(ZelvDocMaskExtension(QStringLiteral("*.*")), QString());
    EXPECT_EQ(ZelvDocNameFilter(types[2]), QStringLiteral("MPR (*.mpr *.MPR *.xmpr *.XMPR)"));
    EXPECT_EQ(ZelvDocNameFilter({ QStringLiteral("Alle Dateien(*.*)"), QStringLiteral("*.*") }),
        QStringLiteral("Alle Dateien (*)"));
}

TEST_F(FileDialogsTest, ClassicDialogsShowAPreviewAndOpenEndsWithAllFiles)
{
    GlbCfgSystem()->SetShowPreview(true);
    TdmZelvDocFileDialogs dialogs;
    TSeen seen;
    const QString chosen = DataDir() + QStringLiteral("/Teil.ldf");
    Answer(dialogs, seen, { chosen });
    QString name = QStringLiteral("Zeichnung.DXF");
    ASSERT_TRUE(dialogs.LoadZelvDoc(name));
    EXPECT_EQ(name, chosen);
    EXPECT_TRUE(seen.HasPreview);
    ASSERT_GE(seen.Filters.size(), 3);
    EXPECT_TRUE(seen.Filters.last().startsWith(QStringLiteral("Alle Dateien")));
    EXPECT_TRUE(seen.Selected.startsWith(QStringLiteral("DXF-Zeichnung"))) << seen.Selected.toStdString();
    EXPECT_EQ(dialogs.TypeIndex(TdmZelvDocFileDialogs::dlgOpen), seen.Filters.indexOf(seen.Selected));

    // Saving lists the exporters only, and the default extension is the chosen type's.
    name = QStringLiteral("Zeichnung.dxf");
    ASSERT_TRUE(dialogs.SaveZelvDoc(name));
    EXPECT_FALSE(seen.HasPreview);
    EXPECT_FALSE(seen.Filters.last().startsWith(QStringLiteral("Alle Dateien")));
    EXPECT_EQ(seen.Suffix, QStringLiteral("dxf"));

    // Cancelling answers false and leaves the name.
    Answer(dialogs, seen, {});
    name = QStringLiteral("x.ldf");
    EXPECT_FALSE(dialogs.LoadZelvDoc(name));
    EXPECT_EQ(name, QStringLiteral("x.ldf"));
}

// A name typed without an extension gets the type the user picked in the box, not the
// one the dialog opened with.
TEST_F(FileDialogsTest, TheSavedNamesExtensionFollowsTheTypeChosenInTheBox)
{
    GlbCfgSystem()->SetShowPreview(false);
    TdmZelvDocFileDialogs dialogs;
    QStringList offered;
    QStringList saved;
    dialogs.OnExecute = [&](QFileDialog &D) {
        offered = D.nameFilters();
        auto *types = D.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        EXPECT_NE(types, nullptr);
        for (int type = 0; types && type < types->count(); ++type) {
            types->setCurrentIndex(type);
            // As a user's choice in the box reports it.
            Q_EMIT types->activated(type);
            Q_EMIT types->textActivated(types->currentText());
            D.selectFile(QStringLiteral("Regal"));
            saved << QFileInfo(D.selectedFiles().value(0)).fileName();
        }
        return QStringList();
    };
    QString name = QStringLiteral("Zeichnung.dxf");
    EXPECT_FALSE(dialogs.SaveZelvDoc(name));
    ASSERT_GE(offered.size(), 2);
    ASSERT_EQ(saved.size(), offered.size());
    for (int type = 0; type < offered.size(); ++type) {
        // "Werkstück (*.ldf *.LDF)": the first pattern's extension.
        const QString pattern
            = offered[type].section(QLatin1String("*."), 1, 1).section(QLatin1Char(' '), 0, 0).section(QLatin1Char(')'), 0, 0);
        EXPECT_EQ(saved[type].toStdString(), (QStringLiteral("Regal.") + pattern).toStdString())
            << offered[type].toStdString();
    }
}

TEST_F(FileDialogsTest, PlainDialogsHaveNoPreviewAndNoAllFiles)
{
    GlbCfgSystem()->SetShowPreview(false);
    TdmZelvDocFileDialogs dialogs;
    TSeen seen;
    Answer(dialogs, seen, { QStringLiteral("/x/a.ldf"), QStringLiteral("/x/b.dxf") });
    QString name = QStringLiteral("teil.dxf");
    ASSERT_TRUE(dialogs.LoadZelvDoc(name));
    EXPECT_FALSE(seen.HasPreview);
    EXPECT_TRUE(seen.Selected.startsWith(QStringLiteral("DXF-Zeichnung")));
    const int dxf = int(seen.Filters.indexOf(seen.Selected));
    for (const QString &f : seen.Filters)
        EXPECT_FALSE(f.startsWith(QStringLiteral("Alle Dateien"))) << f.toStdString();
    QStringList files { QStringLiteral("stale") };
    ASSERT_TRUE(dialogs.InsertZelvDoc(files));
    EXPECT_EQ(files, (QStringList { QStringLiteral("/x/a.ldf"), QStringLiteral("/x/b.dxf") }));
    // The classic slots were never used.
    EXPECT_EQ(dialogs.TypeIndex(TdmZelvDocFileDialogs::dlgOpen), 0);
    EXPECT_EQ(dialogs.TypeIndex(TdmZelvDocFileDialogs::newOpen), dxf);
}

TEST_F(FileDialogsTest, SavingOverAReadOnlyFileIsRefused)
{
    const QString target = DataDir() + QStringLiteral("/fest.ldf");
    WriteFile(target, "x");
    QFile::setPermissions(target, QFile::ReadOwner);
    TdmZelvDocFileDialogs dialogs;
    TSeen seen;
    Answer(dialogs, seen, { target });
    QString name;
    EXPECT_FALSE(dialogs.SaveZelvDoc(name));
    EXPECT_EQ(name, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(dialogs.SaveZelvDoc(name));
}

// A name typed with folders that do not exist makes them only after a yes: a no keeps
// the disk as it was and saves nothing.
TEST_F(FileDialogsTest, SavingIntoFoldersThatDoNotExistAsksBeforeMakingThem)
{
    const QString folder = DataDir() + QStringLiteral("/neu/tiefer");
    const QString target = folder + QStringLiteral("/teil.ldf");
    TdmZelvDocFileDialogs dialogs;
    TSeen seen;
    Answer(dialogs, seen, { target });
    for (const bool yes : { false, true }) {
        SCOPED_TRACE(yes);
        QStringList asked;
        dialogs.OnAsk = [&asked, yes](const QString &Text) {
            asked << Text;
            return yes;
        };
        QString name;
        EXPECT_EQ(dialogs.SaveZelvDoc(name), yes);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(folder))) << asked[0].toStdString();
        EXPECT_EQ(QFileInfo(folder).isDir(), yes);
        EXPECT_EQ(QFileInfo(DataDir() + QStringLiteral("/neu")).isDir(), yes);
    }
    // A folder that is there: no question.
    QStringList asked;
    dialogs.OnAsk = [&asked](const QString &Text) {
        asked << Text;
        return false;
    };
    QString name;
    EXPECT_TRUE(dialogs.SaveZelvDoc(name));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FileDialogsTest, TheChosenTypesAreKeptInTheSettingsFile)
{
    GlbCfgSystem()->SetShowPreview(true);
    TMemIniFile ini(DataDir() + QStringLiteral("/settings.ini"));
    int dxf = -1;
    {
        TdmZelvDocFileDialogs dialogs(nullptr, &ini);
        TSeen seen;
        Answer(dialogs, seen, { QStringLiteral("/x/a.dxf") });
        QString name = QStringLiteral("a.dxf");
        ASSERT_TRUE(dialogs.LoadZelvDoc(name));
        dxf = int(seen.Filters.indexOf(seen.Selected));
        ASSERT_GT(dxf, 0);
    }
    // Stored counting from 1.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("dmZelvDocFileDialogs"), QStringLiteral("DlgOpenFile.FilterIndex"), 0), dxf + 1);
    TdmZelvDocFileDialogs again(nullptr, &ini);
    EXPECT_EQ(again.TypeIndex(TdmZelvDocFileDialogs::dlgOpen), dxf);
    // Without a name the kept type is offered.
    TSeen seen;
    Answer(again, seen, {});
    QString name;
    again.LoadZelvDoc(name);
    EXPECT_TRUE(seen.Selected.startsWith(QStringLiteral("DXF-Zeichnung")));
}

// A board over a metre long in a locale that groups thousands (or writes a decimal
// comma): the preview writes its sizes as the job list's grid does, "1200.0", not
// "1,200.0" or "1.200,0".
TEST_F(FileDialogsTest, ThePreviewWritesSizesLikeTheGridInEveryLocale)
{
    TItemPlatte board;
    board.SetSize(1200, 600, 19);
    const QString file = DataDir() + QStringLiteral("/lang.ldf");
    {
        TLdfFileFilter filter;
        QString name = file;
        ASSERT_TRUE(filter.Export(name, &board));
    }
    const QLocale before;
    for (const QLocale &locale : { QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::German, QLocale::Germany), QLocale::c() }) {
        QLocale::setDefault(locale);
        TZelvDocPreview preview;
        ASSERT_TRUE(preview.ShowFile(file)) << locale.name().toStdString();
        EXPECT_EQ(preview.PictureLabel(), QStringLiteral("1200.0 x 600.0 x 19.0")) << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST_F(FileDialogsTest, ThePreviewShowsDimensionsOrWhyItCannot)
{
    TZelvDocPreview preview;
    const QString good = QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf");
    ASSERT_TRUE(preview.ShowFile(good));
    EXPECT_EQ(preview.PictureLabel(), QStringLiteral("720.0 x 560.0 x 19.0"));
    EXPECT_TRUE(preview.ErrorText().isEmpty());
    EXPECT_GT(preview.View()->ZelvDocDrawer().DispList().Count(), 0);

    struct TCase {
        const char *Name;
        QByteArray Bytes;
        bool Error;
    };
    const TCase cases[] = {
        { "kaputt.ldf", QByteArray("LDF\x01\x02 not a document"), true },
        { "leer.ldf", QByteArray(), true },
        { "fremd.txt", QByteArray("text"), false }, // no importer: nothing to say
        { "fehlt.ldf", QByteArray(), false }, // not written: no file
    };
    for (const TCase &c : cases) {
        const QString name = DataDir() + QLatin1Char('/') + QString::fromUtf8(c.Name);
        if (QByteArrayView(c.Name) != QByteArrayView("fehlt.ldf"))
            WriteFile(name, c.Bytes);
        EXPECT_FALSE(preview.ShowFile(name)) << c.Name;
        EXPECT_TRUE(preview.PictureLabel().isEmpty()) << c.Name;
        EXPECT_EQ(!preview.ErrorText().isEmpty(), c.Error) << c.Name;
        if (c.Error) {
            EXPECT_TRUE(preview.ErrorText().contains(QString::fromUtf8(c.Name))) << preview.ErrorText().toStdString();
        }
        EXPECT_EQ(preview.View()->ZelvDocDrawer().DispList().Count(), 0) << c.Name;
    }
    // A good file after a bad one shows again.
    EXPECT_TRUE(preview.ShowFile(good));
}

// The red pixels of a picture of the preview (the colour of its reason), and the box
// around them.
struct TRedInk {
    int Inside = 0;
    int Outside = 0;
    QRect Box;
};
TRedInk RedInk(const QImage &Picture, const QRect &Drawing)
{
    TRedInk ink;
    for (int y = 0; y < Picture.height(); ++y) {
        for (int x = 0; x < Picture.width(); ++x) {
            const QColor c = Picture.pixelColor(x, y);
            if (c.red() < 120 || c.green() > 60 || c.blue() > 60)
                continue;
            ++(Drawing.contains(x, y) ? ink.Inside : ink.Outside);
            ink.Box |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Why a file cannot be shown is written across the empty drawing, wrapped to its width
// and kept inside it, also with a folder name too long for one line: the pane is as
// narrow as the file selection's and the reason neither widens it nor runs over the
// drawing's rulers or the line below, which stays blank.
TEST_F(FileDialogsTest, ThePreviewWritesWhyItCannotInsideItsDrawing)
{
    const QString folder = DataDir() + QStringLiteral("/Auftraege_Kueche_Mueller_2026_KW50_Seitenwaende");
    ASSERT_TRUE(QDir().mkpath(folder));
    TZelvDocPreview preview;
    preview.show();
    const QSize blank = preview.minimumSizeHint();
    preview.resize(250, 300);
    auto *line = preview.findChild<QLabel *>(QStringLiteral("PictureLabel"));
    ASSERT_NE(line, nullptr);
    const QWidget *drawing = preview.View()->PaintBox();
    struct TCase {
        const char *Name;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        { "Seitenwand_links_leer.ldf", QByteArray() },
        { "Seitenwand_links_kaputt.ldf", QByteArray("LDF\x01\x02 not a document") },
    };
    for (const TCase &c : cases) {
        const QString name = folder + QLatin1Char('/') + QString::fromUtf8(c.Name);
        WriteFile(name, c.Bytes);
        EXPECT_FALSE(preview.ShowFile(name));
        ASSERT_FALSE(preview.ErrorText().isEmpty()) << c.Name;
        EXPECT_TRUE(line->text().isEmpty()) << line->text().toStdString();
        EXPECT_LE(preview.minimumSizeHint().width(), blank.width()) << c.Name;
        EXPECT_EQ(preview.width(), 250) << c.Name;
        const QRect inPicture(drawing->mapTo(&preview, QPoint(0, 0)), drawing->size());
        const TRedInk ink = RedInk(preview.grab().toImage(), inPicture);
        EXPECT_GT(ink.Inside, 0) << c.Name;
        EXPECT_EQ(ink.Outside, 0) << c.Name;
        // Wrapped: more than one line of text, none of it cut at the drawing's sides.
        EXPECT_GT(ink.Box.height(), 2 * preview.fontMetrics().height()) << c.Name;
        EXPECT_GT(ink.Box.left(), inPicture.left()) << c.Name;
        EXPECT_LT(ink.Box.right(), inPicture.right()) << c.Name;
    }
    const QString good = QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf");
    ASSERT_TRUE(preview.ShowFile(good));
    EXPECT_EQ(line->text(), QStringLiteral("720.0 x 560.0 x 19.0"));
    EXPECT_EQ(RedInk(preview.grab().toImage(), preview.rect()).Inside, 0);
}

// The names of a document's items stay whole inside the small drawing: "Griffloch #0"
// sits on the left edge of the shelf, half of it beyond the workpiece's margin.
TEST_F(FileDialogsTest, ThePreviewKeepsItemNamesInsideItsDrawing)
{
    TZelvDocPreview preview;
    preview.resize(320, 300);
    preview.show();
    ASSERT_TRUE(preview.ShowFile(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Regal.ldf")));
    preview.grab(); // draws, which places the texts
    TFrSimpleGraphic &view = *preview.View();
    const QRect drawing = view.PaintBox()->rect();
    const TDispList &list = view.ZelvDocDrawer().DispList();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        const auto *text = dynamic_cast<const TDispText *>(list.Items(i));
        QPoint at, p0, p1;
        if (!text || text->GetValue().isEmpty() || !view.RealWorld().RealToWindow(text->Position(), at)
            || !drawing.contains(at))
            continue;
        names << text->GetValue();
        ASSERT_TRUE(view.RealWorld().RealToWindow(text->Pos0(), p0));
        ASSERT_TRUE(view.RealWorld().RealToWindow(text->Pos1(), p1));
        const QRect box = QRect(p0, p1).normalized();
        EXPECT_GE(box.left(), drawing.left()) << text->GetValue().toStdString();
        EXPECT_LE(box.right(), drawing.right() + 1) << text->GetValue().toStdString();
        EXPECT_GE(box.top(), drawing.top()) << text->GetValue().toStdString();
        EXPECT_LE(box.bottom(), drawing.bottom() + 1) << text->GetValue().toStdString();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Griffloch #0"))) << names.join(u',').toStdString();
}

// The enlarged preview: a window of the size the dialog gives (the screen's), titled with
// the file and its dimensions, showing the preview document while it lives; the small
// view shows it again afterwards. Nothing to enlarge without a valid preview.
TEST_F(FileDialogsTest, TheEnlargedPreviewBorrowsTheDocumentAndGivesItBack)
{
    GlbCfgSystem()->SetShowPreview(true);
    TdmZelvDocFileDialogs dialogs;
    QSize given;
    dialogs.OnExecute = [&given](QFileDialog &D) {
        if (const auto *p = D.findChild<TZelvDocPreview *>())
            given = p->PreviewSize();
        return QStringList();
    };
    QString name;
    dialogs.LoadZelvDoc(name);
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(given, QGuiApplication::primaryScreen()->availableGeometry().size());

    TZelvDocPreview preview;
    EXPECT_EQ(preview.CreatePreviewForm(), nullptr);
    EXPECT_FALSE(preview.PreviewButton()->isEnabled());
    const QString good = QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf");
    ASSERT_TRUE(preview.ShowFile(good));
    EXPECT_TRUE(preview.PreviewButton()->isEnabled());
    const int shown = preview.View()->ZelvDocDrawer().DispList().Count();
    preview.SetPreviewSize({ 800, 600 });
    {
        std::unique_ptr<QDialog> form = preview.CreatePreviewForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QStringLiteral("PreviewForm"));
        EXPECT_EQ(form->size(), QSize(800, 600));
        EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Seitenwand.ldf (720.0 x 560.0 x 19.0)")))
            << form->windowTitle().toStdString();
        auto *image = form->findChild<TFrSimpleGraphic *>(QStringLiteral("Image"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ZelvDoc(), preview.Document());
        EXPECT_EQ(image->ZelvDocDrawer().DispList().Count(), shown);
        EXPECT_EQ(preview.View()->ZelvDoc(), nullptr);
    }
    EXPECT_EQ(preview.View()->ZelvDoc(), preview.Document());
    EXPECT_EQ(preview.View()->ZelvDocDrawer().DispList().Count(), shown);

    const QString bad = DataDir() + QStringLiteral("/kaputt.ldf");
    WriteFile(bad, QByteArray("LDF\x01\x02 not a document"));
    EXPECT_FALSE(preview.ShowFile(bad));
    EXPECT_FALSE(preview.PreviewButton()->isEnabled());
    EXPECT_EQ(preview.CreatePreviewForm(), nullptr);
    // The window may outlive the preview (the dialog closed under it).
    std::unique_ptr<QDialog> orphan;
    {
        TZelvDocPreview shortLived;
        ASSERT_TRUE(shortLived.ShowFile(good));
        orphan = shortLived.CreatePreviewForm();
    }
    ASSERT_NE(orphan, nullptr);
    EXPECT_GT(orphan->findChild<TFrSimpleGraphic *>(QStringLiteral("Image"))->ZelvDocDrawer().DispList().Count(), 0);
    orphan.reset();
}

// Selecting a document whose external group lies outside its folder asks the user once
// per preview (a dialog), not on every selection; the item model's question is back
// in place after each file, and another dialog asks again.
TEST_F(FileDialogsTest, ThePreviewAsksAboutAFileOutsideItsFolderOnce)
{
    const QString good = QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf");
    const QString outside = Path("A/Elsewhere/Teil.ldf");
    ASSERT_TRUE(QDir().mkpath(Path("A/Elsewhere")));
    ASSERT_TRUE(QFile::copy(good, outside));
    const QString withGroup = DataDir() + QStringLiteral("/MitGruppe.ldf");
    {
        SetExternalPathConfirm([](const QString &) { return true; });
        std::shared_ptr<ISimpleZelvDoc> doc = CreateSimpleZelvDoc();
        QString name = good;
        ASSERT_TRUE(doc->LoadFromFile(name));
        doc->ItemPlatte()->SetDefaultPath(DataDir());
        auto *group = static_cast<TItemExternalGroup *>(
            doc->ItemPlatte()->AddElement(std::make_unique<TItemExternalGroup>()));
        group->SetFileName(outside);
        ASSERT_TRUE(doc->SaveToFile(withGroup));
    }
    QStringList asked;
    SetExternalPathConfirm([&asked](const QString &Full) {
        asked << Full;
        return false;
    });
    {
        TZelvDocPreview preview;
        for (const QString &file : { withGroup, good, withGroup, withGroup })
            EXPECT_TRUE(preview.ShowFile(file)) << file.toStdString();
        EXPECT_EQ(asked, QStringList { outside });
        EXPECT_FALSE(ConfirmExternalPath(outside));
        EXPECT_EQ(asked.size(), 2);
    }
    TZelvDocPreview another;
    EXPECT_TRUE(another.ShowFile(withGroup));
    EXPECT_EQ(asked.size(), 3);
    SetExternalPathConfirm(nullptr);
}

// The first save of an untitled document opens in the documents folder of the settings,
// made when it is not there yet, never in the program's folder.
TEST_F(FileDialogsTest, TheFirstSaveOpensInTheDocumentsFolder)
{
    const QString folder = GlbCfgPathes()->FullLdfDir();
    QDir(folder).removeRecursively();
    ASSERT_FALSE(QFileInfo(folder).isDir());
    TdmZelvDocFileDialogs dialogs;
    QString shown;
    dialogs.OnExecute = [&shown](QFileDialog &D) {
        shown = D.directory().absolutePath();
        return QStringList();
    };
    QString name;
    EXPECT_FALSE(dialogs.SaveZelvDoc(name));
    EXPECT_EQ(QDir(shown).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
