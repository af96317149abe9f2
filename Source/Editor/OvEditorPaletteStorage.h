#pragma once
// The storage of the editor's palette: the XML palette file (default extension "plt");
// the file it is set to becomes the user palette of the path settings.

#include "Common/OvCustomPaletteStorage.h"

#include <functional>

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
};

// Stores the palette file's name without folder as the user palette (no path settings:
// nothing).
void StoreUserPaletteName(const QString &FileName);
