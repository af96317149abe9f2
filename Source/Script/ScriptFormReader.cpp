/*
 * Turns the text form of a form file into host objects. The lexer produces tokens on demand, and a
 * recursive-descent parser that looks one token ahead creates each object, sets its properties
 * while reading them and descends into nested objects. Event properties are only collected,
 * because their script routines can be bound once the script is compiled. The usual order is
 * therefore Read, RegisterComponents, compiling the script, then ConnectEvents. Errors in the text
 * are raised as EScriptFormError with the file name and a line.
 */
#include "Script/ScriptFormReader.h"

#include "Script/ScriptEngine.h"

#include <QRegularExpression>

namespace
{

enum class TFormTokenKind { End, Identifier, Integer, Float, String, Symbol, Binary };

struct TFormToken {
    TFormTokenKind Kind = TFormTokenKind::End;
    QString Text; // identifier, string value, symbol, hex digits of binary data
    std::int64_t IntValue = 0;
    double FloatValue = 0.0;
    int Line = 0;
};

// The tokens of the text form: identifiers (dotted names are read as one),
// numbers, strings ('..' and #nn pieces), symbols and {hex} binary blocks.
class TFormLexer
{
public:
    TFormLexer(const QString &text, const QString &fileName)
        : FText(text)
        , FFileName(fileName)
    {
    }

    [[noreturn]] void Fail(int line, const QString &message) const
    {
        throw EScriptFormError(FFileName, line, message);
    }

    TFormToken Next()
    {
        SkipBlanks();
        TFormToken t;
        // The line is taken before the token is read, because a binary block can span several
        // lines and move FLine on; errors then name the line where the token starts.
        t.Line = FLine;
        if (FPos >= FText.size())
            return t;
        const QChar c = FText.at(FPos);
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = FPos;
            // Dots are consumed with the name, so "Font.Name" arrives as one token and
            // ReadProperty splits it. It also means a dot never ends an identifier.
            while (FPos < FText.size()
                && (FText.at(FPos).isLetterOrNumber() || FText.at(FPos) == QLatin1Char('_')
                    || FText.at(FPos) == QLatin1Char('.')))
                ++FPos;
            t.Kind = TFormTokenKind::Identifier;
            t.Text = FText.mid(start, FPos - start);
            return t;
        }
        // A sign starts a number only when a digit follows directly, which leaves the '+' that
        // joins strings as a symbol. At the end of the text the null QChar matches no digit or
        // letter.
        const QChar after = FPos + 1 < FText.size() ? FText.at(FPos + 1) : QChar();
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && after.isDigit())
            || (c == QLatin1Char('$') && after.isLetterOrNumber()))
            return Number(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return String(t);
        if (c == QLatin1Char('{')) {
            ++FPos;
            const qsizetype start = FPos;
            // SkipBlanks never sees the line breaks inside a block, so they are counted here;
            // otherwise every later error would name too small a line.
            while (FPos < FText.size() && FText.at(FPos) != QLatin1Char('}')) {
                if (FText.at(FPos) == QLatin1Char('\n'))
                    ++FLine;
                ++FPos;
            }
            if (FPos >= FText.size())
                Fail(t.Line, QStringLiteral("Unterminated binary data"));
            t.Kind = TFormTokenKind::Binary;
            // Blanks between the digits are dropped, so digits wrapped over many lines become one
            // run: "0A 0B" gives "0A0B". Whether they are hex digits is not checked.
            t.Text
                = FText.mid(start, FPos - start).remove(QRegularExpression(QStringLiteral("\\s")));
            ++FPos;
            return t;
        }
        // Anything else becomes a one-character symbol, even a character the format does not use;
        // the parser rejects it where it does not fit.
        t.Kind = TFormTokenKind::Symbol;
        t.Text = QString(c);
        ++FPos;
        return t;
    }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == QLatin1Char('\n'))
                ++FLine;
            else if (!c.isSpace())
                return;
            ++FPos;
        }
    }

    TFormToken Number(TFormToken &t)
    {
        const qsizetype start = FPos;
        // The first character is a digit, a sign or '$' and was checked by Next, so it is taken
        // unconditionally. This also makes looking back at FPos - 1 in the loop valid.
        ++FPos;
        // Letters are taken too, so "12abc" fails as one invalid number instead of splitting into
        // a number and a name. A sign is accepted only after an 'e', which keeps "1.5e-3" in one
        // piece.
        while (FPos < FText.size()
            && (FText.at(FPos).isLetterOrNumber() || FText.at(FPos) == QLatin1Char('.')
                || ((FText.at(FPos) == QLatin1Char('-') || FText.at(FPos) == QLatin1Char('+'))
                    && FText.at(FPos - 1).toLower() == QLatin1Char('e'))))
            ++FPos;
        QString text = FText.mid(start, FPos - start);
        bool ok = false;
        if (text.startsWith(QLatin1Char('$'))) {
            // Hex is parsed as unsigned and then reinterpreted, so all 64 bits can be written:
            // $FFFFFFFFFFFFFFFF becomes -1.
            t.IntValue = static_cast<std::int64_t>(text.mid(1).toULongLong(&ok, 16));
            t.Kind = TFormTokenKind::Integer;
        } else {
            t.IntValue = text.toLongLong(&ok);
            t.Kind = TFormTokenKind::Integer;
            // What does not parse as a 64-bit integer is tried as a floating-point number. "1.5"
            // takes this path, and so does 9223372036854775808, which is one above the largest
            // integer.
            if (!ok) {
                t.FloatValue = text.toDouble(&ok);
                t.Kind = TFormTokenKind::Float;
            }
        }
        if (!ok)
            Fail(t.Line, QStringLiteral("Invalid number: %1").arg(text));
        t.Text = text;
        return t;
    }

    // Joins adjacent quoted and #nn pieces into one token: 'A'#66'C' gives "ABC". Blanks are not
    // skipped between pieces, so a space ends the token; strings split over lines are joined by
    // '+' in ReadValue.
    TFormToken String(TFormToken &t)
    {
        t.Kind = TFormTokenKind::String;
        for (;;) {
            if (FPos < FText.size() && FText.at(FPos) == QLatin1Char('\'')) {
                ++FPos;
                for (;;) {
                    // A quoted piece must close on its own line. Stopping at the line break
                    // reports a forgotten quote where it is, instead of swallowing the text up to
                    // the next quote.
                    if (FPos >= FText.size() || FText.at(FPos) == QLatin1Char('\n'))
                        Fail(t.Line, QStringLiteral("Unterminated string"));
                    const QChar c = FText.at(FPos++);
                    if (c == QLatin1Char('\'')) {
                        // Two quotes in a row stand for one quote character and do not close the
                        // piece: 'It''s' gives "It's".
                        if (FPos < FText.size() && FText.at(FPos) == QLatin1Char('\'')) {
                            t.Text.append(c);
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    t.Text.append(c);
                }
            } else if (FPos < FText.size() && FText.at(FPos) == QLatin1Char('#')) {
                ++FPos;
                const qsizetype start = FPos;
                while (FPos < FText.size() && FText.at(FPos).isDigit())
                    ++FPos;
                bool ok = false;
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                // Each constant is one UTF-16 unit, so 65535 is the limit and a character beyond
                // it takes two constants, such as #55357#56832. A '#' without digits fails as
                // well, because the empty text does not convert.
                if (!ok || code > 0xFFFF)
                    Fail(t.Line, QStringLiteral("Invalid character constant"));
                t.Text.append(QChar(static_cast<char16_t>(code)));
            } else
                return t;
        }
    }

    QString FText;
    QString FFileName;
    qsizetype FPos = 0;
    int FLine = 1;
};

// Recursive-descent parser over FLexer. FCur is always the next token not yet consumed, and each
// Read method starts on its first token and leaves FCur just behind its last one. Results go
// straight into the caller's form, which must outlive the parser and must have its FileName set
// beforehand, since the lexer copies it for its messages.
class TFormParser
{
public:
    TFormParser(const TScriptHost &host, bool ignoreUnknown, const TScriptClass *formClass,
        const QString &text, TScriptForm &form)
        : FHost(host)
        , FIgnoreUnknown(ignoreUnknown)
        , FFormClass(formClass)
        , FLexer(text, form.FileName)
        , FForm(form)
    {
        // Loads the first token so that the look-ahead is valid from the start. A malformed first
        // token therefore already raises from the constructor.
        FCur = FLexer.Next();
    }

    void ReadForm()
    {
        FForm.Root = ReadObject(TValue::Null());
        if (FCur.Kind != TFormTokenKind::End)
            Fail(QStringLiteral("Text after the end of the form"));
    }

private:
    [[noreturn]] void Fail(const QString &message) const { FLexer.Fail(FCur.Line, message); }
    // For errors found after FCur has moved on: the caller passes the line it saved at the start
    // of the construct.
    [[noreturn]] void Fail(int line, const QString &message) const { FLexer.Fail(line, message); }

    void Advance() { FCur = FLexer.Next(); }
    bool IsWord(const char *word) const
    {
        return FCur.Kind == TFormTokenKind::Identifier
            && FCur.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(char c) const
    {
        return FCur.Kind == TFormTokenKind::Symbol && FCur.Text.at(0) == QLatin1Char(c);
    }
    void ExpectSymbol(char c)
    {
        if (!IsSymbol(c))
            Fail(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
        Advance();
    }
    QString ExpectIdentifier()
    {
        if (FCur.Kind != TFormTokenKind::Identifier)
            Fail(QStringLiteral("Identifier expected"));
        QString text = FCur.Text;
        Advance();
        return text;
    }

    // Reads one object up to and including its "end" and returns it. Nested objects recurse with
    // this object as their parent, so the depth of nesting in the text is the depth of the
    // recursion.
    TValue ReadObject(const TValue &parent)
    {
        if (!IsWord("object") && !IsWord("inherited") && !IsWord("inline"))
            Fail(QStringLiteral("'object' expected"));
        const int line = FCur.Line;
        Advance();
        QString name = ExpectIdentifier();
        QString className;
        if (IsSymbol(':')) {
            Advance();
            className = ExpectIdentifier();
        } else {
            className = name; // an unnamed object: "object TClass"
            name.clear();
        }
        if (IsSymbol('[')) { // position index of inherited objects
            Advance();
            // Skips the index itself, whatever token it is; its value is not used.
            Advance();
            ExpectSymbol(']');
        }
        // The form class set by the caller comes before a host class of the same name, so a form
        // class declared by a script can be found although the host does not know it.
        const TScriptClass *cls
            = FFormClass && FFormClass->Name().compare(className, Qt::CaseInsensitive) == 0
            ? FFormClass
            : FHost.FindClassAnywhere(className);
        if (!cls)
            Fail(line, QStringLiteral("Class %1 not found").arg(className));
        if (!cls->FormFactory)
            Fail(
                line, QStringLiteral("Class %1 cannot be created from a form file").arg(className));
        // The object is created before its body is read, because properties are set on it directly
        // and nested objects need it as their parent.
        TValue object = cls->FormFactory(parent);
        if (!object.IsObject())
            Fail(line, QStringLiteral("Class %1 did not create an object").arg(className));
        if (!name.isEmpty()) {
            void *self = object.ObjectPtr();
            // FindMember moves self to the part of the object that belongs to the class declaring
            // the property, so Set must get this adjusted pointer. A class without a settable Name
            // is accepted; its object is still listed under the name.
            const TClassMember *nameProperty = cls->FindMember(QStringLiteral("Name"), self);
            if (nameProperty && nameProperty->Set)
                nameProperty->Set(self, TScriptArgs(), TValue(name));
            // Added before the body is read, which puts the form first and each parent ahead of
            // its children. Unnamed objects are not listed.
            FForm.Components.emplace_back(name, object);
        }
        while (!IsWord("end")) {
            if (FCur.Kind == TFormTokenKind::End)
                Fail(QStringLiteral("'end' expected for object %1")
                         .arg(name.isEmpty() ? className : name));
            if (IsWord("object") || IsWord("inherited") || IsWord("inline"))
                ReadObject(object);
            else
                ReadProperty(object);
        }
        Advance();
        return object;
    }

    // Reads one value and sets isIdentifier only for a bare word other than True and False.
    // ReadProperty needs this to tell the routine name in OnClick = DoClick from the string
    // 'DoClick', as both come back as strings. Lists and collections recurse and drop the flag of
    // their elements.
    TValue ReadValue(bool &isIdentifier)
    {
        isIdentifier = false;
        switch (FCur.Kind) {
        case TFormTokenKind::Integer: {
            TValue v(FCur.IntValue);
            Advance();
            return v;
        }
        case TFormTokenKind::Float: {
            TValue v(FCur.FloatValue);
            Advance();
            return v;
        }
        case TFormTokenKind::String: {
            QString text = FCur.Text;
            Advance();
            while (IsSymbol('+')) { // long strings continue on the next line
                Advance();
                if (FCur.Kind != TFormTokenKind::String)
                    Fail(QStringLiteral("String expected"));
                text += FCur.Text;
                Advance();
            }
            return TValue(text);
        }
        case TFormTokenKind::Identifier: {
            const QString word = FCur.Text;
            Advance();
            if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return TValue(true);
            if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return TValue(false);
            isIdentifier = true;
            return TValue(word);
        }
        // Binary data is passed on as a string of its digits; decoding it is left to the
        // property's setter.
        case TFormTokenKind::Binary: {
            TValue v(FCur.Text);
            Advance();
            return v;
        }
        case TFormTokenKind::Symbol:
            break;
        case TFormTokenKind::End:
            Fail(QStringLiteral("Value expected"));
        }
        std::vector<TValue> items;
        bool dummy = false;
        if (IsSymbol('[')) { // a set: its members as names
            Advance();
            // [fsBold, fsItalic] becomes an array of two strings, and [] an empty array. Only
            // names are accepted as members, so a number here is an error.
            while (!IsSymbol(']')) {
                items.push_back(TValue(ExpectIdentifier()));
                if (IsSymbol(','))
                    Advance();
                else if (!IsSymbol(']'))
                    Fail(QStringLiteral("']' expected"));
            }
            Advance();
            return TValue::Array(std::move(items));
        }
        if (IsSymbol('(')) { // a list of values
            Advance();
            // Elements follow each other without commas: (1 2 3) gives three integers. The check
            // for the end of the text gives an unclosed list its own message.
            while (!IsSymbol(')')) {
                if (FCur.Kind == TFormTokenKind::End)
                    Fail(QStringLiteral("')' expected"));
                items.push_back(ReadValue(dummy));
            }
            Advance();
            return TValue::Array(std::move(items));
        }
        if (IsSymbol('<')) { // a collection: items of name/value pairs
            Advance();
            while (!IsSymbol('>')) {
                if (!IsWord("item"))
                    Fail(QStringLiteral("'item' expected"));
                Advance();
                std::vector<TValue> pairs;
                // Names and values alternate in a flat array for each item: <item Caption = 'A'
                // Width = 50 end> gives one item holding Caption, A, Width, 50. Nothing is looked
                // up or set here; the setter of the collection property interprets the pairs.
                while (!IsWord("end")) {
                    if (FCur.Kind == TFormTokenKind::End)
                        Fail(QStringLiteral("'end' expected"));
                    pairs.push_back(TValue(ExpectIdentifier()));
                    ExpectSymbol('=');
                    pairs.push_back(ReadValue(dummy));
                }
                Advance();
                items.push_back(TValue::Array(std::move(pairs)));
            }
            Advance();
            return TValue::Array(std::move(items));
        }
        Fail(QStringLiteral("Value expected"));
    }

    void ReadProperty(const TValue &object)
    {
        const int line = FCur.Line;
        const QString path = ExpectIdentifier();
        ExpectSymbol('=');
        bool isIdentifier = false;
        // The value is read completely before the name is looked up. An unknown property that is
        // ignored has then been consumed, and parsing goes on at the next one.
        const TValue value = ReadValue(isIdentifier);

        // "Font.Name": the last part is a property of the object the others lead to.
        const QStringList parts = path.split(QLatin1Char('.'));
        TValue target = object;
        // Walks all parts but the last: "Font.Name" makes one step, to the Font object, and a
        // plain "Caption" makes none. Each step must be a readable property without indexes that
        // yields an object.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            void *self = target.ObjectPtr();
            const TClassMember *m = target.ObjectClass()->FindMember(parts.at(i), self);
            if (!m || m->Kind != TClassMember::TKind::Property || !m->Get || m->IndexCount != 0) {
                if (FIgnoreUnknown)
                    return;
                Fail(line, QStringLiteral("Property %1 does not exist").arg(path));
            }
            target = m->Get(self, TScriptArgs());
            if (!target.IsObject())
                Fail(line, QStringLiteral("Property %1 is not an object").arg(parts.at(i)));
        }
        void *self = target.ObjectPtr();
        const TClassMember *m = target.ObjectClass()->FindMember(parts.last(), self);
        // A method or an indexed property counts as unknown here and is skipped when unknown
        // properties are ignored. Read-only properties and rejected values remain errors in that
        // mode.
        if (!m || m->IndexCount != 0 || m->Kind == TClassMember::TKind::Method) {
            if (FIgnoreUnknown)
                return;
            Fail(line, QStringLiteral("Property %1 does not exist").arg(path));
        }
        if (m->Kind == TClassMember::TKind::Event) {
            if (!isIdentifier)
                Fail(line, QStringLiteral("Event handler name expected for %1").arg(path));
            // Only noted for ConnectEvents: the adjusted self and the member are kept so that no
            // second look-up is needed, and the line so that a missing routine can still be
            // reported at its place in the file.
            FForm.Events.push_back({ target, self, m, value.RawString(), line });
            return;
        }
        if (!m->Set)
            Fail(line, QStringLiteral("Property %1 is read-only").arg(path));
        // Gives errors from the setter, such as a failed conversion, the file name and line.
        // EScriptRaise and EScriptAbort do not derive from Exception and pass through unchanged.
        try {
            m->Set(self, TScriptArgs(), value);
        } catch (const Exception &e) {
            Fail(line, QStringLiteral("Invalid value for %1: %2").arg(path, e.Message()));
        }
    }

    const TScriptHost &FHost;
    bool FIgnoreUnknown;
    const TScriptClass *FFormClass;
    TFormLexer FLexer;
    TScriptForm &FForm;
    TFormToken FCur;
};

} // namespace

EScriptFormError::EScriptFormError(const QString &fileName, int line, const QString &message)
    : Exception(QStringLiteral("%1(%2): %3").arg(fileName).arg(line).arg(message))
    , FFileName(fileName)
    , FLine(line)
{
}

TValue TScriptForm::Component(const QString &name) const
{
    for (const auto &[componentName, object] : Components)
        if (componentName.compare(name, Qt::CaseInsensitive) == 0)
            return object;
    return TValue();
}

// Call it before the script is compiled, since the compiler has to find the names. If two objects
// share a name, scripts get the later one, while Component returns the first.
void TScriptForm::RegisterComponents(TScriptHostUnit &unit) const
{
    for (const auto &[name, object] : Components)
        unit.AddConstant(name, object);
}

void TScriptForm::ConnectEvents(TScriptEngine &engine) const
{
    // Handlers are set one by one, so when a routine is missing the events before it are already
    // connected. A callback belongs to one compiled program; after the script is compiled anew,
    // the events must be connected again.
    for (const TScriptFormEvent &e : Events) {
        TScriptCallback handler = engine.Callback(e.Handler);
        if (!handler)
            throw EScriptFormError(
                FileName, e.Line, QStringLiteral("Event handler %1 not found").arg(e.Handler));
        e.Event->SetEvent(e.Self, std::move(handler));
    }
}

TScriptForm TScriptFormReader::Read(const QString &text, const QString &fileName) const
{
    TScriptForm form;
    // Must precede the parser, whose lexer copies the file name when it is constructed.
    form.FileName = fileName;
    TFormParser(FHost, FIgnoreUnknown, FFormClass, text, form).ReadForm();
    return form;
}
