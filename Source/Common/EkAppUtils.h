#pragma once
// Version information of the program: the texts and numbers of a version resource,
// read once and cached for the whole run.
//
// A program carries its version resource as a text block in its executable, between
// the markers "\x01OvVerRes\x02" and "\x01OvVerEnd\x02", one "Key=Value" line each:
// the ten string values (Comments, CompanyName, FileDescription, FileVersion,
// InternalName, LegalCopyright, LegalTrademarks, OriginalFilename, ProductName,
// ProductVersion), the fixed information (FileVersionNumber and ProductVersionNumber as
// "a.b.c.d", FileFlags, FileFlagsMask, FileOS, FileType, FileSubtype, FileDate as an
// ISO date-time) and Translation as "llll:cccc" (hexadecimal language and code page).
// The build generates the block (Apps/OvValmor/VersionResource.cpp.in), and the program
// hands it over at start-up with SetOwnVersionResource, so that reading its own
// version does not scan the executable.

#include "Common/EkCommon.h"

#include <QDateTime>
#include <QString>

class EStVersionInfoError : public Exception
{
public:
    using Exception::Exception;
};

// The running program's version block (a zero-terminated text including the markers).
void SetOwnVersionResource(const char *block);

class TStVersionInfo
{
public:
    TStVersionInfo() = default;

    // Reads the version resource of the named file; an empty name means the program's
    // own. A non-empty name of a missing file raises EStVersionInfoError("Error opening
    // file"); a file without a version resource leaves every field as it was.
    void SetFileName(const QString &fileName);
    const QString &FileName() const { return FFileName; }

    const QString &Comments() const { return FComments; }
    const QString &CompanyName() const { return FCompanyName; }
    const QString &FileDescription() const { return FFileDescription; }
    const QDateTime &FileDate() const { return FFileDate; }
    quint32 FileFlags() const { return FFileFlags; }
    quint32 FileFlagsMask() const { return FFileFlagsMask; }
    quint32 FileMajorVersion() const { return FFileMajorVersion; }
    quint32 FileMinorVersion() const { return FFileMinorVersion; }
    quint32 FileOS() const { return FFileOS; }
    quint32 FileType() const { return FFileType; }
    quint32 FileSubtype() const { return FFileSubtype; }
    const QString &FileVersion() const { return FFileVersion; }
    const QString &InternalName() const { return FInternalName; }
    int LanguageCount() const { return FLanguageCount; }
    const QString &LanguageName() const { return FLanguageName; }
    const QString &LegalCopyright() const { return FLegalCopyright; }
    const QString &LegalTrademark() const { return FLegalTrademark; }
    const QString &OriginalFilename() const { return FOriginalFilename; }
    quint32 ProductMajorVersion() const { return FProductMajorVersion; }
    quint32 ProductMinorVersion() const { return FProductMinorVersion; }
    const QString &ProductName() const { return FProductName; }
    const QString &ProductVersion() const { return FProductVersion; }
    quint32 TranslationValue() const { return FTranslationValue; }

    int FileVerMajor() const { return int(FFileMajorVersion >> 16); }
    int FileVerMinor() const { return int(FFileMajorVersion & 0xFFFF); }
    int FileVerRelease() const { return int(FFileMinorVersion >> 16); }
    int FileVerBuild() const { return int(FFileMinorVersion & 0xFFFF); }
    int ProductVerMajor() const { return int(FProductMajorVersion >> 16); }
    int ProductVerMinor() const { return int(FProductMajorVersion & 0xFFFF); }
    int ProductVerRelease() const { return int(FProductMinorVersion >> 16); }
    int ProductVerBuild() const { return int(FProductMinorVersion & 0xFFFF); }
    bool PreRelease() const { return (FFileFlags & 2) != 0; }

    // Fills the fields from a version block (the text between the markers).
    void ReadBlock(const QByteArray &block);

private:
    QString FComments;
    QString FCompanyName;
    QString FFileDescription;
    QDateTime FFileDate;
    quint32 FFileFlags = 0;
    quint32 FFileFlagsMask = 0;
    quint32 FFileMajorVersion = 0;
    quint32 FFileMinorVersion = 0;
    QString FFileName;
    quint32 FFileOS = 0;
    quint32 FFileType = 0;
    quint32 FFileSubtype = 0;
    QString FFileVersion;
    QString FInternalName;
    int FLanguageCount = 0;
    QString FLanguageName;
    QString FLegalCopyright;
    QString FLegalTrademark;
    QString FOriginalFilename;
    quint32 FProductMajorVersion = 0;
    quint32 FProductMinorVersion = 0;
    QString FProductName;
    QString FProductVersion;
    quint32 FTranslationValue = 0;
};

// The running program's version information, read on first use and cached.
class TVersionInfo
{
public:
    static QString CompanyName();
    static QString Comments();
    static QString ProductName();
    static QString ProductVersion();
    static QString FileVersion();
    static QString FileDescription();
    static QString LegalCopyright();
    static int MajorVersion();
    static int MinorVersion();
    static bool PreRelease();
    // CompanyName, ProductName, ProductVersion and FileDescription are all given.
    static bool CheckAppStrings();
    // How many times the cache has been filled (once per process, or after Reset).
    static int ReadCount();
    // Empties the cache, so that the next call reads again (tests).
    static void Reset();
};
