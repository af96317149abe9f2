#pragma once
// The value panel of the running construction: a tool window over the construction's
// values (depth or Z, feed, tool type, diameter or width or radius or distance,
// correction, cycle), showing the fields of its panel type. Lengths go through length
// observers (millimetres stored, display unit shown, expressions kept).

#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class TCadActualValues;
class TObserverHost;

class TCadActualValuesForm : public QWidget
{
    Q_OBJECT
public:
    TCadActualValuesForm(TCadActualValues &AValues, QWidget *Parent = nullptr);
    ~TCadActualValuesForm() override;

    TCadActualValues &Values() const { return FValues; }
    // The edit of a field by its label ("Z:", "Vorschub:", ...), or null.
    QLineEdit *Field(const QString &Label) const;
    // Shown or hidden as the values say, with their caption.
    void Follow();

protected:
    void changeEvent(QEvent *Event) override;

private:
    QLabel *AddLabel(const QString &Key);
    // The labels, the correction choices and the title in the language now chosen.
    void Retranslate();

    TCadActualValues &FValues;
    std::vector<std::pair<QLabel *, QString>> FLabels;
    QLabel *FCorrectionLabel = nullptr;
    std::map<QString, QLineEdit *> FFields;
    QButtonGroup *FCorrection = nullptr;
    std::unique_ptr<TObserverHost> FHost;
};
