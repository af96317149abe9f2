#pragma once
// The small message window of the busy indicator: one label, centred on the screen
// whenever its size changes.

#include <QDialog>

class QLabel;

class TFormMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMessage(QWidget *parent = nullptr);

    QString MessageText() const;
    void SetMessageText(const QString &Value);
    QLabel *lblMessage() const { return FLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *FLabel = nullptr; // owned by the form
};
