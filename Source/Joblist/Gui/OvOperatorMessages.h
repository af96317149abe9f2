#pragma once
// The messages of the job list and the barcode input shown to the operator: a job-list
// file with a bad line, a missing document, a scanned part whose file is not found, a
// transfer without a control. One box that does not block collects them until the
// operator closes it: a scan error never holds up the next scan, and errors in a row do
// not stack windows. Each message also goes to standard error, the program's log.

#include <QObject>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>


class TOperatorMessages : public QObject
{
    Q_OBJECT
public:
    // The most recent lines the box holds.
    static constexpr int MaxLines = 20;

    explicit TOperatorMessages(QObject *Parent = nullptr);
    ~TOperatorMessages() override;

    void Show(const QString &Text);
    // The box while it is open, else null.
    QMessageBox *Box() const { return FBox; }
    const QStringList &Lines() const { return FLines; }

private:
    QPointer<QMessageBox> FBox;
    QStringList FLines;
};
