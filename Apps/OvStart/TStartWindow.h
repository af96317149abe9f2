#pragma once
// The white start picture: borderless and maximised, the picture centred, the status
// text centred at the bottom.

#include <QWidget>

class QLabel;

class TStartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TStartWindow(const QString &splashFile, QWidget *parent = nullptr);

    void SetStatus(const QString &text);
    QString Status() const;

private:
    QLabel *FImage; // child widgets
    QLabel *FLabel;
};
