#pragma once
// Alarm help: the help file an alarm record names (field 10) opened at its topic (field
// 11). The file must lie inside the control's root; a PDF help opens at the page its
// topic index gives, any other help file at its start (an HTML help at the topic's
// anchor). Files go to the desktop's viewer as file URLs, never through a shell.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

struct TMmcFolders;

// The PDF help window: the help file with the extension ".pdf", at the page the topic
// index (the same name with ".txt") gives for the topic.
class TFrmPdfHelp
{
public:
    using TOpenUrl = std::function<bool(const QUrl &)>;
    // Opens through the desktop unless told otherwise (tests).
    explicit TFrmPdfHelp(TOpenUrl Open = {});

    // The URL of the PDF at the topic's page ("#page=N" for pages above 0). Raises
    // EInOutError naming the index file when it cannot be read.
    static QUrl HelpUrl(const QString &HelpFile, const QString &Topic);
    // Modal has no meaning for the desktop's viewer; kept for the callers' sake.
    bool ShowHelp(const QString &HelpFile, const QString &Topic, bool Modal);

private:
    TOpenUrl FOpen;
};

// Opens the help of an alarm: HelpFile is made absolute against the control's folder and
// refused (false, with Error set) when it lies outside the control's root or does not
// exist; ".pdf" files (letter case ignored) go to the PDF help window.
bool ShowAlarmHelp(const QString &HelpFile, const QString &Topic, const TMmcFolders &Folders,
    QString &Error, const TFrmPdfHelp::TOpenUrl &Open = {});
