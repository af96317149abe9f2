#pragma once
// A decimal field of the configuration pages that keeps a stored value as it is: it shows
// at least its fixed number of decimals and as many more as the stored value needs
// (0.0254 stays 0.0254 in a field of two decimals), without group separators, and it
// tells whether the user changed it, so that a page writes back only what was changed.

#include <QDoubleSpinBox>

class TGlbCfgFloatEdit : public QDoubleSpinBox
{
    Q_OBJECT
public:
    // MinDecimals: the decimals always shown; up to MaxDecimals are taken when typed.
    explicit TGlbCfgFloatEdit(QWidget *parent = nullptr, int MinDecimals = 2, int MaxDecimals = 6);

    // Shows Value with every decimal it has (more than MaxDecimals when it needs them) and
    // remembers it as unchanged.
    void SetStoredValue(double Value);
    // The value shown differs from the one stored last.
    bool IsChanged() const;

    QString textFromValue(double Value) const override;

protected:
    // A number beyond the range is kept as typed; the dialog refuses it on OK.
    QValidator::State validate(QString &Input, int &Pos) const override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    int FMinDecimals;
    double FStored = 0;
};
