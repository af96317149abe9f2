#include "ImportExport/MPR/MprReader.h"

#include "ImportExport/MPR/MprItemKeys.h"
#include "ImportExport/MPR/MprKeyBlock.h"

#include "Common/OvCountLimits.h"
#include "Common/OvNumberRead.h"

#include <cmath>
#include <limits>

namespace
{

// Trimmed the way the platform trims: every character up to and including the blank.
QString MprTrim(const QString &S)
{
    qsizetype b = 0;
    qsizetype e = S.size();
    while (b < e && S[b].unicode() <= u' ')
        ++b;
    while (e > b && S[e - 1].unicode() <= u' ')
        --e;
    return (b == 0 && e == S.size()) ? S : S.mid(b, e - b);
}

const QStringList &MprSectionStops()
{
    static const QStringList stops = { QStringLiteral("[H"), QStringLiteral("[0"),
                                       QStringLiteral("[K"), QStringLiteral("<00"),
                                       QStringLiteral("]"),  QStringLiteral("$E"),
                                       QStringLiteral("<"),  QStringLiteral("!") };
    return stops;
}

const QStringList &MprItemStops()
{
    static const QStringList stops = { QStringLiteral("]"), QStringLiteral("<"),
                                       QStringLiteral("!") };
    return stops;
}

bool MprStartsWithAny(const QString &S, const QStringList &Prefixes)
{
    // Every stop begins with one of these: most key lines are let through at once.
    if (S.isEmpty())
        return false;
    const char16_t c = S[0].unicode();
    if (c != u'[' && c != u'<' && c != u']' && c != u'$' && c != u'!')
        return false;
    for (const QString &p : Prefixes)
        if (S.startsWith(p))
            return true;
    return false;
}

const char *const MprHeaderKeys[] = {
    "VERSION", "MAT", "OP", "O2", "O3", "O4", "O5", "FM", "CB", "ML", "DN",
    "NP", "GP", "GY", "GXY", "UP", "NE", "NA", "DW", "MI", "INCH", "VIEW",
    "_BSX", "_BSY", "_BSZ", "_FNX", "_FNY", "_RNX", "_RNY", "_RNZ", "_RX", "_RY", "ANZ",
};

// The common machining keys, read before an item's own keys.
void ReadMprCommonKeys(const TMprKeyBlock &B, TBaseItem &Item)
{
    Item.SetText("Condition", B.Param(QStringLiteral("??")));
    Item.SetBool("Enable", TMprKeyBlock::ToBool(B.Param(QStringLiteral("EN")), true));
    Item.SetInt("Haubenposition", TMprKeyBlock::ToInt(B.Param(QStringLiteral("HP")), 0));
    Item.SetInt("Spindelsteuerung", TMprKeyBlock::ToInt(B.Param(QStringLiteral("SP")), 0));
    Item.SetText("Spindel2VersatzY", B.Param(QStringLiteral("YVE")));
    Item.SetBool("MessenX", TMprKeyBlock::ToBool(B.Param(QStringLiteral("MX")), false));
    Item.SetBool("MessenY", TMprKeyBlock::ToBool(B.Param(QStringLiteral("MY")), false));
    Item.SetBool("MessenZ", TMprKeyBlock::ToBool(B.Param(QStringLiteral("MZ")), false));
    Item.SetText("MessfaktorX", B.Param(QStringLiteral("MXF")));
    Item.SetText("MessfaktorY", B.Param(QStringLiteral("MYF")));
    Item.SetText("MessfaktorZ", B.Param(QStringLiteral("MZF")));
    Item.SetInt("Absaugung", TMprKeyBlock::ToInt(B.Param(QStringLiteral("ASG")), 0));
}

// The file name with its extension replaced by ".ldf" (a name without one gets it).
QString MprComponentFileName(const QString &Name)
{
    if (Name.isEmpty())
        return Name;
    const qsizetype dot = Name.lastIndexOf(u'.');
    const qsizetype sep = std::max(Name.lastIndexOf(u'\\'), Name.lastIndexOf(u'/'));
    return (dot > sep ? Name.left(dot) : Name) + QStringLiteral(".ldf");
}

// Sets Name=Value in a name=value list (names ignoring case); an empty value removes it.
void SetMprListValue(QStringList &List, const QString &Name, const QString &Value)
{
    for (qsizetype i = 0; i < List.size(); ++i) {
        const qsizetype eq = List[i].indexOf(u'=');
        if (eq >= 0 && List[i].left(eq).compare(Name, Qt::CaseInsensitive) == 0) {
            if (Value.isEmpty())
                List.removeAt(i);
            else
                List[i] = Name + u'=' + Value;
            return;
        }
    }
    if (!Value.isEmpty())
        List.append(Name + u'=' + Value);
}

void ReadMprOwnKeys(const TMprItemKeys &Keys, const TMprKeyBlock &B, TBaseItem &Item)
{
    for (const TMprKeyRow &row : Keys.Rows) {
        if (row.Read == TMprReadAs::None)
            continue;
        const QString &key = row.KeyText;
        const std::string_view prop(row.Property);
        switch (row.Read) {
        case TMprReadAs::None: break;
        case TMprReadAs::Text: Item.SetText(prop, B.Param(key)); break;
        case TMprReadAs::Int:
            Item.SetInt(prop, TMprKeyBlock::ToInt(B.Param(key), row.Default));
            break;
        case TMprReadAs::Bool:
            Item.SetBool(prop, TMprKeyBlock::ToBool(B.Param(key), row.Default != 0));
            break;
        case TMprReadAs::Enum: {
            const QStringList values = row.EnumList();
            const QString v = B.Param(key);
            int found = -1;
            for (int i = 0; i < int(values.size()); ++i)
                if (values[i].compare(v, Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            Item.SetInt(prop, found);
            break;
        }
        case TMprReadAs::One: Item.SetBool(prop, B.Param(key) == QStringLiteral("1")); break;
        case TMprReadAs::Special:
            if (Keys.Code == 101) { // every KM line, in file order
                QStringList &lines = Item.Lines("Lines");
                QString k, v;
                for (int i = 0; i < B.Count(); ++i)
                    if (B.Split(i, k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
                        lines.append(TMprKeyBlock::Unquote(v));
            } else if (Keys.Code == 105) { // the speed under the key of its mode
                const int mode = Item.Int("DrehzahlModus");
                if (mode == 0)
                    Item.SetText(prop, B.Param(QStringLiteral("S_")));
                else if (mode == 1)
                    Item.SetText(prop, B.Param(QStringLiteral("S_A")));
            } else if (Keys.Code == 139 && key == QStringLiteral("IN")) {
                Item.SetText(prop, MprComponentFileName(B.Param(key)));
            } else if (Keys.Code == 139) { // VA: "name value" lines
                QStringList &values = Item.Lines(prop);
                QString k, v;
                for (int i = 0; i < B.Count(); ++i) {
                    if (!B.Split(i, k, v) || k != key)
                        continue;
                    const QString text = TMprKeyBlock::Unquote(v);
                    const qsizetype blank = text.indexOf(u' ');
                    if (blank < 0)
                        continue;
                    const QString name = text.left(blank);
                    const QString value = text.mid(blank + 1);
                    if (name.compare(value, Qt::CaseInsensitive) != 0)
                        SetMprListValue(values, name, value);
                }
            }
            break;
        }
    }
}

// A key of a contour element: its text key ("X"), the dotted key (".X") and the
// property it fills.
struct TMprElementKey
{
    std::string Property;
    QString Key;
    QString Dotted;
};

std::vector<TMprElementKey> MakeMprElementKeys(const char *Names, bool Dotted)
{
    std::vector<TMprElementKey> keys;
    for (const QString &n : QString::fromLatin1(Names).split(u' ')) {
        const std::string name = n.toStdString();
        keys.push_back({ Dotted ? "_" + name : name, n, u'.' + n });
    }
    return keys;
}

// By element kind (KP, KL, KA, KR, KF, KSL, KSA): the text keys read.
const std::vector<TMprElementKey> &MprElementTextKeys(int Kind)
{
    static const std::vector<std::vector<TMprElementKey>> keys = {
        MakeMprElementKeys("KO X Y Z", false),
        MakeMprElementKeys("X Y Z L", false),
        MakeMprElementKeys("X Y Z I J DS R WI WO WZ WAZ", false),
        MakeMprElementKeys("R", false),
        MakeMprElementKeys("L FB WI WO KX KY", false),
        MakeMprElementKeys("X Y Z AV AK", false),
        MakeMprElementKeys("X Y Z AV AK", false),
    };
    return keys[size_t(Kind)];
}

// The dotted keys read: the point, then the start point's number, the line set or the
// arc set.
const std::vector<TMprElementKey> &MprElementDottedKeys(int Kind)
{
    static const std::vector<std::vector<TMprElementKey>> keys = {
        MakeMprElementKeys("X Y Z KO", true),
        MakeMprElementKeys("X Y Z WI WZ", true),
        MakeMprElementKeys("X Y Z I J K A E DS R WI WO WAZ", true),
        MakeMprElementKeys("X Y Z I J K A E DS R WI WO WAZ", true),
        MakeMprElementKeys("X Y Z WI WZ", true),
        MakeMprElementKeys("X Y Z WI WZ", true),
        MakeMprElementKeys("X Y Z I J K A E DS R WI WO WAZ", true),
    };
    return keys[size_t(Kind)];
}

struct TMprElementKind
{
    const char *Key;
    const char *Interface;
};

const TMprElementKind MprElementKinds[] = {
    { "KP", "IMprContourStart" },     { "KL", "IMprContourLine" },
    { "KA", "IMprContourArc" },       { "KR", "IMprContourFillet" },
    { "KF", "IMprContourChamfer" },   { "KSL", "IMprContourSplitLine" },
    { "KSA", "IMprContourSplitArc" },
};

} // namespace

EMprReadError::EMprReadError(int Line, const QString &Text)
    : EMprException(QStringLiteral("%1: %2").arg(Line).arg(Text)), FLine(Line), FText(Text)
{
}

// The reading of one file: the line index and the current block.
class TMprReader::TSection
{
public:
    // CountOnly: the lines are walked as a reading walks them and the items and contour
    // elements a reading would make are counted, nothing is made.
    TSection(TMprReader &Reader, const QStringList &Source, TBaseItem &Root, bool CountOnly = false)
        : R(Reader), Src(Source), Root(Root), CountOnly(CountOnly)
    {
    }

    void Run()
    {
        while (I < Src.size()) {
            const QString line = MprTrim(Src[I]);
            if (line.isEmpty()) {
                ++I;
                continue;
            }
            if (line.startsWith(u'!')) {
                R.FEndMarker = true;
                return;
            }
            if (line.startsWith(u'\\')) {
                ++I;
                continue;
            }
            const bool section = line.startsWith(QStringLiteral("[H")) || line.startsWith(QStringLiteral("[0"))
                || line.startsWith(QStringLiteral("[K")) || line.startsWith(u']') || line.startsWith(u'<');
            R.FFoundSection = R.FFoundSection || section;
            if (line.startsWith(QStringLiteral("[H")))
                ReadHeader();
            else if (line.startsWith(QStringLiteral("[0")))
                ReadVariables(line);
            else if (line.startsWith(QStringLiteral("[K")))
                ReadCoordinates();
            else if (line.startsWith(u']'))
                ReadContour(line);
            else if (line.startsWith(u'<'))
                ReadItems();
            else {
                ++R.FSkipped;
                ++I;
            }
        }
    }

private:
    void ReadLines(const QStringList &Stops)
    {
        while (I < Src.size()) {
            const QString line = MprTrim(Src[I]);
            if (MprStartsWithAny(line, Stops))
                return;
            if (!line.isEmpty() && !line.startsWith(u'\\'))
                Block.Add(line, int(I));
            ++I;
        }
    }
    void ReadSection() { ReadLines(MprSectionStops()); }

    void Notify(TMprReadEvent::TKind Kind, TBaseItem *Object, int Line, int Code = 0,
                const QString &ElementKind = QString())
    {
        if (R.FObserver)
            R.FObserver({ Kind, Object, Line + 1, Block.Count(), Code, ElementKind });
    }

    int ToSectionNumber(const QString &Text, int Line) const
    {
        bool ok = false;
        const int v = MprTrim(Text).toInt(&ok, 10);
        if (!ok)
            throw EMprReadError(Line + 1, QStringLiteral("invalid number \"%1\"")
                                              .arg(TMprKeyBlock::Shown(Text)));
        return v;
    }

    void ReadHeader()
    {
        const int line = int(I);
        ++I;
        Block.Clear();
        ReadSection();
        if (CountOnly)
            return;
        TBaseItem &header = Root.Part("Header");
        for (const char *key : MprHeaderKeys)
            header.SetText(key, Block.Param(QString::fromLatin1(key)));
        for (int i = 0; i <= 27; ++i)
            header.SetIndexedText("R", i, Block.Param(QString::asprintf("R%.2d", i)));
        Notify(TMprReadEvent::Header, &header, line);
    }

    void ReadVariables(const QString &SectionLine)
    {
        const int line = int(I);
        ++I;
        Block.Clear();
        ReadSection();
        if (CountOnly)
            return;
        TBaseItemPtr list = R.FFactory->CreateInterface("IBaseVariableList");
        if (!list)
            return;
        Root.List("Variables").push_back(list);
        list->SetInt("Nr", ToSectionNumber(SectionLine.mid(1), line));
        TMprList &items = list->List("Items");
        for (int j = 0; j < Block.Count();) {
            TBaseItemPtr var = R.FFactory->CreateInterface("IBaseVariable");
            if (!var)
                break;
            items.push_back(var);
            const QString &s = Block.Line(j);
            const qsizetype eq = s.indexOf(u'=');
            if (eq >= 1) {
                var->SetText("Name", s.left(eq));
                var->SetText("Expression", TMprKeyBlock::Unquote(s.mid(eq + 1)));
            }
            if (j + 1 < Block.Count()) {
                const QString &next = Block.Line(j + 1);
                const qsizetype neq = next.indexOf(u'=');
                if (neq >= 1 && next.left(neq) == QStringLiteral("KM")) {
                    var->SetText("Comment", TMprKeyBlock::Unquote(next.mid(neq + 1)));
                    j += 2;
                    continue;
                }
            }
            ++j;
        }
        Notify(TMprReadEvent::Variables, list.get(), line);
    }

    void ReadCoordinates()
    {
        ++I;
        while (I < Src.size()) {
            const QString &raw = Src[I];
            if (raw.startsWith(QStringLiteral("<00"))) {
                const int line = int(I);
                ++I;
                Block.Clear();
                ReadSection();
                if (CountOnly)
                    continue;
                TBaseItemPtr cs = R.FFactory->CreateInterface("IMprCoordinateSystem");
                if (!cs)
                    continue;
                Root.List("CoordinateSystems").push_back(cs);
                const QString nr = Block.Param(QStringLiteral("NR"));
                cs->SetInt("Nr", TMprKeyBlock::ToInt(nr, -1));
                // Numbers past 09 are written with letters ("0A"): kept as written.
                cs->SetText("NrText", nr.trimmed());
                for (const char *key : { "XP", "XF", "YP", "YF", "ZP", "ZF", "D1", "KI", "D2", "MI" })
                    cs->SetText(key, Block.Param(QString::fromLatin1(key)));
                Notify(TMprReadEvent::Coordinates, cs.get(), line);
            } else if (raw.startsWith(u']') || raw.startsWith(u'<') || raw.startsWith(u'!')) {
                return;
            } else {
                ++I;
            }
        }
    }

    // Element values are kept as written: not unquoted. A text that is no number gives
    // the key's default (not given); a number that is not finite or beyond the readers'
    // bound ("inf", "1e308") is refused at its line, naming the element and the key: it
    // would else become a point of the contour.
    double Dotted(const TMprElementKey &Key, const QString &Element) const
    {
        const int at = Block.Find(Key.Dotted);
        if (at < 0)
            return std::numeric_limits<double>::quiet_NaN();
        const QString value = Block.Raw(Key.Dotted);
        const TNumberRead read = ReadNumber(value);
        if (read.Ok())
            return double(read.Value);
        if (read.Fault == TNumberFault::NoNumber)
            return std::numeric_limits<double>::quiet_NaN();
        throw EMprReadError(Block.SourceLine(at) + 1,
                            QStringLiteral("%1, %2=\"%3\": %4")
                                .arg(Element, Block.Line(at).left(Block.Line(at).indexOf(u'=')),
                                     TMprKeyBlock::Shown(value), NumberFaultText(read)));
    }

    void ReadElementKeys(TBaseItem &E, int Kind, const QString &Element) const
    {
        for (const TMprElementKey &k : MprElementTextKeys(Kind))
            E.SetText(k.Property, Block.Raw(k.Key));
        for (const TMprElementKey &k : MprElementDottedKeys(Kind)) {
            if (k.Property == "_DS" || k.Property == "_KO")
                E.SetInt(k.Property, TMprKeyBlock::ToInt(Block.Raw(k.Dotted), 0));
            else
                E.SetFloat(k.Property, Dotted(k, Element));
        }
    }

    void ReadContour(const QString &SectionLine)
    {
        const int line = int(I);
        TBaseItemPtr contour = CountOnly ? nullptr : R.FFactory->CreateInterface("IMprContour");
        const bool taken = CountOnly || contour;
        const int nr = taken ? ToSectionNumber(SectionLine.mid(1), line) : 0;
        if (contour) {
            Root.List("Contours").push_back(contour);
            contour->SetInt("Nr", nr);
        }
        Block.Clear();
        Notify(TMprReadEvent::Contour, contour.get(), line);
        ++I;
        while (I < Src.size()) {
            const QString &raw = Src[I];
            const QString trimmed = MprTrim(raw);
            if (trimmed.isEmpty() || raw.startsWith(u'\\')) {
                ++I;
                continue;
            }
            if (!raw.startsWith(QStringLiteral("$E")))
                return; // an indented "$E" ends the contour too
            const int elementLine = int(I);
            ++I;
            Block.Clear();
            Block.Add(trimmed, elementLine);
            ReadSection();
            if (!taken)
                continue;
            if (Block.Count() < 2)
                throw EMprReadError(elementLine + 1,
                                    QStringLiteral("invalid contour element format"));
            const QString &kindLine = Block.Line(1);
            int kind = -1;
            for (int k = 0; k < int(std::size(MprElementKinds)); ++k)
                if (kindLine.startsWith(QLatin1String(MprElementKinds[k].Key), Qt::CaseInsensitive)) {
                    kind = k;
                    break;
                }
            if (kind < 0)
                throw EMprReadError(Block.SourceLine(1) + 1,
                                    QStringLiteral("invalid contour element"));
            if (CountOnly) {
                CountDocumentItem(elementLine, QStringLiteral("Kontur %1").arg(nr));
                continue;
            }
            TBaseItemPtr element = R.FFactory->CreateInterface(MprElementKinds[kind].Interface);
            if (!element)
                continue;
            element->SetInt("Nr", ToSectionNumber(trimmed.mid(2), elementLine));
            CountDocumentItem(elementLine, QStringLiteral("Kontur %1").arg(nr));
            ReadElementKeys(*element, kind,
                            QStringLiteral("Kontur %1, Element %2").arg(nr).arg(element->Int("Nr")));
            contour->List("Items").push_back(element);
            Notify(TMprReadEvent::Element, element.get(), elementLine, 0,
                   QString::fromLatin1(MprElementKinds[kind].Key));
        }
    }

    static int ItemCode(const QString &HeaderLine)
    {
        const QString rest = HeaderLine.mid(1);
        qsizetype end = rest.indexOf(u'#');
        if (end < 0)
            end = rest.indexOf(u'\\');
        bool ok = false;
        const int code = MprTrim(end < 0 ? rest : rest.left(end)).toInt(&ok, 10);
        return ok ? code : 0;
    }

    void ReadItems()
    {
        while (I < Src.size()) {
            const QString &raw = Src[I];
            if (raw.startsWith(u'!') || raw.startsWith(u']'))
                return;
            const int line = int(I);
            ++I;
            Block.Clear();
            ReadLines(MprItemStops());
            const int code = ItemCode(MprTrim(raw));
            const TMprItemKeys *keys = MprItemKeysByCode(code);
            if (CountOnly) {
                if (keys)
                    CountDocumentItem(line, QString::fromLatin1(keys->HeaderName ? keys->HeaderName : keys->ClassName));
                continue;
            }
            TBaseItemPtr item;
            if (keys)
                item = R.FFactory->CreateInterface(MprClass(keys->ClassName).Interface());
            if (!item) {
                ++R.FSkipped;
                continue;
            }
            CountDocumentItem(line, QString::fromLatin1(keys->HeaderName ? keys->HeaderName : keys->ClassName));
            Root.List("Items").push_back(item);
            if (keys->HasCommonKeys)
                ReadMprCommonKeys(Block, *item);
            if (keys->ReadsOwnKeys)
                ReadMprOwnKeys(*keys, Block, *item);
            Notify(TMprReadEvent::Item, item.get(), line, code);
        }
    }

    // Every item and every contour element becomes an item of the workpiece: a file of
    // more than a workpiece holds is refused at the line of the first one too many
    // (naming the item or contour), before it takes the memory.
    void CountDocumentItem(int Line, const QString &What)
    {
        if (++Items > cMaxDocumentItems)
            throw EMprReadError(Line + 1, QStringLiteral("%1: %2").arg(What, DocumentItemsTooManyText()));
    }

    TMprReader &R;
    const QStringList &Src;
    TBaseItem &Root;
    const bool CountOnly;
    qsizetype I = 0;
    qint64 Items = 0;
    TMprKeyBlock Block;
};

TBaseItemPtr TMprReader::LoadFromStrings(const QStringList &Source)
{
    FSkipped = 0;
    if (!FFactory)
        return nullptr;
    TBaseItemPtr root = FFactory->CreateInterface("IMprWorkpiece");
    if (!root)
        return nullptr;
    // A file whose item and element headers alone pass the bound is walked once without
    // making anything: one too many is refused at its line in a fraction of the time the
    // reading would take to make all before it. A file within the bound is read at once.
    qint64 headers = 0;
    for (const QString &line : Source) {
        const QString trimmed = MprTrim(line);
        headers += trimmed.startsWith(u'<') || trimmed.startsWith(QStringLiteral("$E")) ? 1 : 0;
    }
    if (headers > cMaxDocumentItems) {
        TSection counting(*this, Source, *root, true);
        counting.Run();
    }
    FSkipped = 0;
    FEndMarker = false;
    FFoundSection = false;
    TSection section(*this, Source, *root);
    section.Run();
    if (!FEndMarker) {
        // Without its end marker a file may have been cut off; one cut in the middle of
        // a value or a key is refused.
        qsizetype last = Source.size() - 1;
        while (last >= 0 && MprTrim(Source[last]).isEmpty())
            --last;
        if (last >= 0) {
            const QString line = MprTrim(Source[last]);
            if (line.count(u'"') % 2 != 0 || line.endsWith(u'='))
                throw EMprReadError(int(last) + 1,
                                    QStringLiteral("Datei endet mitten in einem Block"));
        }
    }
    return root;
}
