// The DXF reader's results on the outside corpus, pinned: for every file either a
// summary of the model (records per kind, layers, blocks, the last group and checksums
// of every coordinate bit and of the model written back) or the error text with its
// line. The table was taken from the reader before its tokenizer was rewritten for
// speed; a faster reader must give the same rows.

#include "DxfTestUtils.h"
#include "Geometry/EkDxfUtils.h"
#include "OvSharedTestData.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

// FNV-1a over the bytes fed to it.
class TPinHash
{
public:
    // The value carries over between calls, so feeding "ab" and then "c" gives the same result as
    // feeding "abc" at once. A caller that needs a boundary between two values has to feed one, as
    // Text does.
    void Bytes(const void *Data, size_t Size)
    {
        const auto *p = static_cast<const unsigned char *>(Data);
        for (size_t i = 0; i < Size; ++i) {
            FValue ^= p[i];
            FValue *= 1099511628211ULL;
        }
    }
    // The 80 significant bits of an extended (the padding is not part of the value).
    void Number(Extended X)
    {
        // memcpy takes the whole object, and the bytes behind the 80-bit value can hold anything,
        // so hashing the full size could give equal numbers different checksums. The 10 relies on
        // the x87 layout, where the value fills the first ten bytes.
        unsigned char b[sizeof(Extended)] {};
        std::memcpy(b, &X, sizeof X);
        Bytes(b, 10);
    }
    void Point(const TVektor &P)
    {
        // The bits are hashed without rounding, so a coordinate that differs in its last bit
        // changes the checksum, and so does 0 against -0.
        Number(P.x);
        Number(P.y);
        Number(P.z);
    }
    void Text(const QString &S)
    {
        const QByteArray u = S.toUtf8();
        // The extra byte is the terminating zero that QByteArray keeps behind its data. It
        // separates neighbouring texts: "AB" followed by "C" hashes differently from "A" followed
        // by "BC", and an empty text still adds one byte.
        Bytes(u.constData(), static_cast<size_t>(u.size()) + 1);
    }
    quint64 Value() const { return FValue; }

private:
    quint64 FValue = 14695981039346656037ULL;
};

// Declared ahead because the two functions call each other: a curve holds a list of vertices and a
// block a list of entities.
void HashItem(TPinHash &H, const TDxfItem &Item);

void HashList(TPinHash &H, const TDxfItemList &List)
{
    // The order of the items counts. Neither a count nor an end mark is fed in, so an empty list
    // adds nothing.
    for (const auto &item : List)
        HashItem(H, *item);
}

void HashItem(TPinHash &H, const TDxfItem &Item)
{
    // The common fields come first, then the part of each cast below that fits. The casts are
    // separate ifs without else, so an item that fits several adds all of those parts. The order
    // of the statements is part of the pinned checksums: moving, adding or dropping one changes
    // the model values even if the reader is unchanged.
    H.Text(Item.RecordName());
    H.Text(Item.Layer());
    H.Text(Item.LType());
    const int color = Item.Color();
    H.Bytes(&color, sizeof color);
    for (int i = 0; i < 9; ++i) {
        const int f = Item.GetFlag(i);
        H.Bytes(&f, sizeof f);
    }
    H.Point(Item.ECS());
    H.Number(Item.Height());
    const quint32 id = Item.Id();
    H.Bytes(&id, sizeof id);
    if (const auto *p = dynamic_cast<const TDxf1Point *>(&Item))
        H.Point(p->P0());
    if (const auto *p = dynamic_cast<const TDxf2Point *>(&Item))
        H.Point(p->P1());
    if (const auto *c = dynamic_cast<const TDxfCircularCurve *>(&Item))
        H.Number(c->Radius());
    if (const auto *a = dynamic_cast<const TDxfArc *>(&Item)) {
        H.Number(a->Phi0());
        H.Number(a->Phi());
    }
    if (const auto *e = dynamic_cast<const TDxfEllipse *>(&Item)) {
        H.Number(e->RadiusRatio());
        H.Number(e->StartParameter());
        H.Number(e->EndParameter());
    }
    if (const auto *t = dynamic_cast<const TDxfText *>(&Item)) {
        H.Text(t->Text());
        H.Number(t->TextHeight());
    }
    // An insert adds its reference, not the content of the block it names. That content enters
    // through the block list in Summary, once per block however often it is inserted.
    if (const auto *i = dynamic_cast<const TDxfInsert *>(&Item)) {
        H.Text(i->Name());
        H.Point(i->Skalierung());
        H.Number(i->Rotation());
    }
    if (const auto *v = dynamic_cast<const TDxfVertex *>(&Item))
        H.Number(v->TPhi4());
    if (const auto *c = dynamic_cast<const TDxfCurve *>(&Item)) {
        const double w[3] = { c->Elevation(), c->StartWidth(), c->EndWidth() };
        H.Bytes(w, sizeof w);
        HashList(H, c->Vertices());
    }
    if (const auto *b = dynamic_cast<const TDxfBlock *>(&Item)) {
        H.Text(b->Name());
        HashList(H, b->Entities());
    }
}

// One row of the table: what a file reads as.
QString Summary(const QString &Path)
{
    // Gives one of three texts: "not found" when LoadFromFile returns false, an "error" row when
    // it throws EDxfReadError, else the summary of the model. Another exception would pass through
    // and fail the test.
    TDxfFile f;
    try {
        if (!f.LoadFromFile(Path))
            return QStringLiteral("not found");
    } catch (const EDxfReadError &e) {
        return QStringLiteral("error %1 | %2").arg(e.Line()).arg(e.Text());
    }
    // The map sorts by record name, so the row lists the kinds in that order whatever their order
    // in the file, as in "ARC=9 LINE=13". Without entities this part stays empty and the row
    // starts with the bar.
    std::map<QString, int> kinds;
    for (const auto &item : f.Entities())
        ++kinds[item->RecordName()];
    QString s;
    for (const auto &[kind, count] : kinds)
        s += QStringLiteral("%1=%2 ").arg(kind).arg(count);
    // The names are taken in list order and not made unique, hence rows with "layers 0,0".
    QStringList layers;
    for (int i = 0; i < f.Layers().Count(); ++i)
        layers << f.Layers().NameAt(i);
    // Sums the direct entities of the blocks: "blocks 3/1" stands for three blocks that hold one
    // entity between them.
    int blockEntities = 0;
    // The model hash runs over blocks, layers, entities and header extents in this order, and the
    // pinned values depend on it.
    TPinHash h;
    for (int i = 0; i < f.Blocks().Count(); ++i) {
        h.Text(f.Blocks().NameAt(i));
        HashItem(h, *f.Blocks().ObjectAt(i));
        // The cast is unchecked and relies on the block list holding nothing but TDxfBlock
        // objects.
        blockEntities += static_cast<TDxfBlock *>(f.Blocks().ObjectAt(i))->Entities().Count();
    }
    for (int i = 0; i < f.Layers().Count(); ++i)
        HashItem(h, *f.Layers().ObjectAt(i));
    HashList(h, f.Entities());
    h.Point(f.Header().ExtMin);
    h.Point(f.Header().ExtMax);
    // A second hash, over the text the writer makes of the same model. If this value alone differs
    // from the table, the fields in the model hash were read as before, and the difference lies in
    // the writer or in data that hash does not cover.
    TPinHash written;
    const QByteArray text = WriteDxf(f);
    written.Bytes(text.constData(), static_cast<size_t>(text.size()));
    // The last value is cut to 20 characters. The checksums are filled up with zeros to 16
    // hexadecimal digits, so a small value keeps the full width.
    s += QStringLiteral("| blocks %1/%2 | layers %3 | last %4 \"%5\" | model %6 | written %7")
             .arg(f.Blocks().Count())
             .arg(blockEntities)
             .arg(layers.join(','))
             .arg(f.LastTyp())
             .arg(f.LastStr().left(20))
             .arg(h.Value(), 16, 16, QLatin1Char('0'))
             .arg(written.Value(), 16, 16, QLatin1Char('0'));
    return s;
}

// File is the bare file name and serves as the key in the test. Summary is compared as a whole, so
// it has to match the result of Summary() to the last space. Both are read as UTF-8.
struct TPinRow {
    const char *File;
    const char *Summary;
};

// Taken from the reader as it was before the rewrite. Checked by hand against the
// files: the ENTITIES sections of AC1003_LINE_Example.dxf (13 LINE, 9 ARC),
// Leica_Disto_S910.dxf (10 LINE, 11 POINT, 11 TEXT), recover02.dxf (35 LINE,
// 1 LWPOLYLINE, 59 TEXT; its 2 VIEWPORTs are skipped) and duplicate_handles.dxf (its
// 7 DIMENSIONs skipped); recover01.dxf has a group 9 "$EXTMIN" after an ENDSEC at
// line 1141; the binary files fail on their first line.
const std::vector<TPinRow> PinTable = {
    { "AC1003_LINE_Example.dxf",
        "ARC=9 LINE=13 | blocks 0/0 | layers 0,1 | last 0 \"EOF\" | model 9f46227728b41e87 | written c32b2872a1ae5c25" },
    { "ASCII_R12.dxf",
        "INSERT=1 LINE=2 | blocks 3/1 | layers 0,0,\\U+039B\\U+0391\\U+0393\\U+0395\\U+03A1ÄÜÖ | last 0 \"EOF\" | model 4e5a3db572b9f2de | written 83d6d6813c24931a" },
    { "Leica_Disto_S910.dxf",
        "LINE=10 POINT=11 TEXT=11 | blocks 0/0 | layers 0,LEICA_DISTO_ID,LEICA_DISTO_3D,LEICA_DISTO_POINT_ENTITY | last 0 \"EOF\" | model 9e5f5b2c5c74a5b9 | written b700a8d2e19b8c9d" },
    { "MODEL.dxf",
        "POINT=1 | blocks 2/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model e26d5696dd33bf5e | written 55283fa8075c004c" },
    { "POLI-ALL210_12.DXF",
        "POLYLINE=30 | blocks 2/0 | layers 0,0,T-2DPLINE-ALL | last 0 \"EOF\" | model aadc406f0da8ecee | written 1e61bba90e3feee7" },
    { "R12_with_trash_beyond_EOF.dxf",
        "CIRCLE=1 | blocks 0/0 | layers 0 | last 0 \"EOF\" | model 50d54932ec333fbd | written 877e4c223c83258c" },
    { "acad_table_with_blk_ref.dxf",
        "| blocks 6/33 | layers 0,0,Defpoints | last 0 \"EOF\" | model 38db7fae0cad449f | written a0eef6776310c7f6" },
    { "bin_dxf_r12.dxf",
        "error 1 | Binäres DXF wird nicht unterstützt" },
    { "bin_dxf_r13.dxf",
        "error 1 | Binäres DXF wird nicht unterstützt" },
    { "bin_dxf_r14.dxf",
        "error 1 | Binäres DXF wird nicht unterstützt" },
    { "bin_dxf_r2000.dxf",
        "error 1 | Binäres DXF wird nicht unterstützt" },
    { "cc_dxflib.dxf",
        "POLYLINE=1 | blocks 3/0 | layers 0,0,POLYLINE_001 | last 0 \"EOF\" | model 3d231e68af2701fd | written 9289388d37177852" },
    { "custom_blocks.dxf",
        "CIRCLE=1 INSERT=3 LWPOLYLINE=1 | blocks 4/2 | layers 0,0 | last 0 \"EOF\" | model d3c8866e5d3157e6 | written d8ce851507de1070" },
    { "duplicate_handles.dxf",
        "ELLIPSE=8 LINE=111 TEXT=19 | blocks 2/0 | layers 0,0,CK_LEVEL_1,DEFPOINTS | last 0 \"EOF\" | model 41d09a5ff9b3adf6 | written f73fbe39428ca675" },
    { "dxf_unicode.dxf",
        "| blocks 2/0 | layers 0,0,Defpoints,Tschüss mit \\U+00FC | last 0 \"EOF\" | model 3117ed5a42e334e7 | written 8f7932a8bcc24c98" },
    { "empty_handles.dxf",
        "LINE=8 | blocks 0/0 | layers 0 | last 0 \"EOF\" | model f560193d2e9653ba | written 39dd3fadb669dfbd" },
    { "groups.dxf",
        "LINE=13 | blocks 3/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 4ac2e14f6f8e802e | written 862cf17c55b5dcf3" },
    { "issue1106.dxf",
        "ARC=2 CIRCLE=3 LINE=5 | blocks 2/0 | layers 0,0 | last 0 \"EOF\" | model 3a07d0fe4c8f41ed | written 7f71dbd672e958d7" },
    { "issue_1359_1.dxf",
        "INSERT=1 | blocks 6/5 | layers 0,0 | last 0 \"EOF\" | model 8f8f44be0161f04a | written 5b5d86247c6bc901" },
    { "issue_1359_2.dxf",
        "INSERT=1 | blocks 6/5 | layers 0,0 | last 0 \"EOF\" | model fb439cc2ca8eece2 | written 90651939bf3b7302" },
    { "layout_broken_links.dxf",
        "| blocks 3/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 6a206b3e8704be72 | written d2b96648d2da7e1a" },
    { "layout_broken_links_2.dxf",
        "| blocks 3/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 6a206b3e8704be72 | written d2b96648d2da7e1a" },
    { "layout_missing_block_definition.dxf",
        "| blocks 2/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 7b62a7a0346461c3 | written 236a1a157cf50903" },
    { "layout_missing_block_record.dxf",
        "| blocks 3/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 6a206b3e8704be72 | written d2b96648d2da7e1a" },
    { "mtext_columns_R2007.dxf",
        "| blocks 2/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 7b62a7a0346461c3 | written 236a1a157cf50903" },
    { "mtext_columns_R2018.dxf",
        "| blocks 2/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model 7b62a7a0346461c3 | written 236a1a157cf50903" },
    { "mtext_framed_columns.dxf",
        "LWPOLYLINE=6 | blocks 2/0 | layers 0,0,Defpoints,DYNAMIC,STATIC | last 0 \"EOF\" | model 6e339e23eb49e03f | written 692dc2753853eacd" },
    { "mtext_text_frame.dxf",
        "LWPOLYLINE=1 | blocks 5/2 | layers 0,0,Defpoints,MTEXT_EXPLODE | last 0 \"EOF\" | model 4aaa7b441051c106 | written a4e3289c13dfcac8" },
    { "no_layouts.dxf", // its two splines are read (and written back) since splines are imported
        "SPLINE=2 | blocks 2/0 | layers 0,0,Layer 1 | last 0 \"EOF\" | model aeb114da327fc703 | written e409b86cc08354dc" },
    { "r12_blocks_with_no_names.dxf",
        "| blocks 4/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model c6b4c52c5bb6cab2 | written d78dcdaa9a1db016" },
    { "r2000_blocks_with_no_name_and_no_block_record.dxf",
        "| blocks 4/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model ad59da4bb1a85b18 | written b84e9e3d0c9e6ca3" },
    { "r2000_blocks_with_no_names.dxf",
        "| blocks 4/0 | layers 0,0,Defpoints | last 0 \"EOF\" | model ad59da4bb1a85b18 | written b84e9e3d0c9e6ca3" },
    { "recover01.dxf",
        "error 1141 | SECTION oder EOF erwartet, gelesen 9 \"$EXTMIN\"" },
    { "recover02.dxf",
        "LINE=35 LWPOLYLINE=1 TEXT=59 | blocks 3/0 | layers 0,0,Lines,Text,Vport | last 0 \"EOF\" | model 79fc61d34a277517 | written 8b636e0f3fcbf7a9" },
    { "small_r13.dxf",
        "POLYLINE=16 | blocks 2/0 | layers 0,0,3USMM_PKG,FOOT_PRINT | last 0 \"EOF\" | model e8b6c73d67eb66f8 | written 32fb670926653d45" },
    { "small_r14.dxf",
        "| blocks 2/0 | layers 0,0 | last 0 \"EOF\" | model 55157603f5cd042f | written 5b49a980bdc4c566" },
};

// A row as C++ source, for taking a new table.
std::string Quoted(const QString &S)
{
    // Puts a backslash before quotes and backslashes: "EOF" comes out as \"EOF\", and a layer name
    // with \U+00FC gets a doubled backslash, without which the compiler would read an escape
    // sequence. Other bytes, such as those of an umlaut, pass unchanged.
    std::string out = "\"";
    for (const char c : S.toStdString()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

TEST(DxfReaderPin, OutsideCorpusReadsAsBefore)
{
    const QDir dir(SharedTestDataDir() + QStringLiteral("/dxf-outside"));
    // GTEST_SKIP leaves the test at once, so without the corpus it is reported as skipped and no
    // row is checked.
    if (!dir.exists())
        GTEST_SKIP() << "outside DXF files not present: " << dir.path().toStdString();
    const QStringList files = dir.entryList({ "*.dxf", "*.DXF" }, QDir::Files, QDir::Name);
    std::map<QString, QString> pinned;
    for (const TPinRow &row : PinTable)
        pinned[QString::fromUtf8(row.File)] = QString::fromUtf8(row.Summary);
    // The loop below runs over the files found, so a pinned file missing from the folder is
    // noticed only by this count. EXPECT lets the loop run even when the counts differ.
    EXPECT_EQ(pinned.size(), static_cast<size_t>(files.size()));
    for (const QString &name : files) {
        const QString actual = Summary(dir.filePath(name));
        const auto it = pinned.find(name);
        // A file without a row is compared with an empty text. Summary does not return one, so
        // such a file fails and its row is printed.
        const QString expected = it == pinned.end() ? QString() : it->second;
        // On a failure the message gives the row as source text with quotes and comma, in the form
        // PinTable uses.
        EXPECT_EQ(actual.toStdString(), expected.toStdString())
            << "    { " << Quoted(name) << ",\n        " << Quoted(actual) << " },";
    }
}

} // namespace
