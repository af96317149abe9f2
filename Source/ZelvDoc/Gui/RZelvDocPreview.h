#pragma once
// The preview of a workpiece file: the flat document view and a line with the
// workpiece's dimensions ("720.0 x 560.0 x 19.0"). A file that cannot be read leaves
// the view empty with the reason written across it, and the line blank; the preview
// never lets an error escape, because it reads whatever file the user merely selects.
//
// The button "Vorschau" opens the enlarged preview: a window of PreviewSize (the
// dialogs give it the screen's size) in which the document can be zoomed; Escape
// closes it. A document that refers to a file outside its folder asks the question of
// the item model once per file for the life of the preview, not on every selection.
//
// Usage: preview->ShowFile(path) on every selection change; ShowFile(QString()) clears.

#include "ZelvDoc/OvZelvDocTypes.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QDialog;
class QLabel;
class QToolButton;
class TFrSimpleGraphic;
class TPreviewMessage;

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
    QToolButton *PreviewButton() const { return FPreviewButton; }

    // The size of the enlarged preview; an empty size leaves the window its own.
    QSize PreviewSize() const { return FPreviewSize; }
    void SetPreviewSize(const QSize &Value) { FPreviewSize = Value; }
    // The enlarged preview window ("PreviewForm") of a valid preview, null otherwise.
    // It shows the preview document while it lives; the small view shows it again
    // afterwards.
    std::unique_ptr<QDialog> CreatePreviewForm();
    // Shows the enlarged preview modally.
    void ShowPreview();

private:

    std::shared_ptr<ISimpleZelvDoc> FPreview;
    TFrSimpleGraphic *FView = nullptr;
    QLabel *FLabel = nullptr;
    TPreviewMessage *FMessage = nullptr;
    QToolButton *FPreviewButton = nullptr;
    QSize FPreviewSize;
    bool FPreviewValid = false;
    QString FErrorText;
    QString FShownFile;
    // The answers about files outside their folder, by full name.
    QHash<QString, bool> FOutsideAnswers;
};
