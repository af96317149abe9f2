#include "Editor/OvPaletteLegacyFile.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Editor/OvPaletteActionTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QFileInfo>
#include <memory>

namespace
{

// Counts beyond this are no palette: the reader would otherwise spin over billions of
// absent sections. A negative count is no palette either (it would read as empty).
constexpr int cLegacyPaletteMaxCount = 65535;

// Item values are written with "." as decimal separator, as in the item defaults.
const QString LegacyFloatPattern = QStringLiteral("0.###");

QString LegacyPageSection(int Page)
{
    return QStringLiteral("Page%1").arg(Page);
}

QString LegacyButtonSection(int Page, int Button)
{
    return QStringLiteral("Page%1-%2").arg(Page).arg(Button);
}

int LegacyCount(const TCustomIniFile &Ini, const QString &Section)
{
    const int count = Ini.ReadInteger(Section, QStringLiteral("Count"), 0);
    if (count < 0 || count > cLegacyPaletteMaxCount)
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\", Abschnitt [%2]: Anzahl %3 ist ungültig")
                .arg(Ini.FileName(), Section)
                .arg(count));
    return count;
}

// The action a button section describes; null when it gives no button.
std::unique_ptr<TEditorPaletteAction> LegacyReadButton(
    const TCustomIniFile &Ini, const QString &Section, const TPaletteFolders &Folders)
{
    const int type = Ini.ReadInteger(Section, QStringLiteral("Itemtype"), 0);
    std::unique_ptr<TEditorPaletteAction> result;
    if (type >= 1) {
        std::unique_ptr<TItemBase> item = ItemRegistry().CreateFromSection(Ini, Section);
        if (!item)
            throw EPaletteFileError(
                QStringLiteral("Palettendatei \"%1\", Abschnitt [%2]: kein Element vom Typ %3")
                    .arg(Ini.FileName(), Section)
                    .arg(type));
        auto create = std::make_unique<TCreateItemAction>();
        create->SetData(item->SaveToLines());
        create->SetAutoOK(Ini.ReadBool(Section, QStringLiteral("AutoOK"), false));
        result = std::move(create);
    } else if (type == -1) {
        auto insert = std::make_unique<TInsertFileAction>();
        insert->SetFileName(MakeRelativePath(
            Ini.ReadString(Section, QStringLiteral("FileName"), QString()), Folders.GroupDir));
        insert->SetGroup(Ini.ReadBool(Section, QStringLiteral("Group"), false));
        result = std::move(insert);
    } else if (type == -2) {
        auto macro = std::make_unique<TCallMacroAction>();
        // The old format holds one text: a file name when it has a ".", else the macro.
        const QString name = Ini.ReadString(Section, QStringLiteral("MakroName"), QString());
        if (name.contains(u'.'))
            macro->SetFileName(MakeRelativePath(name, Folders.MacroDir));
        else
            macro->SetMakroName(name);
        result = std::move(macro);
    } else {
        return nullptr;
    }
    result->setText(Ini.ReadString(Section, QStringLiteral("Caption"), QString()).remove(u'&'));
    result->SetHint(Ini.ReadString(Section, QStringLiteral("Hint"), QString()));
    result->SetImageFile(MakeRelativePath(
        Ini.ReadString(Section, QStringLiteral("Glyph"), QString()), Folders.PalBmpDir));
    return result;
}

void LegacyWriteButton(TCustomIniFile &Ini, const QString &Section, TEditorPaletteAction &Action)
{
    Ini.WriteString(Section, QStringLiteral("Caption"), Action.text());
    Ini.WriteString(Section, QStringLiteral("Hint"), Action.Hint());
    Ini.WriteString(Section, QStringLiteral("Glyph"), Action.ImageFile());
    if (auto *create = qobject_cast<TCreateItemAction *>(&Action)) {
        if (std::unique_ptr<TItemBase> item = create->CreateItem()) {
            item->SaveToIni(Ini, Section);
            Ini.WriteBool(Section, QStringLiteral("AutoOK"), create->AutoOK());
        }
    } else if (auto *macro = qobject_cast<TCallMacroAction *>(&Action)) {
        Ini.WriteInteger(Section, QStringLiteral("ItemType"), -2);
        Ini.WriteString(Section, QStringLiteral("MakroName"),
            macro->FileName().isEmpty() ? macro->MakroName() : macro->FileName());
    } else if (auto *insert = qobject_cast<TInsertFileAction *>(&Action)) {
        Ini.WriteInteger(Section, QStringLiteral("ItemType"), -1);
        Ini.WriteString(Section, QStringLiteral("FileName"), insert->FileName());
        Ini.WriteBool(Section, QStringLiteral("Group"), insert->Group());
    }
}

} // namespace

bool IsLegacyPaletteFile(const QString &FileName)
{
    return ExtractFileExtNoDot(FileName).compare(QLatin1String("pal"), Qt::CaseInsensitive) == 0;
}

void ReadLegacyPalette(
    IPaletteStorage &Storage, const QString &FileName, const TPaletteFolders &Folders)
{
    const QFileInfo info(FileName);
    if (!info.isFile() || !info.isReadable())
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\" kann nicht gelesen werden").arg(FileName));
    std::unique_ptr<TExtMemInifile> ini;
    try {
        ini = std::make_unique<TExtMemInifile>(FileName, LegacyFloatPattern);
    } catch (const Exception &e) {
        throw EPaletteFileError(QStringLiteral("Palettendatei \"%1\" kann nicht gelesen werden: %2")
                                    .arg(FileName, e.Message()));
    }
    // Any text reads as an INI file; one without the pages section is no palette.
    if (!ini->SectionExists(QStringLiteral("Pages")))
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\" enthält keine Palette").arg(FileName));
    const int pages = LegacyCount(*ini, QStringLiteral("Pages"));
    for (int i = 0; i < pages; ++i) {
        const QString pageSection = LegacyPageSection(i);
        const int page = Storage.PageCount();
        Storage.SetPageCount(page + 1);
        Storage.SetPageCaption(
            page, ini->ReadString(pageSection, QStringLiteral("Caption"), QString()));
        const int buttons = LegacyCount(*ini, pageSection);
        for (int j = 1; j <= buttons; ++j) {
            const std::unique_ptr<TEditorPaletteAction> action
                = LegacyReadButton(*ini, LegacyButtonSection(i, j), Folders);
            if (!action)
                continue;
            const int index = Storage.GetPageItemCount(page);
            Storage.SetPageItemCount(page, index + 1);
            Storage.StorePageItem(page, index, action.get());
        }
    }
}

void WriteLegacyPalette(IPaletteStorage &Storage, const QString &FileName, int PageIndex)
{
    EK_ASSERT(PageIndex < Storage.PageCount());
    TExtMemInifile ini(QString(), LegacyFloatPattern);
    ini.Rename(FileName, false);
    const int first = PageIndex < 0 ? 0 : PageIndex;
    const int last = PageIndex < 0 ? Storage.PageCount() - 1 : PageIndex;
    ini.WriteInteger(QStringLiteral("Pages"), QStringLiteral("Count"), last - first + 1);
    for (int page = first; page <= last; ++page) {
        const int target = page - first;
        const int count = Storage.GetPageItemCount(page);
        ini.WriteString(LegacyPageSection(target), QStringLiteral("Caption"),
            Storage.GetPageCaption(page));
        ini.WriteInteger(LegacyPageSection(target), QStringLiteral("Count"), count);
        for (int j = 0; j < count; ++j) {
            QObject *item = Storage.LoadPageItem(page, j);
            if (!item)
                continue;
            std::unique_ptr<QObject, std::function<void(QObject *)>> release(
                item, [&Storage](QObject *Item) { Storage.ReleaseItem(Item); });
            if (auto *action = qobject_cast<TEditorPaletteAction *>(item))
                LegacyWriteButton(ini, LegacyButtonSection(target, j + 1), *action);
        }
    }
    ini.UpdateFile();
}
