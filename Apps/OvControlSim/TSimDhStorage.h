#pragma once
// The data handler's two program storages as folders below the root's "DH": "n" (the
// control's NC memory) and "m" (the operator software's file system). Names are
// data-handler names ("\MPF.DIR\OVPRGA.MPF"): parts of letters, digits, "_" and ".",
// separated by "\", no part of dots only; they are kept upper-case. Anything else names
// no file, so no name reaches outside its storage.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class TSimDhStorage
{
public:
    explicit TSimDhStorage(QString dhFolder);

    // 'n' or 'm' (either case, an optional leading "-"); nothing for another text.
    static std::optional<QChar> StorageOf(const QString &text);
    // The checked, upper-cased name with its leading "\"; nothing for a bad name.
    static std::optional<QString> CheckedName(const QString &dhName);
    // "/_N_MPF_DIR/_N_OVPRGA_MPF" -> "\MPF.DIR\OVPRGA.MPF" (the last "_" of each part is
    // its dot); a data-handler name is checked and returned as it is.
    static std::optional<QString> DhNameOf(const QString &ncOrDhName);

    // The file or folder of a checked name in a storage.
    std::optional<QString> PathOf(QChar storage, const QString &dhName) const;
    QString StoragePath(QChar storage) const;

    bool Exists(QChar storage, const QString &dhName) const;
    // Every file of the storage by its data-handler name, sorted; files whose names are
    // no data-handler names are left out.
    QStringList List(QChar storage) const;
    // Reads a file; nothing when the name is bad or the file unreadable.
    std::optional<QByteArray> Read(QChar storage, const QString &dhName) const;
    // Writes a file beside and renames it over the old one; false on a bad name or error.
    bool Write(QChar storage, const QString &dhName, const QByteArray &content) const;
    bool Remove(QChar storage, const QString &dhName) const;

private:
    QString FFolder;
};
