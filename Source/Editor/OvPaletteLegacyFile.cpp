#include "Editor/OvPaletteLegacyFile.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Editor/OvEditorPaletteStorage.h"
#include "Editor/OvPaletteActionTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{

// A page claiming more buttons than this is no palette; a negative count is none either
// (it would read as empty). Claims cost nothing: only the buttons held are read.
constexpr int cLegacyPaletteMaxCount = 65535;
// Pages and buttons are made in the palette storage, as many as its XML form holds.
constexpr int cLegacyPaletteMaxPages = cMaxPalettePages;
constexpr int cLegacyPaletteMaxButtons = cMaxEditorPaletteButtons;
// The sections a palette the program writes holds: the pages' list, one per page and one
// per button. A file of more is refused while its sections are told apart, before each
// is made an INI file of its own (a file of a hundred thousand took seconds and most of a
// gigabyte before the buttons' bound was reached).
constexpr int cLegacyPaletteMaxSections = 1 + cLegacyPaletteMaxPages + cLegacyPaletteMaxButtons;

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

// The sections of a palette file, each found at once by its name, and per page the
// numbers of the button sections the file holds. The reader looks up only what is
// there: a page claiming 65,535 buttons of which the file holds none costs nothing, and
// no lookup walks the whole file (a file of many pages and buttons reads in time linear
// in its size). Each section stands as an INI file of its own, so that the item
// readers see it as they see it in the whole file; as there, the first of sections
// with the same name counts.
class TLegacySections
{
public:
    TLegacySections(const TMemIniFile &Ini, const QString &FloatPattern)
        : FFileName(Ini.FileName())
    {
        QStringList lines;
        QString name;
        const auto close = [&]() {
            if (!name.isNull())
                Add(name, lines, FloatPattern);
            lines.clear();
        };
        int sections = 0;
        for (const QString &line : Ini.GetStrings()) {
            if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
                if (++sections > cLegacyPaletteMaxSections)
                    throw EPaletteFileError(QStringLiteral("Palettendatei \"%1\": mehr als %2 Abschnitte")
                                                .arg(FFileName)
                                                .arg(cLegacyPaletteMaxSections));
                close();
                name = line.mid(1, line.size() - 2);
            } else if (!name.isNull()) {
                lines.append(line);
            }
        }
        close();
        for (auto &[page, buttons] : FButtons)
            std::sort(buttons.begin(), buttons.end());
    }

    const QString &FileName() const { return FFileName; }

    // The section as an INI file of its own; an empty one for a section the file lacks.
    const TCustomIniFile &Section(const QString &Name) const
    {
        const auto it = FSections.constFind(Name.toUpper());
        return it == FSections.constEnd() ? FEmpty : *it.value();
    }

    // The numbers of the page's button sections, ascending.
    const std::vector<int> &Buttons(int Page) const
    {
        static const std::vector<int> none;
        const auto it = FButtons.find(Page);
        return it == FButtons.end() ? none : it->second;
    }

private:
    void Add(const QString &Name, const QStringList &Lines, const QString &FloatPattern)
    {
        const QString key = Name.toUpper();
        if (FSections.contains(key))
            return;
        auto ini = std::make_shared<TExtMemInifile>(QString(), FloatPattern);
        ini->SetStrings(QStringList { QLatin1Char('[') + Name + QLatin1Char(']') } + Lines);
        FSections.insert(key, std::move(ini));
        int page = 0;
        int button = 0;
        if (ParseButton(key, page, button))
            FButtons[page].push_back(button);
    }

    // True for the name of a button section as the reader asks for it ("PAGE3-12").
    static bool ParseButton(const QString &Key, int &Page, int &Button)
    {
        static const QString prefix = QStringLiteral("PAGE");
        const qsizetype dash = Key.indexOf(u'-');
        if (!Key.startsWith(prefix) || dash < 0)
            return false;
        bool pageOk = false;
        bool buttonOk = false;
        Page = Key.mid(prefix.size(), dash - prefix.size()).toInt(&pageOk);
        Button = Key.mid(dash + 1).toInt(&buttonOk);
        // Only the name written for these numbers is that button ("Page01-1" is not).
        return pageOk && buttonOk && Page >= 0 && Button >= 1
            && Key.compare(LegacyButtonSection(Page, Button), Qt::CaseInsensitive) == 0;
    }

    QString FFileName;
    TExtMemInifile FEmpty { QString(), QString() };
    QHash<QString, std::shared_ptr<TExtMemInifile>> FSections;
    std::map<int, std::vector<int>> FButtons;
};

int LegacyCount(const TLegacySections &Sections, const QString &Section, int Bound)
{
    const int count = Sections.Section(Section).ReadInteger(Section, QStringLiteral("Count"), 0);
    if (count < 0 || count > Bound)
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\", Abschnitt [%2]: Anzahl %3 ist ungültig")
                .arg(Sections.FileName(), Section)
                .arg(count));
    return count;
}

// The action a button section describes; null when it gives no button.
std::unique_ptr<TEditorPaletteAction> LegacyReadButton(
    const TLegacySections &Sections, const QString &Section, const TPaletteFolders &Folders)
{
    const TCustomIniFile &Ini = Sections.Section(Section);
    const int type = Ini.ReadInteger(Section, QStringLiteral("Itemtype"), 0);
    std::unique_ptr<TEditorPaletteAction> result;
    if (type >= 1) {
        std::unique_ptr<TItemBase> item = ItemRegistry().CreateFromSection(Ini, Section);
        if (!item)
            throw EPaletteFileError(
                QStringLiteral("Palettendatei \"%1\", Abschnitt [%2]: kein Element vom Typ %3")
                    .arg(Sections.FileName(), Section)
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
    const TLegacySections sections(*ini, LegacyFloatPattern);
    ini.reset();
    // Any text reads as an INI file; one without the pages section is no palette.
    if (!sections.Section(QStringLiteral("Pages")).SectionExists(QStringLiteral("Pages")))
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\" enthält keine Palette").arg(FileName));
    const int pages = LegacyCount(sections, QStringLiteral("Pages"), cLegacyPaletteMaxPages);
    int total = 0;
    for (int i = 0; i < pages; ++i) {
        const QString pageSection = LegacyPageSection(i);
        const int page = Storage.PageCount();
        Storage.SetPageCount(page + 1);
        Storage.SetPageCaption(page,
            sections.Section(pageSection).ReadString(pageSection, QStringLiteral("Caption"), QString()));
        const int buttons = LegacyCount(sections, pageSection, cLegacyPaletteMaxCount);
        // The buttons the file holds up to the page's count, in their order; the numbers
        // between them have no section and give no button.
        for (const int j : sections.Buttons(i)) {
            if (j > buttons)
                break;
            const std::unique_ptr<TEditorPaletteAction> action
                = LegacyReadButton(sections, LegacyButtonSection(i, j), Folders);
            if (!action)
                continue;
            if (++total > cLegacyPaletteMaxButtons)
                throw EPaletteFileError(QStringLiteral("Palettendatei \"%1\": mehr als %2 Schaltflächen")
                                            .arg(FileName)
                                            .arg(cLegacyPaletteMaxButtons));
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
