#pragma once
// The XML tool log: when tool logging is on, an XML file beside the current tool
// fitting lists the machine's fields, edges and flat tool records as generation sees
// them, rewritten at every machine change. The file is UTF-8 and is written beside
// and renamed over; a failed write is reported once (until a write succeeds again),
// never raised into the machine's change notification.

#include "MachineConfig/Types/OvCfgTypes.h"

#include <functional>

class TNcToolLogger : public TMaschDef
{
public:
    struct TSettings {
        // Tool logging of the system settings.
        std::function<bool()> ToolLogging;
        // The selected machine description's tool-fitting file.
        std::function<QString()> ConfigFileName;
    };

    explicit TNcToolLogger(TSettings Settings, bool Register = true);
    ~TNcToolLogger() override;

    // The log's content for the records loaded now.
    QByteArray LogText() const;
    // The file the log goes to for a fitting file: its extension replaced by ".xml".
    static QString LogFileName(const QString &ConfigFileName);

    const QString &LastError() const { return FLastError; }
    std::function<void(const QString &Message)> OnError;

protected:
    void LoadData() override;

private:
    TSettings FSettings;
    QString FLastError;
};

// Tool logging and the tool-fitting file taken from the global settings as they stand
// at each machine change (off and empty while there are none).
TNcToolLogger::TSettings GlobalToolLogSettings();

// The system's tool logger, a client of the machine handler from its first use on
// (the main program asks for it at start-up).
TNcToolLogger &NcToolLogger();
