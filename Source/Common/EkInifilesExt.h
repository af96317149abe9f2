#pragma once
// The INI files of the system: every settings file (the application INI file, the
// work lists, the item defaults, post-processor and device INI files) is read and
// written through these classes. The file form is part of the system's data: lines are
// kept as they are, so that a file written back differs from the one read only where
// values were changed.

#include "Common/EkCommon.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

// An INI file could not be read or written. The message names the file.
class EIniFileError : public Exception
{
public:
    using Exception::Exception;
};

// Bounds of a settings file a program is told to read (a command-line tool's --ini):
// real ones are a few kilobytes of short lines, so a file larger than this, or a line
// longer, is no settings file (a wrong file named, or one damaged), and taking it would
// run with the defaults without a word.
inline constexpr qint64 cMaxSettingsFileSize = qint64(4) << 20;
inline constexpr qsizetype cMaxSettingsLineLength = 65536;

// Throws EIniFileError naming the file (and the line) when FileName is no regular file,
// is larger than cMaxSettingsFileSize or has a line longer than cMaxSettingsLineLength.
void CheckSettingsFile(const QString &FileName);

// The value forms every caller relies on (they are part of the file format).

// Integer text: decimal with optional leading blanks and sign; a text longer than two
// characters that begins "0x" (any case) is hexadecimal (up to 32 bits, taken as the
// signed value of those bits). Anything else, or a value out of range, gives Default.
int IniStrToInt(const QString &text, int Default);

// Float text with "." as decimal separator whatever the locale: the trimmed text is
// converted; an empty or invalid text (a decimal comma, for example), and one that is
// no finite number ("nan", "1e400"), gives Default.
double IniStrToFloat(const QString &text, double Default);

// Float text with "." as decimal separator and no exponent: the shortest decimal text
// that reads back to the same double. The pattern (such as "0.###") still gives the
// digits that are always written ("0" places: leading integer digits and decimals);
// its optional places no longer cut digits off, so that 0.0001 survives a round trip.
QString IniFloatToStr(double value, const QString &pattern);

// The abstract INI file: typed reads and writes on top of string values.
class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &FileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    // The text after the first "=" of the key's line, untrimmed; Default when the
    // section or the key is missing.
    virtual QString ReadString(
        const QString &Section, const QString &Ident, const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident, const QString &Value)
        = 0;

    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    // "1" and "0"; read as an integer, any value other than 0 is true.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    // Without an own float format the user's locale decides the text (its decimal
    // separator); settings files of the system use the classes with a float format.
    virtual double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    virtual void WriteFloat(const QString &Section, const QString &Ident, double Value);

    // One entry per line of the section: the text before the first "=", or an empty
    // text for a line without "=". Empty for a missing section.
    virtual QStringList ReadSection(const QString &Section) const = 0;
    // All section names in file order.
    virtual QStringList ReadSections() const = 0;
    // All lines of the section unchanged.
    virtual QStringList ReadSectionValues(const QString &Section) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;

    // True when the section has at least one line (a blank line counts).
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;

protected:
    void SetFileName(const QString &FileName) { FFileName = FileName; }

private:
    QString FFileName;
};

// What the lines of an INI file may be. Any: whatever a text holds (a line that is no
// entry is kept and never found). Entries, for the settings files: every line is blank,
// a comment (";", "#"), a section header or an entry "name=value"; a file with another
// line (a file cut inside a line, or no settings file at all) is refused naming the line.
// Every INI file refuses a control character (a file of zeros or random bytes).
enum class TIniLines { Any, Entries };

// The system's own in-memory INI file. Every line is kept: lines before the first
// section, comments and blank lines. Section names and keys compare without regard to
// case; a repeated section header opens a second section of that name, and every
// lookup finds the first one.
class TMemIniFile : public TCustomIniFile
{
public:
    // Loads the file when it exists; a missing file gives an empty content. A file that
    // is no text, or whose lines are not of the form Lines asks, raises EIniFileError
    // naming the file and the line.
    explicit TMemIniFile(const QString &FileName, TIniLines Lines = TIniLines::Any);
    ~TMemIniFile() override;

    QString ReadString(
        const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    // Writes the lines of GetStrings, each ending CR LF, in Windows-1252, no
    // byte-order mark; the file is written beside and renamed over the old one.
    void UpdateFile() override;

    // Replaces the content by the given lines.
    void SetStrings(const QStringList &List);
    // The file form: the lines before the first section, then per section its header,
    // its lines and one empty line when its last line is not empty.
    QStringList GetStrings() const;
    void Clear();
    // Takes the new name; with Reload the content is loaded from that file.
    void Rename(const QString &FileName, bool Reload);

protected:
    void LoadValues();

private:
    struct TSection {
        QString Name;
        QStringList Lines;
    };

    TSection *FindSection(const QString &Section);
    const TSection *FindSection(const QString &Section) const;
    TSection &AddSection(const QString &Name);

    QStringList FPreSections;
    std::vector<TSection> FSections;
    // The place of the first section of each name (by its case-insensitive key): a file
    // of thousands of sections is read and written without walking them for every key.
    QHash<QString, size_t> FSectionIndex;
    TIniLines FLines = TIniLines::Any;
};

// A TMemIniFile whose floats are written and read with "." as decimal separator,
// independent of the user's locale; FloatFormat gives the digits always written.
class TExtMemInifile : public TMemIniFile
{
public:
    TExtMemInifile(
        const QString &FileName, const QString &AFloatFormat, TIniLines Lines = TIniLines::Any);

    const QString &FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(const QString &Value) { FFloatFormat = Value; }

    double ReadFloat(const QString &Section, const QString &Ident, double Default) const override;
    void WriteFloat(const QString &Section, const QString &Ident, double Value) override;

private:
    QString FFloatFormat;
};

// An INI file that writes every change to the file at once (the uncached variant of
// TFastInifile). Every access rereads the file, so that other writers are seen.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &FileName);
    ~TIniFile() override;

    QString ReadString(
        const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    void UpdateFile() override; // nothing to do: every change is written at once

private:
    std::unique_ptr<TMemIniFile> Load() const;
};

// INI access in which all holders of one file name share one cached in-memory copy.
// A write reaches the file at once unless the holder has opened a write bracket.
// The cached copy may be read from worker threads (NC generation reads post-processor
// INI files): every access to a copy holds that copy's lock.
class TFastInifile : public TCustomIniFile
{
public:
    // The name is compared upper-case; without an extension ".INI" is put in place.
    // On a case-sensitive file system the file is looked up without regard to case.
    // Cached: the shared copy of that name (created on first use); otherwise an own
    // direct-to-file TIniFile.
    TFastInifile(const QString &AFileName, bool Cached);
    ~TFastInifile() override;

    const QString &FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(const QString &Value) { FFloatFormat = Value; }

    QString ReadString(
        const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const override;
    void WriteFloat(const QString &Section, const QString &Ident, double Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    // Marks the data changed without writing it (written by a later write, the end of
    // the outermost bracket, a reload or the destruction of this holder).
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    void UpdateFile() override;

    void BeginUpdate();
    void EndUpdate();
    // Cached copies only: writes this holder's pending changes, then rereads the copy
    // from the file, unless another holder still keeps unsaved changes in it (those are
    // newer than the file and are not dropped).
    void ReloadFile();

    bool Cached() const { return FShared != nullptr; }

    // The name under which a file is shared: upper case, ".INI" added when the name
    // has no extension.
    static QString CacheName(const QString &AFileName);

private:
    struct TSharedCopy;

    static TSharedCopy *SharedCopy(const QString &AFileName);
    std::unique_lock<QMutex> Lock() const;
    void Changed();
    void MarkUnsaved();

    TSharedCopy *FShared = nullptr; // the cached copy (the cache owns it)
    std::unique_ptr<TIniFile> FOwnIni; // the uncached file
    TCustomIniFile *FIni = nullptr; // the one in use
    bool FUpd = false; // this holder changed data not yet written
    int FUpdateCount = 0;
    QString FFloatFormat;
};
