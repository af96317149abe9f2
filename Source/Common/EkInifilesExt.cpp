#include "Common/EkInifilesExt.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvCaseKey.h"
#include "Common/OvFileRead.h"
#include "Common/OvFileSave.h"
#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>
#include <limits>
#include <map>

namespace
{

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a line: the text before its first "=", or nothing for a line without "=".
bool LineName(const QString &line, QString *name)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *name = line.left(eq);
    return true;
}

qsizetype IndexOfName(const QStringList &lines, const QString &ident)
{
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (LineName(lines[i], &name) && SameText(name, ident))
            return i;
    }
    return -1;
}

QStringList ReadFileLines(const QString &fileName)
{
    // Checked before opening: a FIFO would block the open, a device fill the memory.
    if (QFileInfo::exists(fileName))
        if (const QString error = CheckInputFile(fileName, cMaxTextFileSize); !error.isEmpty())
            throw EIniFileError(error);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(QCoreApplication::translate("ReadFileLines", "Datei \"%1\" kann nicht geöffnet werden. %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(QCoreApplication::translate("ReadFileLines", "Datei \"%1\" kann nicht gelesen werden. %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    QStringList lines = SplitTextLines(DecodeAnsiText(bytes));
    // A file of zeros or of random bytes read as settings would give every default
    // without a word.
    if (const QString refusal = TextFileRefusal(fileName, lines); !refusal.isEmpty())
        throw EIniFileError(refusal);
    return lines;
}

// Every line of a settings file is blank, a comment, a section header or an entry with a
// name: anything else is no such file, or one cut inside a line.
void CheckEntryLines(const QString &fileName, const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line of the end mark of old editors (Ctrl-Z) is blank.
        const QString line = QString(lines[i]).remove(QChar(0x1A)).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')
            || (line.startsWith(u'[') && line.endsWith(u']')))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.left(eq).trimmed().isEmpty())
            continue;
        constexpr qsizetype shown = 40;
        throw EIniFileError(QCoreApplication::translate("ReadFileLines",
            "Datei \"%1\", Zeile %2: \"%3\" ist weder ein Abschnitt noch ein Eintrag (Name=Wert)")
                                .arg(QDir::toNativeSeparators(fileName))
                                .arg(i + 1)
                                .arg(line.size() > shown ? line.left(shown) + QStringLiteral("...")
                                                         : line));
    }
}

void WriteFileLines(const QString &fileName, const QStringList &lines)
{
    // Never written in place: a save that fails must leave the old file as it was.
    const QString error = SaveFileContent(fileName, EncodeWindows1252(JoinTextLines(lines)));
    if (!error.isEmpty())
        throw EIniFileError(error);
}

} // namespace

void CheckSettingsFile(const QString &FileName)
{
    QByteArray bytes;
    if (const QString error = ReadFileContent(FileName, cMaxSettingsFileSize, bytes); !error.isEmpty())
        throw EIniFileError(error);
    const QStringList lines = SplitTextLines(DecodeAnsiText(bytes));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > cMaxSettingsLineLength)
            throw EIniFileError(QCoreApplication::translate("CheckSettingsFile",
                "Datei \"%1\", Zeile %2: die Zeile ist länger als %3 Zeichen, keine Einstellungsdatei")
                                    .arg(QDir::toNativeSeparators(FileName))
                                    .arg(i + 1)
                                    .arg(cMaxSettingsLineLength));
}

// ---------------------------------------------------------------------------------------
// Value forms

int IniStrToInt(const QString &text, int Default)
{
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        if (text.size() > 10)
            return Default;
        bool ok = false;
        const uint value = QStringView(text).mid(2).toUInt(&ok, 16);
        // toUInt accepts a sign and blanks; the hexadecimal form has neither.
        for (qsizetype i = 2; i < text.size(); ++i) {
            if (!isxdigit(text[i].toLatin1()))
                return Default;
        }
        return ok ? static_cast<int>(value) : Default;
    }
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    QStringView rest = QStringView(text).mid(start);
    qsizetype digits = rest.size();
    if (!rest.isEmpty() && (rest[0] == u'+' || rest[0] == u'-'))
        --digits;
    if (digits <= 0)
        return Default;
    for (qsizetype i = rest.size() - digits; i < rest.size(); ++i) {
        if (rest[i] < u'0' || rest[i] > u'9')
            return Default;
    }
    bool ok = false;
    const qlonglong value = rest.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return Default;
    return static_cast<int>(value);
}

double IniStrToFloat(const QString &text, double Default)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Default;
    // "." and no group separator whatever the locale; "nan", "inf" and "1e400" give
    // Default as any other text that is no number. The store writes any finite value
    // and reads it back: the pages bound their own values by what they mean.
    const TNumberRead read = ReadNumber(trimmed, cAnyFiniteNumber);
    return read.Ok() ? double(read.Value) : Default;
}

QString IniFloatToStr(double value, const QString &pattern)
{
    // Digits the pattern always writes: "0" places before and after the point.
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView intPart = QStringView(pattern).left(point < 0 ? pattern.size() : point);
    const QStringView decPart = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    const qsizetype minInt = std::max<qsizetype>(1, intPart.count(u'0'));
    const qsizetype minDec = decPart.count(u'0');

    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!std::isfinite(value))
        return text;
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        dot = text.size();
        if (minDec > 0)
            text += u'.';
    }
    const qsizetype decimals = text.size() - dot - (dot < text.size() ? 1 : 0);
    if (decimals < minDec)
        text += QString(minDec - decimals, u'0');
    if (dot < minInt)
        text.prepend(QString(minInt - dot, u'0'));
    return sign + text;
}

// ---------------------------------------------------------------------------------------
// TCustomIniFile

TCustomIniFile::TCustomIniFile(const QString &FileName)
    : FFileName(FileName)
{
}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    return IniStrToInt(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    const QString text = ReadString(Section, Ident, QString()).trimmed();
    if (text.isEmpty())
        return Default;
    bool ok = false;
    const double value = QLocale::system().toDouble(text, &ok);
    const TNumberRead read = CheckNumber(value, cAnyFiniteNumber);
    return ok && read.Ok() ? double(read.Value) : Default;
}

void TCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    WriteString(Section, Ident, locale.toString(Value, 'g', 15));
}

bool TCustomIniFile::SectionExists(const QString &Section) const
{
    return !ReadSection(Section).isEmpty();
}

bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return ReadSection(Section).contains(Ident, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const QString &FileName, TIniLines Lines)
    : TCustomIniFile(FileName)
    , FLines(Lines)
{
    LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues()
{
    if (!FileName().isEmpty() && QFileInfo(FileName()).isFile()) {
        const QStringList lines = ReadFileLines(FileName());
        if (FLines == TIniLines::Entries)
            CheckEntryLines(FileName(), lines);
        SetStrings(lines);
    } else
        Clear();
}

void TMemIniFile::SetStrings(const QStringList &List)
{
    Clear();
    for (const QString &line : List) {
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            AddSection(line.mid(1, line.size() - 2));
        } else if (FSections.empty()) {
            FPreSections.append(line);
        } else {
            FSections.back().Lines.append(line);
        }
    }
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList list = FPreSections;
    for (const TSection &section : FSections) {
        list.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        if (section.Lines.isEmpty())
            continue;
        list.append(section.Lines);
        if (!section.Lines.back().isEmpty())
            list.append(QString());
    }
    return list;
}

void TMemIniFile::Clear()
{
    FPreSections.clear();
    FSections.clear();
    FSectionIndex.clear();
}

void TMemIniFile::Rename(const QString &FileName, bool Reload)
{
    SetFileName(FileName);
    if (Reload)
        LoadValues();
}

TMemIniFile::TSection &TMemIniFile::AddSection(const QString &Name)
{
    FSections.push_back({ Name, {} });
    // A repeated name keeps the place of its first section.
    const QString key = CaseInsensitiveKey(Name);
    if (!FSectionIndex.contains(key))
        FSectionIndex.insert(key, FSections.size() - 1);
    return FSections.back();
}

TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Section)
{
    const auto it = FSectionIndex.constFind(CaseInsensitiveKey(Section));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[it.value()];
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Section) const
{
    return const_cast<TMemIniFile *>(this)->FindSection(Section);
}

QString TMemIniFile::ReadString(
    const QString &Section, const QString &Ident, const QString &Default) const
{
    const TSection *section = FindSection(Section);
    if (!section)
        return Default;
    const qsizetype i = IndexOfName(section->Lines, Ident);
    if (i < 0)
        return Default;
    const QString &line = section->Lines[i];
    return line.mid(line.indexOf(u'=') + 1);
}

void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TSection *section = FindSection(Section);
    if (!section)
        section = &AddSection(Section);
    const QString line = Ident + QLatin1Char('=') + Value;
    const qsizetype i = IndexOfName(section->Lines, Ident);
    if (i >= 0)
        section->Lines[i] = line;
    else
        section->Lines.append(line);
}

QStringList TMemIniFile::ReadSection(const QString &Section) const
{
    QStringList names;
    const TSection *section = FindSection(Section);
    if (!section)
        return names;
    QString name;
    for (const QString &line : section->Lines)
        names.append(LineName(line, &name) ? name : QString());
    return names;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection &section : FSections)
        names.append(section.Name);
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString &Section) const
{
    const TSection *section = FindSection(Section);
    return section ? section->Lines : QStringList();
}

void TMemIniFile::EraseSection(const QString &Section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (SameText(it->Name, Section)) {
            FSections.erase(it);
            // The places behind it moved, and another section of that name may now be
            // the first.
            FSectionIndex.clear();
            for (size_t i = FSections.size(); i-- > 0;)
                FSectionIndex.insert(CaseInsensitiveKey(FSections[i].Name), i);
            return;
        }
    }
}

void TMemIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    TSection *section = FindSection(Section);
    if (!section)
        return;
    const qsizetype i = IndexOfName(section->Lines, Ident);
    if (i >= 0)
        section->Lines.removeAt(i);
}

void TMemIniFile::UpdateFile()
{
    WriteFileLines(FileName(), GetStrings());
}

// ---------------------------------------------------------------------------------------
// TExtMemInifile

TExtMemInifile::TExtMemInifile(
    const QString &FileName, const QString &AFloatFormat, TIniLines Lines)
    : TMemIniFile(FileName, Lines)
    , FFloatFormat(AFloatFormat)
{
}

double TExtMemInifile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    return IniStrToFloat(ReadString(Section, Ident, QString()), Default);
}

void TExtMemInifile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, IniFloatToStr(Value, FFloatFormat));
}

// ---------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const QString &FileName)
    : TCustomIniFile(FileName)
{
}

TIniFile::~TIniFile() = default;

std::unique_ptr<TMemIniFile> TIniFile::Load() const
{
    return std::make_unique<TMemIniFile>(FileName());
}

QString TIniFile::ReadString(
    const QString &Section, const QString &Ident, const QString &Default) const
{
    return Load()->ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    const auto ini = Load();
    ini->WriteString(Section, Ident, Value);
    ini->UpdateFile();
}

QStringList TIniFile::ReadSection(const QString &Section) const
{
    return Load()->ReadSection(Section);
}

QStringList TIniFile::ReadSections() const
{
    return Load()->ReadSections();
}

QStringList TIniFile::ReadSectionValues(const QString &Section) const
{
    return Load()->ReadSectionValues(Section);
}

void TIniFile::EraseSection(const QString &Section)
{
    const auto ini = Load();
    if (ini->ReadSections().contains(Section, Qt::CaseInsensitive)) {
        ini->EraseSection(Section);
        ini->UpdateFile();
    }
}

void TIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    const auto ini = Load();
    if (ini->ValueExists(Section, Ident)) {
        ini->DeleteKey(Section, Ident);
        ini->UpdateFile();
    }
}

void TIniFile::UpdateFile() { }

// ---------------------------------------------------------------------------------------
// TFastInifile

struct TFastInifile::TSharedCopy {
    QMutex Mutex;
    std::unique_ptr<TMemIniFile> Ini;
    // Some holder changed the copy and the file does not have it yet.
    bool Unsaved = false;
};

TFastInifile::TSharedCopy *TFastInifile::SharedCopy(const QString &AFileName)
{
    // The shared cache: upper-case file name to cached copy. The copies live until the
    // end of the program and are freed without being written.
    static QMutex cacheMutex;
    static std::map<QString, std::unique_ptr<TSharedCopy>> sharedIniCache;

    const QString key = CacheName(AFileName);
    const QMutexLocker lock(&cacheMutex);
    auto &copy = sharedIniCache[key];
    if (!copy) {
        auto created = std::make_unique<TSharedCopy>();
        // The file as it lies on disk (its name may differ in case), or where it will be
        // created: the given spelling with ".INI" added when it has no extension.
        QString fileName = QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath());
        if (!HasFileExt(fileName))
            fileName += QStringLiteral(".INI");
        created->Ini = std::make_unique<TMemIniFile>(ResolvePathNoCase(fileName));
        copy = std::move(created);
    }
    return copy.get();
}

QString TFastInifile::CacheName(const QString &AFileName)
{
    QString name = QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath()).toUpper();
    if (!HasFileExt(name))
        name += QStringLiteral(".INI");
    return name;
}

TFastInifile::TFastInifile(const QString &AFileName, bool Cached)
    : TCustomIniFile(AFileName)
    , FFloatFormat(QStringLiteral("0.###"))
{
    if (Cached) {
        FShared = SharedCopy(AFileName);
        FIni = FShared->Ini.get();
    } else {
        QString fileName = AFileName;
        if (!HasFileExt(fileName))
            fileName += QStringLiteral(".INI");
        FOwnIni = std::make_unique<TIniFile>(ResolvePathNoCase(fileName));
        FIni = FOwnIni.get();
    }
    SetFileName(FIni->FileName());
    FUpd = false;
    ReloadFile();
}

TFastInifile::~TFastInifile()
{
    if (!FUpd)
        return;
    try {
        UpdateFile();
    } catch (const Exception &e) {
        // A destructor must not throw; the copy keeps the changes for a later write.
        qWarning().noquote() << e.Message();
    }
}

std::unique_lock<QMutex> TFastInifile::Lock() const
{
    return FShared ? std::unique_lock<QMutex>(FShared->Mutex) : std::unique_lock<QMutex>();
}

void TFastInifile::MarkUnsaved()
{
    FUpd = true;
    if (FShared)
        FShared->Unsaved = true;
}

void TFastInifile::Changed()
{
    if (FUpdateCount > 0)
        MarkUnsaved();
    else
        UpdateFile();
}

QString TFastInifile::ReadString(
    const QString &Section, const QString &Ident, const QString &Default) const
{
    const auto lock = Lock();
    return FIni->ReadString(Section, Ident, Default);
}

void TFastInifile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    {
        const auto lock = Lock();
        FIni->WriteString(Section, Ident, Value);
        if (FShared)
            FShared->Unsaved = true;
    }
    Changed();
}

double TFastInifile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    return IniStrToFloat(ReadString(Section, Ident, QString()), Default);
}

void TFastInifile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, IniFloatToStr(Value, FFloatFormat));
}

QStringList TFastInifile::ReadSection(const QString &Section) const
{
    const auto lock = Lock();
    return FIni->ReadSection(Section);
}

QStringList TFastInifile::ReadSections() const
{
    const auto lock = Lock();
    return FIni->ReadSections();
}

QStringList TFastInifile::ReadSectionValues(const QString &Section) const
{
    const auto lock = Lock();
    return FIni->ReadSectionValues(Section);
}

void TFastInifile::EraseSection(const QString &Section)
{
    const auto lock = Lock();
    FIni->EraseSection(Section);
    MarkUnsaved();
}

void TFastInifile::DeleteKey(const QString &Section, const QString &Ident)
{
    // The deletion is a change like any other: without marking it, it would reach the
    // file only by chance, with some later write.
    const auto lock = Lock();
    FIni->DeleteKey(Section, Ident);
    MarkUnsaved();
}

void TFastInifile::UpdateFile()
{
    const auto lock = Lock();
    FIni->UpdateFile();
    FUpd = false;
    if (FShared)
        FShared->Unsaved = false;
}

void TFastInifile::BeginUpdate()
{
    ++FUpdateCount;
}

void TFastInifile::EndUpdate()
{
    EK_ASSERT(FUpdateCount > 0);
    if (--FUpdateCount == 0 && FUpd)
        UpdateFile();
}

void TFastInifile::ReloadFile()
{
    if (!FShared)
        return;
    if (FUpd)
        UpdateFile();
    const auto lock = Lock();
    // Changes another holder keeps back in a write bracket are newer than the file:
    // rereading now would drop them.
    if (FShared->Unsaved)
        return;
    FShared->Ini->Rename(FShared->Ini->FileName(), true);
}
