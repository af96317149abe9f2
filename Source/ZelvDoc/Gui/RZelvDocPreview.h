#pragma once
// The preview of a workpiece file: the flat document view and a line with the
// workpiece's dimensions ("720.0 x 560.0 x 19.0"). A file that cannot be read leaves
// the view empty and shows why in place of the dimensions; the preview never lets an
// error escape, because it reads whatever file the user merely selects.
//
// Usage: preview->ShowFile(path) on every selection change; ShowFile(QString()) clears.

#include "ZelvDoc/OvZelvDocTypes.h"

#include <QWidget>
#include <memory>

class QLabel;
class TFrSimpleGraphic;

class TZelvDocPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TZelvDocPreview(QWidget *parent = nullptr);
    ~TZelvDocPreview() override;

    // Loads the file into the preview document when it exists and a single-file
    // importer reads it; answers whether the preview holds it.
    bool ShowFile(const QString &AFileName);
    bool PreviewValid() const { return FPreviewValid; }
    // The dimensions of a valid preview, empty otherwise.
    QString PictureLabel() const;
    // Why the last file could not be shown (empty when it was, or nothing was asked).
    const QString &ErrorText() const { return FErrorText; }
    // The preview document, made on first use and kept.
    const std::shared_ptr<ISimpleZelvDoc> &Document();
    TFrSimpleGraphic *View() const { return FView; }

private:
    std::shared_ptr<ISimpleZelvDoc> FPreview;
    TFrSimpleGraphic *FView = nullptr;
    QLabel *FLabel = nullptr;
    bool FPreviewValid = false;
    QString FErrorText;
};
