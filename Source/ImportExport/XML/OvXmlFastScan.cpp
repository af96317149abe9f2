/*
 * Walks once over UTF-8 bytes and builds the node tree as it goes: an optional byte-order mark and
 * declaration, then comments and instructions, the root element, and comments and instructions
 * again up to the last byte. The methods share the position FPos, and each consuming step leaves
 * it just past what it took. Whatever the scanner does not settle throws TXmlFastGiveUp, which
 * TryReadXmlTreeFast turns into null. The bytes must stay alive and unchanged during the scan,
 * because the name cache holds views into them.
 */
#include "ImportExport/XML/OvXmlFastScan.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// Gives up the fast reading; the general reader takes over.
struct TXmlFastGiveUp {
};

// Names without a colon: how the general reader splits prefixed names is its own affair.
bool XmlFastNameStart(unsigned char C)
{
    // Bytes from 0x80 up fail too, so an accepted name is pure ASCII and Name can convert it as
    // Latin-1.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

bool XmlFastNameChar(unsigned char C)
{
    return XmlFastNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.';
}

bool XmlFastBlank(unsigned char C)
{
    // These four are the blanks of XML. A form feed or vertical tab is not one, and CheckChars
    // gives up on it.
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// UTF-8 to text, keeping a leading U+FEFF: the plain conversion takes it for a
// byte-order mark and drops it.
QString XmlFastFromUtf8(const char *Bytes, qsizetype Size)
{
    QString out;
    // A loop, because the conversion after it would drop the next mark as well: two marks followed
    // by "a" must give three characters.
    while (Size >= 3 && static_cast<unsigned char>(Bytes[0]) == 0xEF && static_cast<unsigned char>(Bytes[1]) == 0xBB
           && static_cast<unsigned char>(Bytes[2]) == 0xBF) {
        out += QChar(0xFEFF);
        Bytes += 3;
        Size -= 3;
    }
    if (out.isEmpty())
        return QString::fromUtf8(Bytes, Size);
    out += QString::fromUtf8(Bytes, Size);
    return out;
}

// Serves for a single reading: Read starts at FPos, and neither the position nor the line count is
// ever set back.
class TXmlFastScanner
{
public:
    explicit TXmlFastScanner(QByteArrayView Bytes)
        : FPos(Bytes.data())
        , FEnd(Bytes.data() + Bytes.size())
    {
    }

    std::unique_ptr<TXmlNode> Read()
    {
        // One mark is skipped. A second one is neither blank nor '<' and fails the test before the
        // root element.
        if (FEnd - FPos >= 3 && static_cast<unsigned char>(FPos[0]) == 0xEF
            && static_cast<unsigned char>(FPos[1]) == 0xBB && static_cast<unsigned char>(FPos[2]) == 0xBF)
            FPos += 3;
        // The blank after "<?xml" tells the declaration from an instruction such as
        // "<?xml-stylesheet", which Misc handles. The length test keeps FPos[5] inside the text.
        if (Starts("<?xml") && FEnd - FPos > 5 && XmlFastBlank(static_cast<unsigned char>(FPos[5])))
            Declaration();
        Misc();
        // A document type passes this test, but Element gives up on it because '!' cannot start a
        // name.
        if (FPos >= FEnd || *FPos != '<')
            throw TXmlFastGiveUp();
        std::unique_ptr<TXmlNode> root;
        Element(root);
        Misc();
        // Text or a second element after the root leaves bytes over and ends here.
        if (FPos != FEnd)
            throw TXmlFastGiveUp();
        return root;
    }

private:
    bool Starts(std::string_view Text) const
    {
        // The length is compared first, so the view never reaches past FEnd.
        return static_cast<size_t>(FEnd - FPos) >= Text.size() && std::string_view(FPos, Text.size()) == Text;
    }

    void SkipBlanks()
    {
        while (FPos < FEnd && XmlFastBlank(static_cast<unsigned char>(*FPos)))
            ++FPos;
    }

    // The declaration in its strict form: version 1.0, then optionally the encoding
    // UTF-8 and the standalone flag, in this order. Anything else is left to the general
    // reader.
    void Declaration()
    {
        FPos += 5; // "<?xml"
        // Takes one pair such as version="1.0". When the name is not there, the position goes back
        // to before the blanks and the result is false, so the next pair can be tried from the
        // same place. Once the name has matched, a value outside the list gives up instead of
        // returning false.
        const auto pseudo = [this](std::string_view Name, std::initializer_list<std::string_view> Values) {
            const char *save = FPos;
            SkipBlanks();
            if (FPos == save || !Starts(Name)) {
                FPos = save;
                return false;
            }
            FPos += Name.size();
            SkipBlanks();
            if (FPos >= FEnd || *FPos != '=')
                throw TXmlFastGiveUp();
            ++FPos;
            SkipBlanks();
            if (FPos >= FEnd || (*FPos != '"' && *FPos != '\''))
                throw TXmlFastGiveUp();
            const char quote = *FPos++;
            // The same quote must follow the value at once, so "1.01" does not pass as "1.0". The
            // length must be greater, not equal, to leave room for that quote.
            for (const std::string_view value : Values)
                if (static_cast<size_t>(FEnd - FPos) > value.size() && std::string_view(FPos, value.size()) == value
                    && FPos[value.size()] == quote) {
                    FPos += value.size() + 1;
                    return true;
                }
            throw TXmlFastGiveUp();
        };
        if (!pseudo("version", { "1.0" }))
            throw TXmlFastGiveUp();
        // Both pairs are optional, so the results are ignored. If standalone comes before
        // encoding, the encoding is left over and fails the test for "?>".
        pseudo("encoding", { "UTF-8", "utf-8" });
        pseudo("standalone", { "yes", "no" });
        SkipBlanks();
        if (!Starts("?>"))
            throw TXmlFastGiveUp();
        FPos += 2;
    }

    // Blanks, comments and processing instructions around the root element.
    void Misc()
    {
        for (;;) {
            SkipBlanks();
            if (Starts("<!--"))
                Comment();
            else if (Starts("<?"))
                ProcessingInstruction();
            else
                return;
        }
    }

    void Comment()
    {
        // The search starts behind the opening, so the dashes of "<!-->" cannot close the comment
        // they open. XML forbids "--" inside a comment, hence the first pair found must be
        // followed by '>'; "--->" gives up.
        const char *p = FPos + 4;
        for (; p + 2 < FEnd; ++p)
            if (p[0] == '-' && p[1] == '-') {
                if (p[2] != '>')
                    throw TXmlFastGiveUp();
                // The content is dropped, but a forbidden character in it still makes the document
                // ill-formed.
                CheckChars(FPos + 4, p);
                FPos = p + 3;
                return;
            }
        throw TXmlFastGiveUp();
    }

    void ProcessingInstruction()
    {
        const char *p = FPos + 2;
        if (p >= FEnd || !XmlFastNameStart(static_cast<unsigned char>(*p)))
            throw TXmlFastGiveUp();
        const char *target = p;
        while (p < FEnd && XmlFastNameChar(static_cast<unsigned char>(*p)))
            ++p;
        const std::string_view name(target, static_cast<size_t>(p - target));
        // Setting bit 0x20 turns an ASCII capital into its small letter ('X' 0x58 becomes 0x78),
        // so "XML" and "Xml" are refused as well. That target is reserved for the declaration,
        // which stands at the very start.
        if (name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l')
            throw TXmlFastGiveUp();
        // The target ends at a blank or at the end of the instruction.
        if (p >= FEnd || (!XmlFastBlank(static_cast<unsigned char>(*p)) && !(*p == '?' && p + 1 < FEnd && p[1] == '>')))
            throw TXmlFastGiveUp();
        // The search begins at the character that ended the target, so "<?a?>" closes at once.
        for (; p + 1 < FEnd; ++p)
            if (p[0] == '?' && p[1] == '>') {
                CheckChars(target, p);
                FPos = p + 2;
                return;
            }
        throw TXmlFastGiveUp();
    }

    // Characters XML allows, as valid UTF-8; the general reader judges anything else.
    static void CheckChars(const char *From, const char *To)
    {
        for (const char *p = From; p < To;) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                if (c < 0x20 && !XmlFastBlank(c))
                    throw TXmlFastGiveUp();
                ++p;
                continue;
            }
            int length = 0;
            unsigned int code = 0;
            // The lead bytes 0xC0 and 0xC1 could only begin overlong forms and are left out here,
            // which is why the overlong test below needs just the lengths three and four.
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
                code = c & 0x1Fu;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                code = c & 0x0Fu;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                code = c & 0x07u;
            } else {
                throw TXmlFastGiveUp();
            }
            // A sequence cut off by the end of the range gives up before the bytes behind it are
            // read.
            if (To - p < length)
                throw TXmlFastGiveUp();
            for (int i = 1; i < length; ++i) {
                const unsigned char n = static_cast<unsigned char>(p[i]);
                if ((n & 0xC0u) != 0x80u)
                    throw TXmlFastGiveUp();
                // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
                // euro sign.
                code = (code << 6) | (n & 0x3Fu);
            }
            const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
            // E0 80 AF gives 0x2F in three bytes and is overlong; F4 90 80 80 gives 0x110000 and
            // lies above the last code point. Surrogates, 0xFFFE and 0xFFFF are not XML
            // characters.
            if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
                throw TXmlFastGiveUp();
            p += length;
        }
    }

    // Reads a name at FPos and leaves the position behind it. A name seen before comes from FNames
    // without a new conversion, and the copies share their text.
    QString Name()
    {
        const char *start = FPos;
        if (FPos >= FEnd || !XmlFastNameStart(static_cast<unsigned char>(*FPos)))
            throw TXmlFastGiveUp();
        ++FPos;
        while (FPos < FEnd && XmlFastNameChar(static_cast<unsigned char>(*FPos)))
            ++FPos;
        const std::string_view key(start, static_cast<size_t>(FPos - start));
        const auto found = FNames.find(key);
        if (found != FNames.end())
            return found->second;
        return FNames.emplace(key, QString::fromLatin1(start, FPos - start)).first->second;
    }

    // The text between From and To with entities and references resolved and line ends
    // normalised; in an attribute value every blank character becomes a space.
    static QString Decode(const char *From, const char *To, bool Attribute)
    {
        // This must come before the conversion, which would replace invalid bytes with a
        // substitute character instead of failing.
        CheckChars(From, To);
        // Text with nothing to resolve or normalise is converted in one piece; the loop below is
        // for the rest.
        bool plain = true;
        for (const char *p = From; p < To && plain; ++p)
            plain = *p != '&' && *p != '\r' && !(Attribute && (*p == '\t' || *p == '\n'));
        if (plain)
            return XmlFastFromUtf8(From, To - From);
        QString out;
        out.reserve(To - From);
        const char *run = From;
        // Appends the untouched bytes from run up to Until. It does not move run, so each branch
        // has to set run behind the piece it replaced, or that piece would be added again.
        const auto flush = [&](const char *Until) {
            if (Until > run)
                out += XmlFastFromUtf8(run, Until - run);
        };
        for (const char *p = From; p < To;) {
            const char c = *p;
            if (c == '\r') {
                flush(p);
                out += Attribute ? QLatin1Char(' ') : QLatin1Char('\n');
                // CR LF counts as one line end: "a\r\nb" becomes two lines in text and "a b" with
                // a single space in an attribute.
                p += (p + 1 < To && p[1] == '\n') ? 2 : 1;
                run = p;
            } else if (Attribute && (c == '\t' || c == '\n')) {
                flush(p);
                out += QLatin1Char(' ');
                run = ++p;
            } else if (c == '&') {
                flush(p);
                // The result goes straight to the output and is not looked at again, so "&amp;lt;"
                // gives the text "&lt;", and "&#10;" in an attribute stays a line feed instead of
                // becoming a space.
                p = Reference(p, To, out);
                run = p;
            } else {
                ++p;
            }
        }
        flush(To);
        return out;
    }

    // One reference at P; appends its character and returns the position after it.
    static const char *Reference(const char *P, const char *To, QString &Out)
    {
        const char *semicolon = P + 1;
        // The search stops twelve bytes after the ampersand. The longest code point without
        // leading zeros, "&#x10FFFF;", has its semicolon at nine.
        while (semicolon < To && *semicolon != ';' && semicolon - P < 12)
            ++semicolon;
        if (semicolon >= To || *semicolon != ';')
            throw TXmlFastGiveUp();
        const std::string_view name(P + 1, static_cast<size_t>(semicolon - P - 1));
        if (name == "lt")
            Out += QLatin1Char('<');
        else if (name == "gt")
            Out += QLatin1Char('>');
        else if (name == "amp")
            Out += QLatin1Char('&');
        else if (name == "quot")
            Out += QLatin1Char('"');
        else if (name == "apos")
            Out += QLatin1Char('\'');
        else if (name.size() >= 2 && name[0] == '#') {
            // Only a small x marks hexadecimal digits; in "&#X41;" the X is taken for a decimal
            // digit and gives up.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                throw TXmlFastGiveUp();
            char32_t code = 0;
            for (const char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                if (v < 0)
                    throw TXmlFastGiveUp();
                // "&#x41;" gives 4 * 16 + 1 = 65, the letter A. The limit is tested after each
                // digit, so the 32-bit code cannot overflow however many digits follow.
                code = code * (hex ? 16 : 10) + static_cast<char32_t>(v);
                if (code > 0x10FFFF)
                    throw TXmlFastGiveUp();
            }
            // Only characters XML allows; the rest is the general reader's to judge.
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed)
                throw TXmlFastGiveUp();
            // A code above 0xFFFF becomes a surrogate pair, two units in the text.
            Out += QString::fromUcs4(&code, 1);
        } else {
            throw TXmlFastGiveUp();
        }
        return semicolon + 1;
    }

    // Reads attributes up to '>' or '/' and leaves that character for the caller. It never returns
    // at the end of the text, and the caller relies on this when it looks at *FPos without a test.
    void Attributes(TXmlNode &Node)
    {
        for (;;) {
            const char *before = FPos;
            SkipBlanks();
            if (FPos >= FEnd)
                throw TXmlFastGiveUp();
            if (*FPos == '>' || *FPos == '/')
                return;
            if (FPos == before)
                throw TXmlFastGiveUp(); // attributes are separated by blanks
            QString name = Name();
            SkipBlanks();
            if (FPos >= FEnd || *FPos != '=')
                throw TXmlFastGiveUp();
            ++FPos;
            SkipBlanks();
            if (FPos >= FEnd || (*FPos != '"' && *FPos != '\''))
                throw TXmlFastGiveUp();
            const char quote = *FPos++;
            const char *start = FPos;
            while (FPos < FEnd && *FPos != quote) {
                // XML does not allow a raw '<' in an attribute value.
                if (*FPos == '<')
                    throw TXmlFastGiveUp();
                ++FPos;
            }
            if (FPos >= FEnd)
                throw TXmlFastGiveUp();
            // A repeated attribute name is not well-formed. The comparison runs over the node's
            // few attributes in order.
            for (const auto &a : Node.Attrs)
                if (a.first == name)
                    throw TXmlFastGiveUp();
            // FPos stands on the closing quote here, so the value ends before it; the quote is
            // stepped over afterwards.
            Node.Attrs.emplace_back(std::move(name), Decode(start, FPos, true));
            ++FPos;
        }
    }

    // The text of a run of characters; a run of blanks only adds nothing.
    void Text(TXmlNode &Node, const char *From, const char *To)
    {
        // The raw bytes are tested, before references are resolved, so the indentation between
        // elements costs no conversion.
        bool blank = true;
        for (const char *p = From; p < To && blank; ++p)
            blank = XmlFastBlank(static_cast<unsigned char>(*p));
        if (blank)
            return;
        // XML forbids this sequence in text outside CDATA.
        for (const char *p = From; p + 2 < To; ++p)
            if (p[0] == ']' && p[1] == ']' && p[2] == '>')
                throw TXmlFastGiveUp();
        const QString text = Decode(From, To, false);
        // A reference that gives only blanks is left to the general reader.
        if (text.trimmed().isEmpty())
            throw TXmlFastGiveUp();
        // Runs parted by a comment or a child are joined: "a<b/>c" leaves "ac" in the node. Blanks
        // around other characters in a run are kept.
        Node.Text += text;
    }

    // The root element at '<' with everything inside it.
    void Element(std::unique_ptr<TXmlNode> &Root)
    {
        // The open elements, outermost first. An explicit stack instead of recursion keeps deep
        // nesting off the call stack.
        std::vector<TXmlNode *> stack;
        // Reads a start tag at '<' and creates its node, as the root when Into is null. An element
        // closed with "/>" is complete here and is not pushed, so no end tag is expected for it.
        auto open = [&](TXmlNode *Into) {
            ++FPos; // '<'
            QString name = Name();
            TXmlNode *node = nullptr;
            if (Into) {
                node = Into->AddChild(name);
            } else {
                Root = std::make_unique<TXmlNode>(name);
                node = Root.get();
            }
            Attributes(*node);
            node->Line = LineAt(FPos);
            if (*FPos == '/') {
                if (FPos + 1 >= FEnd || FPos[1] != '>')
                    throw TXmlFastGiveUp();
                FPos += 2;
                return;
            }
            ++FPos; // '>'
            if (stack.size() >= size_t(cMaxXmlDepth))
                throw TXmlFastGiveUp(); // the general reader names the place
            stack.push_back(node);
        };
        open(nullptr);
        // Runs until the root's end tag empties the stack. A root closed with "/>" was never
        // pushed, so the loop does not start.
        while (!stack.empty()) {
            const char *text = FPos;
            while (FPos < FEnd && *FPos != '<')
                ++FPos;
            // The text ended while elements were still open.
            if (FPos >= FEnd)
                throw TXmlFastGiveUp();
            if (FPos > text)
                Text(*stack.back(), text, FPos);
            if (Starts("</")) {
                FPos += 2;
                const QString name = Name();
                SkipBlanks();
                // An end tag must name the innermost open element; "<a><b></a>" fails because b is
                // on top.
                if (FPos >= FEnd || *FPos != '>' || name != stack.back()->Name)
                    throw TXmlFastGiveUp();
                ++FPos;
                stack.pop_back();
            } else if (Starts("<!--")) {
                // This has to be tested before "<!", which a comment also begins with.
                Comment();
            } else if (Starts("<?")) {
                ProcessingInstruction();
            } else if (Starts("<!")) {
                throw TXmlFastGiveUp(); // CDATA or a declaration
            } else {
                open(stack.back());
            }
        }
    }

    // The line of At, counted on from the last place asked for (places are asked for in
    // the order of the text): a line end is LF, CR LF or a lone CR, as the general
    // reader counts them.
    int LineAt(const char *At)
    {
        // A CR before an LF is passed over and the LF counts, so CR LF adds one line. FCounted
        // only moves forward, so all calls together go through the text once.
        for (; FCounted < At; ++FCounted)
            if (*FCounted == '\n' || (*FCounted == '\r' && (FCounted + 1 >= FEnd || FCounted[1] != '\n')))
                ++FLine;
        return FLine;
    }

    const char *FPos;
    const char *FEnd;
    // Relies on being declared after FPos: members are initialised in the order of their
    // declaration.
    const char *FCounted = FPos;
    int FLine = 1;
    // The keys point into the scanned bytes, so a lookup copies nothing.
    std::unordered_map<std::string_view, QString> FNames;
};

} // namespace

std::unique_ptr<TXmlNode> TryReadXmlTreeFast(QByteArrayView Bytes)
{
    // A partly built tree is freed as the exception unwinds. Other exceptions, such as a lack of
    // memory, pass on to the caller.
    try {
        return TXmlFastScanner(Bytes).Read();
    } catch (const TXmlFastGiveUp &) {
        return nullptr;
    }
}
