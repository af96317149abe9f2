#pragma once
// The PLC watch sheet: 17 watch lines whose values are read on a timer while the sheet is
// connected (a read is a call into the server, so not on every screen update), and the
// watch list as a text file of one address per line.

#include "MachineSpecific/Gui/FrData.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

class IPLCData;
class TFrPlcState;

class TFrPlcStateSheet : public QWidget, public virtual IConnectable
{
    Q_OBJECT
public:
    static constexpr int cLineCount = 17;
    static constexpr int cDefaultInterval = 500; // ms

    explicit TFrPlcStateSheet(QWidget *Parent = nullptr);

    // The PLC access lines read from; not owned. Connecting succeeds only with one.
    void SetPlc(IPLCData *Value);
    IPLCData *Plc() const { return FPlc; }
    bool GetConnected() const override { return FConnected; }
    void SetConnected(bool Value) override;
    // Reads every line once.
    void RefreshData() override;
    QTimer &ReadTimer() { return FTimer; }

    QStringList VarNames() const;
    // Line i gets the i-th text, empty beyond the list.
    void SetVarNames(const QStringList &Value);
    int PlcStateFrameCount() const { return int(FLines.size()); }
    TFrPlcState *PlcStateFrame(int I) const { return FLines.at(size_t(I)); }

    // The watch list: one address per line. Errors raise EInOutError naming the file.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;

private:
    void NewList();
    void OpenList();
    void SaveList();
    std::vector<TFrPlcState *> FLines;
    IPLCData *FPlc = nullptr;
    bool FConnected = false;
    QTimer FTimer;
    QString FFileName;
};

// The window of the sheet: showing it connects the sheet, hiding it disconnects.
class TPLCStateForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPLCStateForm(QWidget *Parent = nullptr);
    TFrPlcStateSheet *Sheet() const { return FSheet; }

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    TFrPlcStateSheet *FSheet = nullptr;
};
