#pragma once
// The item vocabulary of MPR program files as data: per item code the header name, the
// model class and one row per key with how the writer writes it and how the reader reads
// it. The tables keep the format's differences between reading and writing: a key that
// is written but not read, or read under another key, stays so.

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

// How a key's value is written.
enum class TMprWriteAs {
    None,    // not written
    Text,    // KEY="text", left out when empty
    Bool,    // KEY="0" or KEY="1", always
    Int,     // KEY="n", always
    Enum,    // KEY="text at the value's position", nothing for a value outside the list
    Special, // written by the item writer's own rule for this key
};

// How a key's value is read.
enum class TMprReadAs {
    None,    // not read
    Text,    // the unquoted value, empty when missing
    Int,     // decimal integer, Default when missing or not a number
    Bool,    // true exactly for the integer 1, Default when missing or not a number
    Enum,    // position among the list ignoring case, -1 when none matches
    One,     // true exactly when the value is the text 1
    Special, // read by the item reader's own rule for this key
};

struct TMprKeyRow
{
    const char *Key = nullptr;
    // The model property; "Kante.Name" is property Name of the item's part Kante.
    const char *Property = nullptr;
    TMprWriteAs Write = TMprWriteAs::None;
    TMprReadAs Read = TMprReadAs::None;
    int Default = 0;
    const char *EnumValues = nullptr; // "NOWRK|WRKL|WRKR"
    QString KeyText;                  // Key as text, filled with the tables
    QStringList EnumTexts;            // EnumValues split, filled with the tables

    const QStringList &EnumList() const { return EnumTexts; }
};

struct TMprItemKeys
{
    int Code;
    const char *HeaderName; // nullptr: written as the placeholder "< \\"
    const char *ClassName;
    bool ReadsOwnKeys;   // false: the reader takes only the common machining keys
    bool HasCommonKeys;  // false for the workpiece and comment items
    std::vector<TMprKeyRow> Rows; // in the order the writer writes them

    bool IsPlaceholder() const { return HeaderName == nullptr; }
    // "<102 \BohrVert\" or "< \\".
    QString HeaderLine() const;
};

// The table of an item code; null for a code without a reader.
const TMprItemKeys *MprItemKeysByCode(int Code);
// The table of a model class; null when the class has none of its own.
const TMprItemKeys *MprItemKeysByClass(std::string_view ClassName);
// Every table, by code.
const std::vector<TMprItemKeys> &MprItemKeyTables();
