#pragma once
// The storage of the editor's palette: the XML palette file (default extension "plt");
// the file it is set to becomes the user palette of the path settings.

#include "Common/OvCustomPaletteStorage.h"

#include <functional>

// The buttons the editor's palette holds in all its pages, in either file form (".plt",
// the old ".pal"): every button is a window of its own made when the palette is shown,
// with its picture and the item or file it stands for, and real palettes hold some dozens
// to a few hundred. A file of more is refused before a button is made.
inline constexpr int cMaxEditorPaletteButtons = 4096;

class TEditorPaletteStorage : public TCustomPaletteStorage
{
    Q_OBJECT
public:
    explicit TEditorPaletteStorage(QObject *AOwner = nullptr);

    QString DefaultStorageExtension() const override { return QStringLiteral("plt"); }
    // Except while working on a temporary copy, the name without folder is stored as the
    // user palette.
    void SetFileName(const QString &Value) override;

    // Stores the user palette name; the palette frame brackets it, so that the settings'
    // notice does not load the palette again while it is being loaded or saved.
    std::function<void(const QString &FileName)> StoreUserPalette;

protected:
    // Its pages (children of "pages") and their buttons (children of a page).
    TXmlCountBounds ReadBounds() const override;
};

// Stores the palette file's name without folder as the user palette (no path settings:
// nothing).
void StoreUserPaletteName(const QString &FileName);
