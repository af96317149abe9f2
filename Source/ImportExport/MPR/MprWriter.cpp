#include "ImportExport/MPR/MprWriter.h"

#include "ImportExport/MPR/MprItemKeys.h"

#include <QStringBuilder>

#include <cmath>
#include <unordered_set>

const QStringList &TMprWriter::SystemVariableNames()
{
    static const QStringList names = {
        QStringLiteral("_cc"),      QStringLiteral("_cw"),         QStringLiteral("_CC"),
        QStringLiteral("_CW"),      QStringLiteral("_mirror"),     QStringLiteral("_nonmirror"),
        QStringLiteral("_ymirror"), QStringLiteral("_nonymirror"), QStringLiteral("_BSX"),
        QStringLiteral("_BSY"),     QStringLiteral("_BSZ"),        QStringLiteral("_ok"),
        QStringLiteral("_no"),      QStringLiteral("_lf"),         QStringLiteral("_rl"),
    };
    return names;
}

// The lines of one writing, with the line operations of the format.
class TMprWriter::TOutput
{
public:
    TOutput(TMprWriter &Writer) : W(Writer) {}

    QStringList Lines;
    TMprList Components;

    void AddLine(const QString &S)
    {
        if (!S.isEmpty())
            Lines.append(S);
    }
    void AddEmptyLine() { Lines.append(QString()); }
    void WriteValue(const QString &Key, const QString &Text, bool Force = false)
    {
        if (Force || !Text.isEmpty())
            Lines.append(Key % u'=' % Text);
    }
    void WriteQuoted(const QString &Key, const QString &Text, bool Force = false)
    {
        if (!Force && Text.isEmpty())
            return;
        // The reader turns two adjacent quotes into one; only such a value is written
        // with its quotes doubled (other programs read the rest as it has always been).
        if (Text.contains(QStringLiteral("\"\""))) {
            QString doubled = Text;
            doubled.replace(u'"', QStringLiteral("\"\""));
            W.FWarnings.append(
                QStringLiteral("%1: Wert mit doppelten Anführungszeichen maskiert geschrieben: %2")
                    .arg(Key, Text));
            Lines.append(Key % QLatin1String("=\"") % doubled % u'"');
            return;
        }
        Lines.append(Key % QLatin1String("=\"") % Text % u'"');
    }
    // A NaN is not a number the reader accepts: it is left out and reads back as NaN.
    void WriteFloat(const QString &Key, double V)
    {
        if (std::isnan(V))
            return;
        WriteValue(Key, QString::asprintf("%1.6f", V));
    }
    void WriteInt(const QString &Key, int V) { WriteQuoted(Key, QString::number(V), true); }
    void WriteBool(const QString &Key, bool V) { WriteInt(Key, V ? 1 : 0); }

    void Workpiece(TBaseItem &Root);

private:
    void Header(TBaseItem &H);
    void Variables(TBaseItem &L);
    void Coordinates(TBaseItem &C);
    void Contour(TBaseItem &C);
    void Item(TBaseItem &Item);
    void ItemKeys(const TMprItemKeys &Keys, TBaseItem &Item);
    void CommonKeys(TBaseItem &Item);
    void Special(const TMprItemKeys &Keys, const TMprKeyRow &Row, TBaseItem &Item);
    const TMprVisitor &ElementVisitor();
    const TMprVisitor &ItemVisitor();

    TMprWriter &W;
    std::unique_ptr<TMprVisitor> FElementVisitor;
    std::unique_ptr<TMprVisitor> FItemVisitor;
};

namespace
{

const char *const MprWriterHeaderQuoted[] = {
    "MAT", "OP", "O2", "O3", "O4", "O5", "FM", "CB", "ML", "DN", "NP",
    "GP", "GY", "GXY", "UP", "NE", "NA", "DW", "MI", "INCH", "VIEW", "ANZ",
};
const char *const MprWriterHeaderPlain[] = {
    "_BSX", "_BSY", "_BSZ", "_FNX", "_FNY", "_RNX", "_RNY", "_RNZ", "_RX", "_RY",
};

// The object that holds a row's property: the item or its part ("Kante.Name").
TBaseItem &MprRowTarget(TBaseItem &Item, std::string_view &Property)
{
    const size_t dot = Property.find('.');
    if (dot == std::string_view::npos)
        return Item;
    TBaseItem &part = Item.Part(Property.substr(0, dot));
    Property = Property.substr(dot + 1);
    return part;
}

} // namespace

void TMprWriter::TOutput::Workpiece(TBaseItem &Root)
{
    Header(Root.Part("Header"));
    for (const TBaseItemPtr &list : Root.List("Variables"))
        Variables(*list);
    AddLine(QStringLiteral("[K"));
    if (Root.List("CoordinateSystems").empty())
        AddEmptyLine();
    for (const TBaseItemPtr &cs : Root.List("CoordinateSystems"))
        Coordinates(*cs);
    for (const TBaseItemPtr &contour : Root.List("Contours"))
        Contour(*contour);
    for (const TBaseItemPtr &item : Root.List("Items"))
        item->Accept(ItemVisitor());
    AddLine(QStringLiteral("!"));
}

void TMprWriter::TOutput::Header(TBaseItem &H)
{
    AddLine(QStringLiteral("[H"));
    WriteQuoted(QStringLiteral("VERSION"), H.Text("VERSION"));
    for (int i = 0; i <= 27; ++i)
        WriteQuoted(QString::asprintf("R%.2d", i), H.IndexedText("R", i));
    for (const char *key : MprWriterHeaderQuoted)
        WriteQuoted(QString::fromLatin1(key), H.Text(key));
    for (const char *key : MprWriterHeaderPlain)
        WriteValue(QString::fromLatin1(key), H.Text(key));
    AddEmptyLine();
}

void TMprWriter::TOutput::Variables(TBaseItem &L)
{
    AddLine(QString::asprintf("[%.3d", L.Int("Nr")));
    for (const TBaseItemPtr &var : L.List("Items")) {
        const QString &name = var->Text("Name");
        if (SystemVariableNames().contains(name, Qt::CaseInsensitive))
            continue;
        if (!name.isEmpty())
            WriteQuoted(name, var->Text("Expression"));
        WriteQuoted(QStringLiteral("KM"), var->Text("Comment"));
    }
    AddEmptyLine();
}

void TMprWriter::TOutput::Coordinates(TBaseItem &C)
{
    AddLine(QStringLiteral("<00\\Koordinatensystem\\"));
    // A number written with letters ("0A") goes back as it was read.
    const QString text = C.Text("NrText").trimmed();
    bool numeric = false;
    text.toInt(&numeric, 10);
    WriteQuoted(QStringLiteral("NR"),
                text.isEmpty() || numeric ? QString::asprintf("%2d", C.Int("Nr")) : text, true);
    for (const char *key : { "XP", "XF", "YP", "YF", "ZP", "ZF", "D1", "KI", "D2", "MI" })
        WriteQuoted(QString::fromLatin1(key), C.Text(key), true);
    AddEmptyLine();
}

void TMprWriter::TOutput::Contour(TBaseItem &C)
{
    AddLine(QStringLiteral("]%1").arg(C.Int("Nr")));
    const TMprList &items = C.List("Items");
    if (items.empty())
        AddEmptyLine();
    for (const TBaseItemPtr &e : items)
        e->Accept(ElementVisitor());
}

const TMprVisitor &TMprWriter::TOutput::ElementVisitor()
{
    if (FElementVisitor)
        return *FElementVisitor;
    FElementVisitor = std::make_unique<TMprVisitor>();
    TMprVisitor &v = *FElementVisitor;
    const auto texts = [this](TBaseItem &E, std::initializer_list<const char *> Keys) {
        for (const char *k : Keys)
            WriteValue(QString::fromLatin1(k), E.Text(k));
    };
    const auto xyz = [this](TBaseItem &E) {
        WriteFloat(QStringLiteral(".X"), E.Float("_X"));
        WriteFloat(QStringLiteral(".Y"), E.Float("_Y"));
        WriteFloat(QStringLiteral(".Z"), E.Float("_Z"));
    };
    const auto lineSet = [this](TBaseItem &E) {
        WriteFloat(QStringLiteral(".WI"), E.Float("_WI"));
        WriteFloat(QStringLiteral(".WZ"), E.Float("_WZ"));
    };
    const auto arcSet = [this](TBaseItem &E) {
        WriteFloat(QStringLiteral(".I"), E.Float("_I"));
        WriteFloat(QStringLiteral(".J"), E.Float("_J"));
        WriteValue(QStringLiteral(".DS"), QString::number(E.Int("_DS")), true);
        WriteFloat(QStringLiteral(".R"), E.Float("_R"));
        WriteFloat(QStringLiteral(".WI"), E.Float("_WI"));
        WriteFloat(QStringLiteral(".WO"), E.Float("_WO"));
        WriteFloat(QStringLiteral(".WAZ"), E.Float("_WAZ"));
    };
    const auto head = [this](TBaseItem &E, const char *Kind) {
        AddLine(QStringLiteral("$E%1").arg(E.Int("Nr")));
        AddLine(QString::fromLatin1(Kind));
    };
    v.On("TMprContourStart", [=, this](TBaseItem &E) {
        head(E, "KP");
        texts(E, { "X", "Y", "Z", "KO" });
        AddEmptyLine();
    });
    v.On("TMprContourLine", [=, this](TBaseItem &E) {
        head(E, "KL");
        texts(E, { "X", "Y", "Z", "L", "WI", "WZ" });
        AddEmptyLine();
    });
    v.On("TMprContourArc", [=, this](TBaseItem &E) {
        head(E, "KA");
        texts(E, { "X", "Y", "Z", "I", "J", "DS", "R", "WI", "WO", "WZ", "WAZ" });
        // The evaluated centre, when known, as the programming system writes it.
        WriteFloat(QStringLiteral(".I"), E.Float("_I"));
        WriteFloat(QStringLiteral(".J"), E.Float("_J"));
        AddEmptyLine();
    });
    v.On("TMprContourFillet", [=, this](TBaseItem &E) {
        head(E, "KR");
        texts(E, { "R" });
        xyz(E);
        arcSet(E);
        AddEmptyLine();
    });
    v.On("TMprContourChamfer", [=, this](TBaseItem &E) {
        head(E, "KF");
        texts(E, { "L", "FB", "WI", "WO", "KX", "KY" });
        xyz(E);
        lineSet(E);
        AddEmptyLine();
    });
    v.On("TMprContourSplitLine", [=, this](TBaseItem &E) {
        head(E, "KSL");
        texts(E, { "X", "Y", "Z", "AV", "AK" });
        xyz(E);
        lineSet(E);
        AddEmptyLine();
    });
    v.On("TMprContourSplitArc", [=, this](TBaseItem &E) {
        head(E, "KSA");
        texts(E, { "X", "Y", "Z", "AV", "AK" });
        xyz(E);
        arcSet(E);
        AddEmptyLine();
    });
    // Objects of a base kind only: their values without element and kind line.
    v.On("TMprContourElement", xyz);
    v.On("TMprContourBase", xyz);
    v.On("TMprContourLineBase", lineSet);
    v.On("TMprContourArcBase", arcSet);
    return v;
}

const TMprVisitor &TMprWriter::TOutput::ItemVisitor()
{
    if (FItemVisitor)
        return *FItemVisitor;
    FItemVisitor = std::make_unique<TMprVisitor>();
    for (const TMprItemKeys &keys : MprItemKeyTables())
        FItemVisitor->On(keys.ClassName, [this, &keys](TBaseItem &I) { ItemKeys(keys, I); });
    // Their parameters are written inline by the items that hold them.
    for (const char *part : { "TMprKante", "TMprStegkante", "TMprVerleimParameter" })
        FItemVisitor->On(part, [](TBaseItem &) {});
    return *FItemVisitor;
}

void TMprWriter::TOutput::ItemKeys(const TMprItemKeys &Keys, TBaseItem &Item)
{
    if (Keys.Code != 100)
        AddEmptyLine();
    AddLine(Keys.HeaderLine());
    for (const TMprKeyRow &row : Keys.Rows) {
        std::string_view prop(row.Property);
        const QString &key = row.KeyText;
        switch (row.Write) {
        case TMprWriteAs::None: break;
        case TMprWriteAs::Text: {
            TBaseItem &t = MprRowTarget(Item, prop);
            WriteQuoted(key, t.Text(prop));
            break;
        }
        case TMprWriteAs::Bool: {
            TBaseItem &t = MprRowTarget(Item, prop);
            WriteBool(key, t.Bool(prop));
            break;
        }
        case TMprWriteAs::Int: {
            TBaseItem &t = MprRowTarget(Item, prop);
            WriteInt(key, t.Int(prop));
            break;
        }
        case TMprWriteAs::Enum: {
            TBaseItem &t = MprRowTarget(Item, prop);
            const QStringList &values = row.EnumList();
            const int v = t.Int(prop);
            if (v >= 0 && v < int(values.size()))
                WriteQuoted(key, values[v], true);
            break;
        }
        case TMprWriteAs::Special: Special(Keys, row, Item); break;
        }
    }
    if (Keys.HasCommonKeys)
        CommonKeys(Item);
    if (Keys.Code == 121)
        for (const TBaseItemPtr &nested : Item.List("Items"))
            nested->Accept(ItemVisitor());
    if (Keys.Code == 139 && Item.Bool("Einbetten") && Item.Ref("Data"))
        Components.push_back(Item.Ref("Data"));
}

void TMprWriter::TOutput::Special(const TMprItemKeys &Keys, const TMprKeyRow &Row,
                                  TBaseItem &Item)
{
    const QString &key = Row.KeyText;
    switch (Keys.Code) {
    case 101: // one KM line per comment line, empty ones too
        for (const QString &line : Item.Lines("Lines"))
            WriteQuoted(key, line, true);
        break;
    case 104: { // the centred position under XM and YM
        const bool centred = Item.Bool("Zentriert");
        const QString k = centred ? QString(key[0]) + u'M' : key;
        WriteQuoted(k, Item.Text(Row.Property));
        break;
    }
    case 105: // the speed under the key of its mode
        if (Item.Int("DrehzahlModus") == 0)
            WriteQuoted(QStringLiteral("S_"), Item.Text("Drehzahl"));
        else if (Item.Int("DrehzahlModus") == 1)
            WriteQuoted(QStringLiteral("S_A"), Item.Text("Drehzahl"));
        break;
    case 106: { // relative speed under S_, absolute under S_P
        TBaseItem &kante = Item.Part("Kante");
        if (kante.Bool("DrehzahlRelativ")) {
            WriteQuoted(QStringLiteral("S_"), kante.Text("Drehzahl"));
            WriteQuoted(QStringLiteral("S_P"), QStringLiteral("0"));
        } else {
            WriteQuoted(QStringLiteral("S_"), QStringLiteral("0"));
            WriteQuoted(QStringLiteral("S_P"), kante.Text("Drehzahl"));
        }
        break;
    }
    case 116: // one PA line per program line, empty ones left out
        for (const QString &line : Item.Lines("Lines"))
            WriteQuoted(key, line);
        break;
    case 119:
    case 152:
        if (key == QStringLiteral("ROT")) {
            const int colour = Item.Int("LinienFarbe");
            WriteInt(QStringLiteral("ROT"), colour & 0xFF);
            WriteInt(QStringLiteral("GRUEN"), (colour >> 8) & 0xFF);
            WriteInt(QStringLiteral("BLAU"), (colour >> 16) & 0xFF);
            break;
        }
        [[fallthrough]];
    case 153:
        if (key == QStringLiteral("LOCAL")) {
            WriteBool(key, Item.Bool("Einbetten"));
            if (Item.Bool("Einbetten")) {
                Lines.append(QStringLiteral("STARTLOCAL"));
                Lines.append(Item.Lines(Row.Property));
                Lines.append(QStringLiteral("ENDLOCAL"));
            }
        } else if (key == QStringLiteral("P1")) {
            for (int i = 1; i <= 4; ++i)
                WriteQuoted(QStringLiteral("P%1").arg(i), Item.IndexedText("Parameter", i));
        } else if (key == QStringLiteral("PA")) {
            for (const QString &line : Item.Lines("Lines"))
                WriteQuoted(key, line);
        }
        break;
    case 121: WriteInt(key, int(Item.List("Items").size())); break;
    case 132:
        for (int i = 1; i <= 3; ++i) {
            WriteQuoted(QStringLiteral("X%1").arg(i), Item.IndexedText("MesspunktX", i));
            WriteQuoted(QStringLiteral("Y%1").arg(i), Item.IndexedText("MesspunktY", i));
            WriteQuoted(QStringLiteral("Z%1").arg(i), Item.IndexedText("MesspunktZ", i));
        }
        break;
    case 136: { // the rotation, unless it is -1
        const int v = Item.Part("Kante").Int("DrehungVerleimteil");
        if (v != -1)
            WriteInt(key, v);
        break;
    }
    case 139: // one VA line per value, empty ones left out
        // The list holds "name=value"; the file "name value", the form the reader takes.
        for (const QString &line : Item.Lines("VariablenWerte")) {
            const qsizetype eq = line.indexOf(u'=');
            WriteQuoted(key, eq > 0 ? line.left(eq) + u' ' + line.mid(eq + 1) : line);
        }
        break;
    default: break;
    }
}

void TMprWriter::TOutput::CommonKeys(TBaseItem &Item)
{
    WriteInt(QStringLiteral("HP"), Item.Int("Haubenposition"));
    WriteInt(QStringLiteral("SP"), Item.Int("Spindelsteuerung"));
    WriteQuoted(QStringLiteral("YVE"), Item.Text("Spindel2VersatzY"));
    WriteQuoted(QStringLiteral("WW"), Item.Text("Werkzeuge"));
    WriteInt(QStringLiteral("ASG"), Item.Int("Absaugung"));
    WriteBool(QStringLiteral("MX"), Item.Bool("MessenX"));
    WriteBool(QStringLiteral("MY"), Item.Bool("MessenY"));
    WriteBool(QStringLiteral("MZ"), Item.Bool("MessenZ"));
    WriteQuoted(QStringLiteral("MXF"), Item.Text("MessfaktorX"));
    WriteQuoted(QStringLiteral("MYF"), Item.Text("MessfaktorY"));
    WriteQuoted(QStringLiteral("MZF"), Item.Text("MessfaktorZ"));
    WriteQuoted(QStringLiteral("??"), Item.Text("Condition"));
    WriteBool(QStringLiteral("EN"), Item.Bool("Enable"));
}

QStringList TMprWriter::Write(TBaseItem &Workpiece)
{
    FWarnings.clear();
    TOutput out(*this);
    Workpiece.Accept([&] {
        TMprVisitor v;
        v.On("TMprWorkpiece", [&out](TBaseItem &Root) { out.Workpiece(Root); });
        return v;
    }());
    // Every embedded component's own text follows, each once, also when components are
    // nested or refer to each other.
    std::unordered_set<const TBaseItem *> written = { &Workpiece };
    for (size_t i = 0; i < out.Components.size(); ++i) {
        TBaseItemPtr component = out.Components[i];
        if (!written.insert(component.get()).second)
            continue;
        TMprVisitor v;
        v.On("TMprWorkpiece", [&out](TBaseItem &Root) { out.Workpiece(Root); });
        component->Accept(v);
    }
    return out.Lines;
}
