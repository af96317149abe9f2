#pragma once
// The page of a tool's operating values ("Betriebsdaten"): the values as a small XML
// document, turned into HTML by a style sheet from the configuration folder. The style
// sheet is configuration that users adapt, so it runs with file writing, folder
// creation and network access forbidden.

#include <QByteArray>
#include <QString>
#include <vector>

// <userdata><tool><field index="0">1,5</field>...</tool></userdata>: each value as the
// shortest text that reads back as the same double (at most 15 significant digits),
// with DecimalPoint as its separator.
QByteArray UserDataXml(const std::vector<double> &Values, QChar DecimalPoint);

// The shortest text of Value with up to 15 significant digits.
QString ShortestValueText(double Value, QChar DecimalPoint);

// The style sheet to use for StyleSheet (a full path) at an access level in a language
// (its file extension, may be empty): for each level from AccessLevel to 7 first
// "B_level_LANG.E", then "B_level.E"; then "B_LANG.E"; else StyleSheet itself.
QString FindStyleSheetVariant(const QString &StyleSheet, int AccessLevel, const QString &Language);

// The page file written beside the style sheet: its path with the extension ".html".
QString UserDataHtmlFileName(const QString &StyleSheet);

// The page shown for an object without operating values.
QString NoUserDataPage();

// Applies the XSLT 1.0 style sheet file to Xml; the result is the serialised output
// without an XML declaration. Raises Exception naming the style sheet file when it
// cannot be read or run (a style sheet that tries to write a file, create a folder or
// reach the network fails).
QString TransformUserData(const QByteArray &Xml, const QString &StyleSheetFile);

// What a link of the page asks for.
struct TUserDataLink {
    enum TKind {
        Follow, // not ours: the browser may follow it
        Ignore, // ours, nothing to do
        NoData, // a reset without a number: "Keine Daten geladen!"
        Reset // reset value Index
    };
    TKind Kind = Follow;
    int Index = -1;
};

// Reads a link: the scheme is the text before the first "://" when that stands at the
// third character or later, in any letter case; only "orvano" links are ours, and of
// them only "reset" links with a valid index (below Count) reset a value.
TUserDataLink ParseUserDataLink(const QString &Url, bool HasUserData, int Count);
