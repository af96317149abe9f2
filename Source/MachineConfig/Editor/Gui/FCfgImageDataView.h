#pragma once
// The picture dialog ("Visualisierung") of objects with pictures: a picture list edited
// row by row, or a single picture, above a drawing of the object. OK keeps the changes;
// Cancel brings the pictures back as they were when the dialog opened (the fields write
// through while the dialog is open).

#include <QDialog>
#include <functional>
#include <vector>

class IInterface;
class QLabel;
class TFrCfgDrawing;
class TFrEditBaseFrame;

class TFormCfgImageDataView : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCfgImageDataView(QWidget *AOwner = nullptr);
    ~TFormCfgImageDataView() override;

    IInterface *Data() const { return FData; }
    void SetData(IInterface *Value);
    TFrEditBaseFrame *EditFrame() const { return FEditFrame; }

    // Shows the dialog for DataIntf (which must be given): true on OK.
    bool EditData(IInterface *DataIntf);
    // The modal run; replaceable for tests.
    std::function<int()> Execute;

private:
    struct TPicture
    {
        QString FileName;
        double OffsetX = 0, OffsetY = 0, Rotation = 0;
    };
    void TakePictures();
    void RestorePictures();

    IInterface *FData = nullptr;
    TFrEditBaseFrame *FEditFrame = nullptr;
    QWidget *FPnlImageData = nullptr;
    TFrCfgDrawing *FDrawing = nullptr;
    std::vector<TPicture> FPictures;
};

// Installs the dialog as the program's picture dialog (and takes it away again).
void InstallImageDataView(bool Install);
