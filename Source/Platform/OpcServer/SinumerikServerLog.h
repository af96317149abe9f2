#pragma once
// A buffered log file of the server program: appended to, its header written when the
// file is new, lines written out at the high-water level, on Flush and when the log
// ends. A disabled log takes nothing.

#include <QString>
#include <QStringList>

class TServerLog
{
public:
    static constexpr int HighWater = 80;

    // header: the first line; "=" x 77 and an empty line follow it.
    explicit TServerLog(const QString &header);
    ~TServerLog();
    TServerLog(const TServerLog &) = delete;
    TServerLog &operator=(const TServerLog &) = delete;

    void SetFileName(const QString &fileName) { FFileName = fileName; }
    const QString &FileName() const { return FFileName; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return FEnabled; }

    // One line, time-stamped.
    void WriteLine(const QString &text);
    // Writes the buffer out when it holds lines; false when the file could not be written.
    bool Flush();

    // The header as written at the top of a new file.
    static QByteArray HeaderText(const QString &header);

private:
    QString FHeader;
    QString FFileName;
    bool FEnabled = false;
    QStringList FBuffer;
};
