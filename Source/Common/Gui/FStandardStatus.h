#pragma once
// The standard status line of the main screens: a button that reports an error, the
// position and message panes, and on the right the free memory, the lock keys and the
// clock.

#include "Common/Gui/RBaseFrame.h"

#include <QTimer>

class QLabel;
class QStatusBar;
class QToolButton;

class TFrStandardStatus : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrStandardStatus(QWidget *parent = nullptr);

    QStatusBar *StatusBar;
    QToolButton *StatusBugReport;
    QLabel *StatusPosition;
    QLabel *StatusPane;
    QLabel *StatusResource;
    QLabel *StatusScrollLock;
    QLabel *StatusCapsLock;
    QLabel *StatusNumLock;
    QLabel *StatusClock;

    // The picture of the error-report button (the third of the store's small pictures).
    void SetBugReportIcon(const QIcon &Icon);
    // Shows the free memory and the time of day now.
    void UpdateStatus(const QDateTime &Now);

    // "<n>%" for the free-resource pane, n limited to 0 ... 100.
    static QString ResourceText(int FreePercent);
    // The share of free memory in percent (-1 when the system does not say).
    static int FreeMemoryPercent();

    void VisualStyleChanged() override;

Q_SIGNALS:
    // The error-report button was clicked: the global store reports the error.
    void ReportBug();

protected:
    // The button's hint follows the language.
    void changeEvent(QEvent *event) override;

private:
    QTimer FClock;
};
