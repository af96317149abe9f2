#pragma once
// The file-open dialog of the document dialogs: beside the file list a preview area that
// the owner paints (OnOwnerDraw), a label the owner fills when the selection changes,
// and a button (or a double click on the preview) that opens a large preview window.

#include <QFileDialog>
#include <functional>
#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QPainter;
class QToolButton;

class TOwnerDrawOpenDialog : public QFileDialog
{
    Q_OBJECT
public:
    // Sender is the paint box being painted: the small one or the preview window's.
    using TOwnerDrawEvent = std::function<void(QWidget *Sender, QPainter &Canvas)>;
    // The selection changed to FileName; the owner fills PictureLabel here.
    using TSelectionChangeEvent = std::function<void(const QString &FileName)>;

    explicit TOwnerDrawOpenDialog(QWidget *parent = nullptr);
    ~TOwnerDrawOpenDialog() override;

    int PreviewWidth() const { return FPreviewWidth; }
    void SetPreviewWidth(int Value) { FPreviewWidth = Value; }
    int PreviewHeight() const { return FPreviewHeight; }
    void SetPreviewHeight(int Value) { FPreviewHeight = Value; }
    void SetOnOwnerDraw(TOwnerDrawEvent Value) { FOnOwnerDraw = std::move(Value); }
    void SetOnSelectionChange(TSelectionChangeEvent Value)
    {
        FOnSelectionChange = std::move(Value);
    }

    bool ValidPicture() const { return FValidPicture; }
    QWidget *PaintBox() const { return FPaintBox; }
    QLabel *PictureLabel() const { return FPictureLabel; }
    QToolButton *PreviewButton() const { return FPreviewButton; }
    QString SelectedFile() const { return FSelected; }

    // The selection moved to FileName: a picture is valid when the file exists; the
    // owner is told, the preview button follows, and the preview is repainted.
    void SelectionChanged(const QString &FileName);

    // The large preview window ("PreviewForm") for the selected file; Escape closes it.
    std::unique_ptr<QDialog> CreatePreviewForm();
    // Shows the preview window modally.
    void ShowPreview();

    void done(int Result) override;

private:
    void OwnerDraw(QWidget *Sender, QPainter &Canvas);

    TOwnerDrawEvent FOnOwnerDraw;
    TSelectionChangeEvent FOnSelectionChange;
    bool FValidPicture = false;
    QString FSelected;
    QFrame *FPicturePanel;
    QLabel *FPictureLabel;
    QToolButton *FPreviewButton;
    QFrame *FPaintPanel;
    QWidget *FPaintBox;
    int FPreviewWidth = 0;
    int FPreviewHeight = 0;
};
