#pragma once
// The text tool log: "TOOLS.LOG", one fixed-width line per tool place with its tool
// and edge number, radius and radius wear, rotation and slope, length correction,
// length wear and base position, rewritten whenever the current machine is set or
// reports a change. Numbers use the decimal separator of the user's locale. The file
// is UTF-8 without BOM, CR LF, written beside and renamed over; a failed write is
// reported once (until a write succeeds again), never raised into the machine's
// change notification.

#include "MachineConfig/Types/OvBaseToolInfo.h"

#include <QLocale>
#include <functional>

class TToolLogger : public TBaseToolInfo
{
public:
    struct TSettings {
        // The log file; empty: no log.
        std::function<QString()> FileName;
        // Its decimal separator is the log's.
        QLocale Locale = QLocale::system();
    };

    explicit TToolLogger(TSettings Settings, bool Register = true);
    ~TToolLogger() override;

    // The header line, without the line end.
    static QString HeaderLine();
    // The line of one tool place, without the line end.
    static QString ToolLine(const TToolInfoObj &Info, const QLocale &Locale);
    // The log's content for the machine current now (header alone without tools).
    QByteArray LogText() const { return FText; }

    const QString &LastError() const { return FLastError; }
    std::function<void(const QString &Message)> OnError;

protected:
    void LoadData() override;
    void AddTool(TToolInfoObj &Info) override;

private:
    TSettings FSettings;
    QByteArray FText;
    bool FCollecting = false;
    QString FLastError;
};

// "TOOLS.LOG" in the full temporary folder of the path settings (a private folder of
// the user, never the shared /tmp); empty while there are no settings.
QString GlobalToolLogFileName();

// The system's text tool logger, a client of the machine handler from its first use on
// (the main program asks for it at start-up).
TToolLogger &ToolLogger();
