/*
 * Moves part lists, cut lists, stock lists and cutting solutions between memory and XML files, and
 * part and stock lists partly as CSV too. Saving builds the whole text in a byte array and writes
 * the file last, so an exception on the way leaves the old file as it was. Loading XML goes from
 * the bytes through a DOM with bounded element counts to a reader that adds to the caller's
 * object. The XML writer leaves out values equal to a default, and the reader puts that default
 * back, so both sides must change together. CSV sizes that do not read stop the load with file and
 * line.
 */
#include "OvCutListFiles.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvCountLimits.h"
#include "Common/OvDomRead.h"
#include "Common/OvNumberRead.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/OvMaterialList.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

// ----- Value texts ---------------------------------------------------------------------------

QString CutXmlFloatText(Extended Value)
{
    // Six significant digits are kept, but digits before the point are not rounded away below 1e8.
    // The text has no trailing zeros and no zero before the point. NaN and infinity become "0",
    // since the file has no text for them.
    const double v = static_cast<double>(Value);
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    const double a = std::fabs(v);
    QString text;
    // Very small and very large values take the exponent form. -0.004 gives "-4.00000e-03", is cut
    // to "-4" and ends as "-4E-3"; 1e8 ends as "1E8". Going through toInt drops the plus sign and
    // the leading zeros of the exponent.
    if (a < 0.01 || a >= 1e8) {
        const QString e = QString::number(v, 'e', 5); // "-4.00000e-03"
        const qsizetype at = e.indexOf(QLatin1Char('e'));
        QString mantissa = e.left(at);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        return mantissa + QLatin1Char('E') + QString::number(e.mid(at + 1).toInt());
    }
    // The number of decimals follows from the magnitude. 123.456 has floor(log10) 2 and so gets 3
    // decimals; 0.5 has -1 and gets 6; 1234567 would get -1, which max raises to 0.
    const int digits = std::max(0, 5 - static_cast<int>(std::floor(std::log10(a))));
    text = QString::number(v, 'f', digits);
    // Zeros are stripped only behind a decimal point. Without this test 100000, which is written
    // with no decimals, would shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // "0.5" becomes ".5" and "-0.5" becomes "-.5". This comes after the stripping, so a value of 1
    // or more is not touched.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

Extended CutXmlFloatValue(const QString &Text, Extended Default)
{
    // A decimal comma is accepted as well as a point, so "12,5" reads like "12.5".
    QString t = Text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Doubles, as the files are written; "nan" and "1e400" give Default.
    const TNumberRead read = ReadNumber(t, cAnyFiniteNumber);
    // The value is tested again after narrowing to double, because a number that is finite in a
    // wider Extended can still overflow to infinity there.
    return read.Ok() && std::isfinite(double(read.Value)) ? static_cast<Extended>(double(read.Value)) : Default;
}

namespace
{

// ----- Writing -------------------------------------------------------------------------------

void CutFileWrite(const QString &FileName, const QByteArray &Bytes)
{
    SaveFileContentOrThrow(FileName, Bytes);
}

// Absolute and free of "." and ".." parts. TCutXmlReader::Program compares path prefixes with this
// text, so both sides have to be in the same cleaned form.
QString CutFileFolder(const QString &FileName)
{
    return QDir::cleanPath(QFileInfo(FileName).absolutePath());
}

// Writes the elements of one document into a caller's byte array, which has to outlive the writer.
// The constructor opens "root" and Finish closes it. In between, the caller opens and closes the
// form element itself through Xml. Folder must be set before the first part with a program is
// written, as ProgramText resolves paths against it.
struct TCutXmlWriter {
    QXmlStreamWriter Xml;
    QString Folder;
    // Chooses the layout of the part list file: Rotated comes after GrainDirection, and program
    // paths are relative whatever RelativePaths says.
    bool PartListForm = false;
    bool RelativePaths = true;
    QString Material; // the writing default of "material"

    explicit TCutXmlWriter(QByteArray *Buffer)
        : Xml(Buffer)
    {
        Xml.setAutoFormatting(true);
        Xml.setAutoFormattingIndent(2);
        Xml.writeStartDocument(QStringLiteral("1.0"));
        Xml.writeStartElement(QStringLiteral("root"));
    }
    // To be called once, after the form element is closed; writeEndElement closes whichever
    // element is open, and here that has to be "root".
    void Finish()
    {
        Xml.writeEndElement();
        Xml.writeEndDocument();
    }

    // A value equal to Default is not written at all. The reader has to pass the same Default for
    // that name, or a file saved and loaded again changes its meaning. An empty text in an entry
    // with a named material differs from its default and is therefore written as an empty element.
    void Text(const QString &Name, const QString &Value, const QString &Default = QString())
    {
        if (Value != Default)
            Xml.writeTextElement(Name, Value);
    }
    // NaN compares unequal to every default, so it is written, and CutXmlFloatText turns it into
    // "0".
    void Float(const QString &Name, Extended Value, Extended Default = 0)
    {
        if (Value != Default)
            Xml.writeTextElement(Name, CutXmlFloatText(Value));
    }
    void Int(const QString &Name, int Value, int Default = 0)
    {
        if (Value != Default)
            Xml.writeTextElement(Name, QString::number(Value));
    }
    // False has no element of its own; the reader takes a missing element as false.
    void Bool(const QString &Name, bool Value)
    {
        if (Value)
            Xml.writeTextElement(Name, QStringLiteral("True"));
    }

    // Writes the fields shared by parts, sheets and plans, without an enclosing element. The
    // caller must have opened one, and adds its own fields after these. The material appears only
    // where it differs from the name of the entry being written.
    void Piece(const TCutBasePart &P)
    {
        Text(QStringLiteral("partname"), P.Name());
        Text(QStringLiteral("material"), P.Material(), Material);
        Float(QStringLiteral("length"), P.Leng());
        Float(QStringLiteral("width"), P.Width());
        Float(QStringLiteral("thickness"), P.Thickness());
        // Both branches write the same two elements in a different order. The reader here looks
        // children up by name and so takes either order, but the order is part of each file's
        // layout.
        if (PartListForm) {
            Int(QStringLiteral("GrainDirection"), static_cast<int>(P.GrainDirection()), 3);
            Bool(QStringLiteral("Rotated"), P.Rotated());
        } else {
            Bool(QStringLiteral("Rotated"), P.Rotated());
            Int(QStringLiteral("GrainDirection"), static_cast<int>(P.GrainDirection()), 3);
        }
    }

    // Gives the path as it goes into the "Comment" element. The counterpart is
    // TCutXmlReader::Program, which resolves a relative text against the folder of the file again.
    QString ProgramText(const QString &Path) const
    {
        if (PartListForm)
            return QDir(Folder).relativeFilePath(Path);
        // canonicalFilePath resolves links but is empty for a file that does not exist. In that
        // case the path is made absolute against Folder, so a missing program still keeps its
        // place in the list.
        QString full = QFileInfo(Path).canonicalFilePath();
        if (full.isEmpty())
            full = QDir::cleanPath(QDir(Folder).absoluteFilePath(Path));
        return RelativePaths ? QDir(Folder).relativeFilePath(full) : full;
    }

    void Part(const TCutPart &P)
    {
        Xml.writeStartElement(QStringLiteral("part"));
        Piece(P);
        Int(QStringLiteral("Needed"), P.Needed(), 1);
        Float(QStringLiteral("EdgeL1"), P.EdgeL1());
        Float(QStringLiteral("EdgeL2"), P.EdgeL2());
        Float(QStringLiteral("EdgeW1"), P.EdgeW1());
        Float(QStringLiteral("EdgeW2"), P.EdgeW2());
        if (!P.PartProgram().isEmpty())
            Xml.writeTextElement(QStringLiteral("Comment"), ProgramText(P.PartProgram()));
        Xml.writeEndElement();
    }

    // Picks the element by the object's run-time type. A null pointer writes nothing, since places
    // and nodes may be empty. An unknown type throws instead of dropping the piece from the file.
    // Nested calls back into this method, so blocks within blocks are written recursively.
    void AnyPart(const TCutBasePart *P)
    {
        if (const auto *part = dynamic_cast<const TCutPart *>(P))
            Part(*part);
        else if (const auto *nested = dynamic_cast<const TCutNestedParts *>(P))
            Nested(*nested);
        else if (P)
            throw Exception(QStringLiteral("Unbekanntes Element %1").arg(ClassName(*P)));
    }

    void Nested(const TCutNestedParts &N)
    {
        Xml.writeStartElement(QStringLiteral("nested"));
        for (int i = 0; i < N.Count(); ++i) {
            const TCutNestedPart *n = N.Items(i);
            Xml.writeStartElement(QStringLiteral("nest"));
            // Offset and size belong to the place and are written whether or not it holds a part.
            // For a place without one, the reader rebuilds it from these four values.
            Float(QStringLiteral("ofs_x"), n->OfsX());
            Float(QStringLiteral("ofs_y"), n->OfsY());
            Float(QStringLiteral("dim_x"), n->DimX());
            Float(QStringLiteral("dim_y"), n->DimY());
            AnyPart(n->Part());
            Xml.writeEndElement();
        }
        Xml.writeEndElement();
    }

    void Node(const TCutNode &N)
    {
        Xml.writeStartElement(QStringLiteral("node"));
        Int(QStringLiteral("direction"), static_cast<int>(N.CutDirection()));
        Float(QStringLiteral("position"), N.CutPosition());
        Bool(QStringLiteral("IsSpare"), N.IsSpare());
        Float(QStringLiteral("ofs_x"), N.OfsX());
        Float(QStringLiteral("ofs_y"), N.OfsY());
        Float(QStringLiteral("dim_x"), N.DimX());
        Float(QStringLiteral("dim_y"), N.DimY());
        AnyPart(N.Part());
        // The child elements do not say which side they are. The reader takes the first "node" as
        // the left one and the second as the right one, so the left has to be written first.
        if (N.LeftNode())
            Node(*N.LeftNode());
        if (N.RightNode())
            Node(*N.RightNode());
        Xml.writeEndElement();
    }

    void StockItem(const TCutStockItem &S)
    {
        Xml.writeStartElement(QStringLiteral("cutstockitem"));
        Piece(S);
        Int(QStringLiteral("tooltype"), S.Tooltype(), -1);
        Int(QStringLiteral("available"), S.Available(), -1);
        Int(QStringLiteral("used"), S.Used());
        Xml.writeEndElement();
    }

    void Group(const TCutGroup &G)
    {
        Xml.writeStartElement(QStringLiteral("group"));
        Float(QStringLiteral("minlength"), G.MinLeng());
        Float(QStringLiteral("maxlength"), G.MaxLeng());
        for (int i = 0; i < G.Count(); ++i)
            AnyPart(G.GetParts(i));
        Xml.writeEndElement();
    }

    // One "material" entry: its name is the writing default of the pieces' material.
    void BeginMaterial(const QString &Name)
    {
        Material = Name;
        Xml.writeStartElement(QStringLiteral("material"));
        Xml.writeTextElement(QStringLiteral("matname"), Name);
    }
    // Clearing the default matters as much as closing the element: a later piece outside the entry
    // would otherwise lose its material whenever it matched the old name.
    void EndMaterial()
    {
        Xml.writeEndElement();
        Material.clear();
    }

    void Plan(const TCutPlan &P)
    {
        Xml.writeStartElement(QStringLiteral("plan"));
        Piece(P);
        Int(QStringLiteral("tooltype"), P.Tooltype(), -1);
        Float(QStringLiteral("cutwidth"), P.CutWidth());
        Float(QStringLiteral("garbage"), P.Garbage());
        if (const TCutTree *tree = P.CutTree()) {
            Xml.writeStartElement(QStringLiteral("cuttree"));
            Float(QStringLiteral("margin_x"), tree->MarginX());
            Float(QStringLiteral("margin_y"), tree->MarginY());
            Node(*tree->RootNode());
            // Positions are written without the default test of Float. They are identified by
            // their order alone, so leaving out a 0 would shift the rest: 0, 250, 600 has to give
            // three elements.
            for (int i = 0; i < tree->ConPosCount(); ++i)
                Xml.writeTextElement(QStringLiteral("conpos"), CutXmlFloatText(tree->ConPos(i)));
            Xml.writeEndElement();
        }
        Xml.writeEndElement();
    }
};

// ----- Reading -------------------------------------------------------------------------------

QDomElement CutXmlChild(const QDomElement &Parent, const QString &Name)
{
    return Parent.firstChildElement(Name);
}

// Turns DOM elements into objects. FileName is for messages and Folder for resolving program
// paths. Material and Thickness are what a piece gets when it has no such element of its own.
// BeginMaterial sets them per entry; forms without material entries leave them empty and 0.
struct TCutXmlReader {
    QString FileName;
    QString Folder;
    QString Material; // the reading defaults of the entry being read
    Extended Thickness = 0;

    QString Text(const QDomElement &E, const QString &Name, const QString &Default = QString()) const
    {
        const QDomElement c = CutXmlChild(E, Name);
        return c.isNull() ? Default : c.text();
    }
    // Default serves two cases: the element is missing, or its text is no finite number. A bad
    // number in an XML file therefore does not stop the load.
    Extended Float(const QDomElement &E, const QString &Name, Extended Default = 0) const
    {
        const QDomElement c = CutXmlChild(E, Name);
        return c.isNull() ? Default : CutXmlFloatValue(c.text(), Default);
    }
    // ok stays false for a missing element, so missing and unreadable take the same way out.
    // "12.5" is not a whole number and gives Default too.
    int Int(const QDomElement &E, const QString &Name, int Default = 0) const
    {
        const QDomElement c = CutXmlChild(E, Name);
        bool ok = false;
        const int v = c.isNull() ? Default : c.text().trimmed().toInt(&ok);
        return ok ? v : Default;
    }
    // Only the first letter counts, in either case: "True" and "yes" are true, "False" and "no"
    // are false. Other texts, among them "1" and an empty one, give Default.
    bool Bool(const QDomElement &E, const QString &Name, bool Default = false) const
    {
        const QString t = Text(E, Name).trimmed().toUpper();
        if (t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')))
            return true;
        if (t.startsWith(QLatin1Char('F')) || t.startsWith(QLatin1Char('N')))
            return false;
        return Default;
    }

    void Piece(const QDomElement &E, TCutBasePart &P) const
    {
        P.SetName(Text(E, QStringLiteral("partname")));
        P.SetMaterial(Text(E, QStringLiteral("material"), Material));
        P.SetLeng(Float(E, QStringLiteral("length")));
        P.SetWidth(Float(E, QStringLiteral("width")));
        P.SetThickness(Float(E, QStringLiteral("thickness"), Thickness));
        P.SetRotated(Bool(E, QStringLiteral("Rotated")));
        // The range is tested before the cast, so a number from the file cannot become an
        // enumerator that does not exist. 3 is also the value the writer leaves out.
        const int grain = Int(E, QStringLiteral("GrainDirection"), 3);
        P.SetGrainDirection(grain >= 0 && grain <= 3 ? static_cast<TGrainDirection>(grain)
                                                     : TGrainDirection::gdUndefined);
    }

    // A part program relative to the file's folder; one outside it only when allowed.
    QString Program(const QString &Text) const
    {
        if (Text.isEmpty())
            return {};
        // cleanPath resolves ".." before the comparison below. Without it a text such as
        // "sub/../../x" would still begin with the folder although it leads out of it.
        const QString full = QDir::cleanPath(QDir(Folder).absoluteFilePath(Text));
        // The slash belongs to the comparison: with Folder "/jobs/a" the path "/jobs/ab/x" would
        // otherwise count as inside. ConfirmExternalPath is asked only for paths outside, and a
        // refusal ends the load with an exception.
        if (!full.startsWith(Folder + QLatin1Char('/')) && !ConfirmExternalPath(full))
            throw Exception(QStringLiteral("%1: Teileprogramm %2 ausserhalb des Ordners nicht erlaubt").arg(FileName, full));
        return full;
    }

    std::unique_ptr<TCutPart> Part(const QDomElement &E) const
    {
        auto p = std::make_unique<TCutPart>();
        Piece(E, *p);
        p->SetNeeded(Int(E, QStringLiteral("Needed"), 1));
        // A count equal to the limit is still accepted. A larger one ends the load with the part's
        // name in the message, before the part reaches any list.
        if (p->Needed() > cMaxRepeatCount)
            throw Exception(QStringLiteral("%1: Teil \"%2\": %3").arg(FileName, p->Name(), RepeatCountTooLargeText(p->Needed())));
        p->SetEdgeL1(Float(E, QStringLiteral("EdgeL1")));
        p->SetEdgeL2(Float(E, QStringLiteral("EdgeL2")));
        p->SetEdgeW1(Float(E, QStringLiteral("EdgeW1")));
        p->SetEdgeW2(Float(E, QStringLiteral("EdgeW2")));
        p->SetPartProgram(Program(Text(E, QStringLiteral("Comment"))));
        return p;
    }

    std::unique_ptr<TCutStockItem> StockItem(const QDomElement &E) const
    {
        auto item = std::make_unique<TCutStockItem>();
        Piece(E, *item);
        item->SetTooltype(Int(E, QStringLiteral("tooltype"), -1));
        item->SetAvailable(Int(E, QStringLiteral("available"), -1));
        item->SetUsed(Int(E, QStringLiteral("used")));
        return item;
    }

    // Sets the reading defaults of the entry's pieces and returns the entry's name.
    QString BeginMaterial(const QDomElement &M)
    {
        // An entry without "matname" is named by its own text. The writer always adds "matname";
        // the fallback is needed because text() of the whole entry would also collect the texts of
        // its pieces.
        const QDomElement nameElement = CutXmlChild(M, QStringLiteral("matname"));
        const QString name = nameElement.isNull() ? M.text() : nameElement.text();
        // The name may hold material and thickness together. Both members are replaced for each
        // entry, and pieces without their own values read them, so this must run before the first
        // Piece of the entry.
        SplitMaterialKey(name, Material, Thickness);
        return name;
    }

    // Flattens groups into the one target list. The direct parts of an element come first and then
    // those of its groups, whatever their order in the file, and groups within groups are followed
    // recursively.
    void PartList(const QDomElement &E, TCutPartList &Target) const
    {
        for (QDomElement c = E.firstChildElement(QStringLiteral("part")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("part")))
            Target.AddPart(Part(c));
        for (QDomElement g = E.firstChildElement(QStringLiteral("group")); !g.isNull();
             g = g.nextSiblingElement(QStringLiteral("group")))
            PartList(g, Target);
    }

    std::unique_ptr<TCutNestedParts> Nested(const QDomElement &E) const
    {
        auto nested = std::make_unique<TCutNestedParts>();
        for (QDomElement n = E.firstChildElement(QStringLiteral("nest")); !n.isNull();
             n = n.nextSiblingElement(QStringLiteral("nest"))) {
            const Extended x = Float(n, QStringLiteral("ofs_x"));
            const Extended y = Float(n, QStringLiteral("ofs_y"));
            // elementsByTagName searches at any depth below the place, not just its direct
            // children, and the first hit in document order is taken. item(0) of an empty list is
            // a null node, which leads to the branch without a part.
            const QDomElement part = n.elementsByTagName(QStringLiteral("part")).item(0).toElement();
            // With a part, the place's own "dim_x" and "dim_y" are not read. Without one they are
            // the only record of its size. The part is a temporary that ends with this statement,
            // so AddPart has to take what it needs from the pointer during the call.
            if (!part.isNull())
                nested->AddPart(x, y, Part(part).get());
            else
                nested->AddPart(x, y, Float(n, QStringLiteral("dim_x")), Float(n, QStringLiteral("dim_y")));
        }
        return nested;
    }

    // Fills N, which already exists, from E and then descends. Child nodes come from
    // Tree.CreateNode and are attached to N before they are filled.
    void Node(const QDomElement &E, TCutTree &Tree, TCutNode &N, int Depth) const
    {
        // Each level of the tree takes a level of the call stack, so a file with endless nesting
        // has to end in a message and not in a stack overflow. The root is depth 0, so depth 2000
        // is the last one accepted.
        if (Depth > 2000)
            throw Exception(QStringLiteral("%1: Schnittbaum zu tief").arg(FileName));
        const int direction = Int(E, QStringLiteral("direction"));
        N.SetCutDirection(direction >= 0 && direction <= 2 ? static_cast<TCutDirection>(direction)
                                                           : TCutDirection::cdCutNone);
        N.SetCutPosition(Float(E, QStringLiteral("position")));
        N.SetIsSpare(Bool(E, QStringLiteral("IsSpare")));
        N.SetOfsX(Float(E, QStringLiteral("ofs_x")));
        N.SetOfsY(Float(E, QStringLiteral("ofs_y")));
        // A missing size keeps the one the node already has instead of setting 0.
        N.SetDimX(Float(E, QStringLiteral("dim_x"), N.DimX()));
        N.SetDimY(Float(E, QStringLiteral("dim_y"), N.DimY()));
        // A direct "part" wins over "nested"; with neither, the node's part is left alone. As in
        // Nested, the object passed lives only until the end of the statement.
        if (const QDomElement part = CutXmlChild(E, QStringLiteral("part")); !part.isNull())
            N.SetPart(Part(part).get());
        else if (const QDomElement nested = CutXmlChild(E, QStringLiteral("nested")); !nested.isNull())
            N.SetPart(Nested(nested).get());
        // The first child "node" is the left side, the next one the right. With no child at all
        // the node is a leaf, and with one child the right side is not created.
        const QDomElement left = CutXmlChild(E, QStringLiteral("node"));
        if (left.isNull())
            return;
        // Created in reading order: the identifiers run depth-first, left before right.
        N.SetLeftNode(Tree.CreateNode());
        Node(left, Tree, *N.LeftNode(), Depth + 1);
        const QDomElement right = left.nextSiblingElement(QStringLiteral("node"));
        if (right.isNull())
            return;
        N.SetRightNode(Tree.CreateNode());
        Node(right, Tree, *N.RightNode(), Depth + 1);
    }

    std::unique_ptr<TCutPlan> Plan(const QDomElement &E) const
    {
        auto plan = std::make_unique<TCutPlan>();
        Piece(E, *plan);
        plan->SetTooltype(Int(E, QStringLiteral("tooltype"), -1));
        plan->SetCutWidth(Float(E, QStringLiteral("cutwidth")));
        plan->SetGarbage(Float(E, QStringLiteral("garbage")));
        const QDomElement tree = CutXmlChild(E, QStringLiteral("cuttree"));
        if (tree.isNull())
            return plan;
        // Plans without a "cuttree" have returned above. Here a tree is created only if the plan
        // does not bring its own, so that the reference below is valid.
        if (!plan->CutTree())
            plan->SetCutTree(std::make_unique<TCutTree>());
        TCutTree &t = *plan->CutTree();
        t.SetMarginX(Float(tree, QStringLiteral("margin_x")));
        t.SetMarginY(Float(tree, QStringLiteral("margin_y")));
        if (const QDomElement root = CutXmlChild(tree, QStringLiteral("node")); !root.isNull())
            Node(root, t, *t.RootNode(), 0);
        // The positions are collected first because the tree wants their number before they are
        // set one by one. A text that does not read counts as 0 and keeps its index, so the later
        // positions do not move.
        QList<Extended> positions;
        for (QDomElement c = tree.firstChildElement(QStringLiteral("conpos")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("conpos")))
            positions << CutXmlFloatValue(c.text(), 0);
        t.SetConPosCount(static_cast<int>(positions.size()));
        for (int i = 0; i < positions.size(); ++i)
            t.SetConPos(i, positions[i]);
        return plan;
    }
};

// What one cut-list file may hold, counted while it is read, before its tree is built
// (each element of the tree takes some hundred bytes): no more parts than nesting takes
// (the optimiser refuses more pieces), and so no more sheets or blocks of nested parts,
// and the nodes of the cut trees that cut them out.
const TXmlCountBounds &CutXmlBounds()
{
    // A local static: the table is built on the first call and the same one is returned
    // afterwards.
    static const TXmlCountBounds bounds {
        { QStringLiteral("part"), false, cMaxRepeatCount, QStringLiteral("Teile") },
        { QStringLiteral("cutstockitem"), false, cMaxRepeatCount, QStringLiteral("Rohplatten") },
        { QStringLiteral("plan"), false, cMaxRepeatCount, QStringLiteral("Schnittpläne") },
        { QStringLiteral("nest"), false, cMaxRepeatCount, QStringLiteral("verschachtelte Teile") },
        { QStringLiteral("conpos"), false, cMaxRepeatCount, QStringLiteral("Konsolenpositionen") },
        { QStringLiteral("node"), false, 8 * cMaxRepeatCount, QStringLiteral("Knoten von Schnittbäumen") },
    };
    return bounds;
}

// Finds the element that holds the wanted form, or gives a null element if there is none; the
// loaders then return without touching their target. DOM elements are counted references, so the
// result and its children stay usable after doc is gone.
QDomElement CutXmlFormElement(const QString &FileName, const QString &Form)
{
    const QByteArray bytes = ReadFileContentOrThrow(FileName, cMaxDataFileSize);
    QDomDocument doc;
    ReadDomDocument(bytes, FileName, doc, CutXmlBounds());
    const QDomElement root = doc.documentElement();
    // The usual place is a child of the document element, matched with exact case. Failing that,
    // the document element may itself be the form, and there the case does not matter.
    const QDomElement form = root.firstChildElement(Form);
    if (!form.isNull())
        return form;
    if (root.tagName().compare(Form, Qt::CaseInsensitive) == 0)
        return root;
    return {};
}

// ----- CSV -----------------------------------------------------------------------------------

QStringList CutCsvSplit(const QString &Line, QChar Separator)
{
    // Splits one line, so a quoted field cannot run on into the next. The line "a;b";"3"" x" gives
    // the two fields a;b and 3" x. An unclosed quote takes the rest of the line into its field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one character. The extra step of i skips
            // its second half, which would otherwise end the quoting.
            if (quoted && i + 1 < Line.size() && Line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == Separator && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator behind it and is added here. An empty line therefore gives
    // one empty field, never an empty list, and "a;" gives two.
    fields << field;
    return fields;
}

QString CutCsvField(const QString &Text)
{
    return QuoteSeparatedField(Text, QLatin1Char(';'));
}

// NaN becomes an empty field. Other values are rounded to one decimal, so 19.04 is saved as
// "19.0".
QString CutCsvNumber(Extended Value)
{
    return std::isnan(static_cast<double>(Value)) ? QString() : QString::number(static_cast<double>(Value), 'f', 1);
}

// Value is left as it was when the text does not read, so callers can set their fallback
// beforehand.
bool CutCsvFloat(const QString &Text, Extended &Value)
{
    const TNumberRead read = ReadNumber(Text);
    if (read.Ok())
        Value = read.Value;
    return read.Ok();
}

// The sizes of a part or a sheet: none larger than a machine table holds.
constexpr TNumberBounds cCutSize { 0, cMaxBoardSize };

// A row of a cut list with nothing in it (the blank row under the header, an empty line).
bool CutCsvBlankRow(const QStringList &Fields)
{
    for (const QString &f : Fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

// A field of row Line of FileName that does not read: the row is named, not dropped (a
// part of a cut list that vanishes is not cut).
[[noreturn]] void CutCsvFail(const QString &FileName, qsizetype Line, const QString &Row,
    const QString &Field, const QString &Text, const QString &Why)
{
    // Line counts from 0 and the message from 1. The last four texts go into a single arg call,
    // which fills their places in one pass, so a "%5" inside a part's name is not taken for a
    // place to fill.
    throw Exception(QStringLiteral("%1, Zeile %2: %3: %4 \"%5\": %6")
                        .arg(FileName)
                        .arg(Line + 1)
                        .arg(Row, Field, ShownNumberText(Text.trimmed()), Why));
}

// Reads a size within cCutSize. It returns only on success, since CutCsvFail always throws, so
// callers need no test of their own.
Extended CutCsvSize(const QString &FileName, qsizetype Line, const QString &Row, const QString &Field,
    const QString &Text)
{
    const TNumberRead read = ReadNumber(Text, cCutSize);
    if (!read.Ok())
        CutCsvFail(FileName, Line, Row, Field, Text, NumberFaultText(read, cCutSize));
    return read.Value;
}

// Any mark counts as set except "N" or "n"; blanks alone count as empty. "X", "x" and "J" are all
// set.
bool CutCsvFlag(const QString &Text)
{
    const QString t = Text.trimmed();
    return !t.isEmpty() && t.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
}

QStringList CutCsvReadLines(const QString &FileName)
{
    return SplitTextLines(DecodeAnsiText(ReadFileContentOrThrow(FileName, cMaxDataFileSize)));
}

} // namespace

// ----- Public routines -----------------------------------------------------------------------

void SaveCutPartListToFile(const TCutPartList &Instance, const QString &FileName)
{
    // The inner block ends the writer's life before bytes is handed over, so the text is complete
    // by then.
    QByteArray bytes;
    {
        TCutXmlWriter w(&bytes);
        w.Folder = CutFileFolder(FileName);
        w.PartListForm = true;
        w.Xml.writeStartElement(QStringLiteral("partlist"));
        for (int i = 0; i < Instance.Count(); ++i)
            w.AnyPart(Instance.GetParts(i));
        w.Xml.writeEndElement();
        w.Finish();
    }
    CutFileWrite(FileName, bytes);
}

// Parts are added to what Target already holds; nothing is cleared first. They go in one by one,
// so an exception at a later part comes after the earlier ones were added. Without a "partlist"
// element Target stays unchanged.
void LoadCutPartListFromFile(TCutPartList &Target, const QString &FileName)
{
    const QDomElement form = CutXmlFormElement(FileName, QStringLiteral("partlist"));
    if (form.isNull())
        return;
    TCutXmlReader r;
    r.FileName = FileName;
    r.Folder = CutFileFolder(FileName);
    r.PartList(form, Target);
}

void SaveCutSolutionToFile(TCutSolution &Instance, const QString &FileName, bool UseRelativePathNames)
{
    QByteArray bytes;
    {
        TCutXmlWriter w(&bytes);
        w.Folder = CutFileFolder(FileName);
        w.RelativePaths = UseRelativePathNames;
        w.Xml.writeStartElement(QStringLiteral("solution"));
        // For readers of the file; LoadCutSolutionFromFile does not read it back.
        w.Int(QStringLiteral("TotalSheetCount"), Instance.TotalSheetCount());
        for (int m = 0; m < Instance.MaterialCount(); ++m) {
            TCutPlanList *list = Instance.GetMaterial(m);
            // The entry has to be begun before the plans, since it sets the material name that
            // their pieces leave out.
            w.BeginMaterial(Instance.GetMaterialName(m));
            w.Float(QStringLiteral("Efficiency"), list->Efficiency());
            w.Float(QStringLiteral("UsedSheets"), list->UsedSheets());
            w.Int(QStringLiteral("SpareCount"), list->SpareCount());
            w.Int(QStringLiteral("WasteCount"), list->WasteCount());
            w.Int(QStringLiteral("CutCount"), list->CutCount());
            w.Float(QStringLiteral("CutLength"), list->CutLength());
            w.Text(QStringLiteral("OptInfo"), list->OptInfo());
            for (int s = 0; s < list->Count(); ++s)
                w.Plan(*list->GetPlans(s));
            // The element appears only when there is something in it, and IgnoredList is not
            // touched otherwise.
            if (list->IgnoredCount() > 0) {
                w.Xml.writeStartElement(QStringLiteral("Ignored"));
                for (int i = 0; i < list->IgnoredCount(); ++i)
                    w.AnyPart(list->IgnoredList()->GetParts(i));
                w.Xml.writeEndElement();
            }
            w.EndMaterial();
        }
        w.Xml.writeEndElement();
        w.Finish();
    }
    CutFileWrite(FileName, bytes);
}

// Adds one plan list per "material" entry to Target, without clearing it. A file with no
// "solution" element changes nothing and raises no error.
void LoadCutSolutionFromFile(TCutSolution &Target, const QString &FileName)
{
    const QDomElement form = CutXmlFormElement(FileName, QStringLiteral("solution"));
    if (form.isNull())
        return;
    TCutXmlReader r;
    r.FileName = FileName;
    r.Folder = CutFileFolder(FileName);
    for (QDomElement m = form.firstChildElement(QStringLiteral("material")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("material"))) {
        // First in the loop, because the plans and ignored parts below take their missing material
        // and thickness from this entry, not from the one before it.
        const QString name = r.BeginMaterial(m);
        TCutPlanList *list = Target.AddMaterial(name);
        list->SetMaterial(name);
        list->SetEfficiency(r.Float(m, QStringLiteral("Efficiency")));
        list->SetUsedSheets(r.Float(m, QStringLiteral("UsedSheets")));
        list->SetSpareCount(r.Int(m, QStringLiteral("SpareCount")));
        list->SetWasteCount(r.Int(m, QStringLiteral("WasteCount")));
        list->SetCutCount(r.Int(m, QStringLiteral("CutCount")));
        list->SetCutLength(r.Float(m, QStringLiteral("CutLength")));
        list->SetOptInfo(r.Text(m, QStringLiteral("OptInfo")));
        for (QDomElement p = m.firstChildElement(QStringLiteral("plan")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("plan")))
            list->AddPart(r.Plan(p));
        // Ignored parts go into a list of their own, apart from the plans. More than one "Ignored"
        // element is accepted, and the parts of each are added in turn.
        for (QDomElement i = m.firstChildElement(QStringLiteral("Ignored")); !i.isNull();
             i = i.nextSiblingElement(QStringLiteral("Ignored")))
            for (QDomElement p = i.firstChildElement(QStringLiteral("part")); !p.isNull();
                 p = p.nextSiblingElement(QStringLiteral("part")))
                list->IgnoredList()->AddPart(r.Part(p));
    }
}

namespace
{

// Writes "root" with one form element whose content Fill gives.
template <typename TFill>
void CutXmlWriteForm(const QString &FileName, const QString &Form, TFill Fill)
{
    QByteArray bytes;
    {
        TCutXmlWriter w(&bytes);
        w.Folder = CutFileFolder(FileName);
        w.RelativePaths = true;
        w.Xml.writeStartElement(Form);
        // Fill has to close each element it opens; otherwise the next writeEndElement would close
        // that element instead of the form. If Fill throws, CutFileWrite is not reached and the
        // file on disk stays as it is.
        Fill(w);
        w.Xml.writeEndElement();
        w.Finish();
    }
    CutFileWrite(FileName, bytes);
}

// Reads the form element of the file into Read; nothing when the file has none.
template <typename TRead>
void CutXmlReadForm(const QString &FileName, const QString &Form, TRead Read)
{
    // Read is called at most once, with a reader whose material and thickness defaults are still
    // empty and 0. Forms with material entries have to call BeginMaterial on it themselves.
    const QDomElement form = CutXmlFormElement(FileName, Form);
    if (form.isNull())
        return;
    TCutXmlReader r;
    r.FileName = FileName;
    r.Folder = CutFileFolder(FileName);
    Read(r, form);
}

// Visits direct children only, in file order. Elements of the same name deeper down are not
// visited, which keeps the parts of a group apart from those lying directly in an entry.
template <typename TEach>
void CutXmlEachChild(const QDomElement &Parent, const QString &Name, TEach Each)
{
    for (QDomElement c = Parent.firstChildElement(Name); !c.isNull(); c = c.nextSiblingElement(Name))
        Each(c);
}

} // namespace

void SaveCutListToFile(const TCutList &Instance, const QString &FileName)
{
    CutXmlWriteForm(FileName, QStringLiteral("cutlist"), [&Instance](TCutXmlWriter &w) {
        for (int m = 0; m < Instance.MaterialCount(); ++m) {
            w.BeginMaterial(Instance.GetMaterialName(m));
            const TCutPartList *list = Instance.GetMaterial(m);
            for (int i = 0; i < list->Count(); ++i)
                w.AnyPart(list->GetParts(i));
            w.EndMaterial();
        }
    });
}

void SaveCutListGroupedToFile(const TCutListGrouped &Instance, const QString &FileName)
{
    // Uses the same form name as SaveCutListToFile. The difference lies inside the entries, where
    // the parts stand in "group" elements and a tolerance is added.
    CutXmlWriteForm(FileName, QStringLiteral("cutlist"), [&Instance](TCutXmlWriter &w) {
        for (int m = 0; m < Instance.MaterialCount(); ++m) {
            w.BeginMaterial(Instance.GetMaterialName(m));
            const TCutGroupList *groups = Instance.GetMaterial(m);
            w.Float(QStringLiteral("tolerance"), groups->Tolerance());
            for (int g = 0; g < groups->Count(); ++g)
                w.Group(*groups->GetGroups(g));
            w.EndMaterial();
        }
    });
}

void SaveCutStockListToFile(const TCutStockList &Instance, const QString &FileName)
{
    CutXmlWriteForm(FileName, QStringLiteral("cutstocklist"), [&Instance](TCutXmlWriter &w) {
        for (int i = 0; i < Instance.Count(); ++i)
            w.StockItem(*Instance.GetParts(i));
    });
}

void LoadCutListFromFile(TCutList &Target, const QString &FileName)
{
    CutXmlReadForm(FileName, QStringLiteral("cutlist"), [&Target](TCutXmlReader &r, const QDomElement &form) {
        CutXmlEachChild(form, QStringLiteral("material"), [&](const QDomElement &m) {
            // Each entry adds a list to Target, and its parts go straight into it. Parts inside a
            // "group" element are not direct children of the entry and are read by
            // LoadCutListGroupedFromFile instead.
            TCutPartList *list = Target.AddMaterial(r.BeginMaterial(m));
            CutXmlEachChild(m, QStringLiteral("part"), [&](const QDomElement &p) { list->AddPart(r.Part(p)); });
        });
    });
}

void LoadCutListGroupedFromFile(TCutListGrouped &Target, const QString &FileName)
{
    CutXmlReadForm(FileName, QStringLiteral("cutlist"), [&Target](TCutXmlReader &r, const QDomElement &form) {
        CutXmlEachChild(form, QStringLiteral("material"), [&](const QDomElement &m) {
            const QString name = r.BeginMaterial(m);
            // The qualified name calls the TCutMatList version, which returns the list by its base
            // type. The cast holds only as long as the list that Target adds is a TCutGroupList.
            auto *groups = static_cast<TCutGroupList *>(Target.TCutMatList::AddMaterial(name));
            // Set while the entry is empty, so that it regroups nothing.
            groups->SetTolerance(r.Float(m, QStringLiteral("tolerance")));
            // Each group of the file becomes a new group with just the parts listed in it, so the
            // saved grouping is taken over. The written "minlength" and "maxlength" are not read
            // here.
            CutXmlEachChild(m, QStringLiteral("group"), [&](const QDomElement &g) {
                TCutGroup *group = groups->AddGroup();
                CutXmlEachChild(g, QStringLiteral("part"), [&](const QDomElement &p) { group->AddPart(r.Part(p)); });
            });
            // Parts lying directly in the entry are handed to the group list itself, after the
            // saved groups have been restored.
            CutXmlEachChild(m, QStringLiteral("part"), [&](const QDomElement &p) { groups->AddPart(r.Part(p)); });
        });
    });
}

void LoadCutStockListFromFile(TCutStockList &Target, const QString &FileName)
{
    CutXmlReadForm(FileName, QStringLiteral("cutstocklist"), [&Target](TCutXmlReader &r, const QDomElement &form) {
        CutXmlEachChild(form, QStringLiteral("cutstockitem"),
                        [&](const QDomElement &s) { Target.AddPart(r.StockItem(s)); });
    });
}

void SaveCutPartListToCsv(const TCutPartList &Instance, const QString &FileName)
{
    QStringList lines;
    // Three rows stand before the data. The second has to begin with the separator, because
    // LoadCutPartListFromCsv takes its first character as such. The third is 12 separators, thus
    // 13 empty fields, and is skipped as blank on loading.
    lines << QStringLiteral("Teil;Menge;Länge;Breite;Stärke;Material;Struktur;Struktur;Struktur;Kante L1;Kante L2;Kante Q1;Kante Q2")
          << QStringLiteral(";;mm;mm;mm;;längs;quer;ohne;in mm;in mm;in mm;in mm")
          << QString(12, QLatin1Char(';'));
    for (int i = 0; i < Instance.Count(); ++i) {
        const TCutPart *p = Instance.GetParts(i);
        if (!p)
            continue;
        const TGrainDirection g = p->GrainDirection();
        const QString x = QStringLiteral("X");
        // Each row has 14 fields: the 13 named in the header and then the part program. Only name,
        // material and program go through CutCsvField, as free text may hold a separator. An
        // undefined grain direction leaves its three columns empty, which is also how it is read
        // back.
        lines << QStringList({ CutCsvField(p->Name()), QString::number(p->Needed()), CutCsvNumber(p->Leng()),
                                 CutCsvNumber(p->Width()), CutCsvNumber(p->Thickness()), CutCsvField(p->Material()),
                                 g == TGrainDirection::gdGrainX ? x : QString(),
                                 g == TGrainDirection::gdGrainY ? x : QString(),
                                 g == TGrainDirection::gdNone ? x : QString(), CutCsvNumber(p->EdgeL1()),
                                 CutCsvNumber(p->EdgeL2()), CutCsvNumber(p->EdgeW1()), CutCsvNumber(p->EdgeW2()),
                                 CutCsvField(p->PartProgram()) })
                     .join(QLatin1Char(';'));
    }
    CutFileWrite(FileName, EncodeWindows1252(JoinTextLines(lines)));
}

std::unique_ptr<TCutPartList> LoadCutPartListFromCsv(const QString &FileName)
{
    const QStringList lines = CutCsvReadLines(FileName);
    // The second row is required because its first character decides how the rest is split. The
    // test for an empty row has to come before that character is read.
    if (lines.size() < 2 || lines[1].isEmpty())
        throw Exception(QStringLiteral("%1: keine Teileliste (die zweite Zeile fehlt oder ist leer)").arg(FileName));
    const QChar separator = lines[1][0];
    auto list = std::make_unique<TCutPartList>();
    // Data starts at index 2. The blank third row needs no special treatment, since CutCsvBlankRow
    // drops it like any other empty line.
    for (qsizetype l = 2; l < lines.size(); ++l) {
        QStringList f = CutCsvSplit(lines[l], separator);
        if (CutCsvBlankRow(f))
            continue;
        // Short rows are filled up so that the indexes 0 to 13 used below exist; fields beyond
        // those are ignored.
        while (f.size() < 14)
            f << QString();
        const QString row = QStringLiteral("Teil \"%1\"").arg(f[0]);
        bool ok = false;
        const int needed = f[1].trimmed().toInt(&ok);
        if (!ok)
            CutCsvFail(FileName, l, row, QStringLiteral("Menge"), f[1], QStringLiteral("keine ganze Zahl"));
        const Extended leng = CutCsvSize(FileName, l, row, QStringLiteral("Länge"), f[2]);
        const Extended width = CutCsvSize(FileName, l, row, QStringLiteral("Breite"), f[3]);
        const Extended thickness = CutCsvSize(FileName, l, row, QStringLiteral("Stärke"), f[4]);
        if (needed > cMaxRepeatCount)
            throw Exception(QStringLiteral("%1, Zeile %2: Teil \"%3\": %4")
                                .arg(FileName)
                                .arg(l + 1)
                                .arg(f[0], RepeatCountTooLargeText(needed)));
        auto p = std::make_unique<TCutPart>();
        p->SetName(f[0]);
        p->SetNeeded(needed);
        p->SetLeng(leng);
        p->SetWidth(width);
        p->SetThickness(thickness);
        p->SetMaterial(f[5]);
        // The first marked column wins: with marks under both f[6] and f[7] the result is
        // gdGrainX.
        p->SetGrainDirection(CutCsvFlag(f[6])       ? TGrainDirection::gdGrainX
                : CutCsvFlag(f[7])                  ? TGrainDirection::gdGrainY
                : CutCsvFlag(f[8])                  ? TGrainDirection::gdNone
                                                    : TGrainDirection::gdUndefined);
        // An edge left empty has none; one that is no size is named as the sizes are.
        static const char *const edgeNames[4] = { "Kante L1", "Kante L2", "Kante Q1", "Kante Q2" };
        Extended edges[4] = { 0, 0, 0, 0 };
        for (int e = 0; e < 4; ++e)
            if (!f[9 + e].trimmed().isEmpty())
                edges[e] = CutCsvSize(FileName, l, row, QString::fromUtf8(edgeNames[e]), f[9 + e]);
        p->SetEdgeL1(edges[0]);
        p->SetEdgeL2(edges[1]);
        p->SetEdgeW1(edges[2]);
        p->SetEdgeW2(edges[3]);
        p->SetPartProgram(f[13]);
        // The list is returned only after the last row, so an exception in any row leaves the
        // caller with no partly filled list.
        list->AddPart(std::move(p));
    }
    return list;
}

void LoadCutStockListFromCsv(TCutStockList &Target, const QString &FileName)
{
    const QStringList lines = CutCsvReadLines(FileName);
    // The first line is taken as the header. Unlike the part list, the rows are split by
    // SplitMaterialDBLine, and Target is filled directly, so rows before a faulty one have already
    // been added.
    for (qsizetype l = 1; l < lines.size(); ++l) {
        QStringList f = SplitMaterialDBLine(lines[l]);
        // The indexes used below are 0 to 10: material, three sizes, two trims, two margins,
        // grain, tool type and cut width.
        while (f.size() < 11)
            f << QString();
        // A material without sizes is no sheet of stock; sizes that do not read are named.
        if (f[1].trimmed().isEmpty() && f[2].trimmed().isEmpty() && f[3].trimmed().isEmpty())
            continue;
        const QString row = QStringLiteral("Rohplatte \"%1\"").arg(f[0]);
        Extended dims[3] = { 0, 0, 0 };
        for (int i = 0; i < 3; ++i) {
            const TNumberRead read = ReadNumber(f[1 + i]);
            // Adding i to 'X' gives the column name for the message: "DimX", "DimY" or "DimZ".
            if (!read.Ok())
                CutCsvFail(FileName, l, row, QStringLiteral("Dim%1").arg(QLatin1Char(char('X' + i))), f[1 + i],
                    NumberFaultText(read));
            dims[i] = read.Value;
        }
        const Extended dimX = dims[0];
        const Extended dimY = dims[1];
        const Extended dimZ = dims[2];
        // A sheet no machine table holds would give a plan and sheets no machine reaches
        // (and sizes beyond the optimizer's units).
        for (const Extended dim : { dimX, dimY, dimZ })
            if (!std::isfinite(static_cast<double>(dim)) || std::fabs(static_cast<double>(dim)) > cMaxBoardSize)
                throw Exception(QStringLiteral("%1, Zeile %2: Rohplatte \"%3\": %4 × %5 × %6 mm, größer als %7 mm")
                                    .arg(FileName)
                                    .arg(l + 1)
                                    .arg(f[0])
                                    .arg(static_cast<double>(dimX))
                                    .arg(static_cast<double>(dimY))
                                    .arg(static_cast<double>(dimZ))
                                    .arg(cMaxBoardSize));
        auto item = std::make_unique<TCutStockItem>();
        item->SetName(QStringLiteral("Rohplatte"));
        item->SetAvailable(-1);
        item->SetMaterial(f[0]);
        item->SetLeng(dimX);
        item->SetWidth(dimY);
        item->SetThickness(dimZ);
        Extended v[4] = { 0, 0, 0, 0 };
        // A trim or margin that does not read counts as 0, where a bad size would end the load.
        for (int i = 0; i < 4; ++i)
            if (!CutCsvFloat(f[4 + i], v[i]))
                v[i] = 0;
        item->SetTrimX(v[0]);
        item->SetTrimY(v[1]);
        item->SetMarginX(v[2]);
        item->SetMarginY(v[3]);
        // Compared exactly, with no trimming or change of case: "X" gives gdGrainX, while "x" and
        // an empty field give gdUndefined.
        const QString grain = f[8];
        item->SetGrainDirection(grain == QLatin1String("0") ? TGrainDirection::gdNone
                : grain == QLatin1String("X")               ? TGrainDirection::gdGrainX
                : grain == QLatin1String("Y")               ? TGrainDirection::gdGrainY
                                                            : TGrainDirection::gdUndefined);
        bool ok = false;
        // An empty or unreadable tool type becomes -1, the same value the XML form uses for a
        // missing one.
        const int tooltype = f[9].trimmed().toInt(&ok);
        item->SetTooltype(ok ? tooltype : -1);
        Extended cutWidth = 0;
        // NaN marks a cut width that was not given, so that it can be told apart from a width of 0
        // written in the file.
        item->SetCutWidth(CutCsvFloat(f[10], cutWidth) ? static_cast<double>(cutWidth)
                                                       : std::numeric_limits<double>::quiet_NaN());
        Target.AddPart(std::move(item));
    }
}
