#pragma once
// Button pictures: an image list of fixed picture size, and the loader that fills it
// from picture files and remembers their names, so the pictures can be loaded again
// into another list.

#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

// Pictures of one size; each picture keeps its transparent parts (alpha).
class TEkImageList
{
public:
    TEkImageList(int Width = 16, int Height = 16)
        : FWidth(Width)
        , FHeight(Height)
    {
    }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size empties the list.
    void SetSize(int Width, int Height);
    int Count() const { return int(FImages.size()); }
    const QImage &Image(int Index) const { return FImages.at(size_t(Index)); }
    int Add(const QImage &Image);
    void Replace(int Index, const QImage &Image);
    void Clear() { FImages.clear(); }

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
};

class TImageListLoader : public QObject
{
    Q_OBJECT
public:
    explicit TImageListLoader(QObject *parent = nullptr);
    ~TImageListLoader() override;

    // The picture's index, or -1 for an empty name or a picture that cannot be read.
    int AddImage(const QString &AFileName);
    // Like AddImage, but replaces the picture and the name at AIndex.
    int ChangeImage(int AIndex, const QString &AFileName);
    void Clear();

    TEkImageList *ImageList() const { return FImageList; }
    // Stores the list (not owned) and loads the pictures of every remembered name into
    // it, stopping at the first that cannot be read.
    void SetImageList(TEkImageList *Value);
    QString DefaultPath() const { return FDefaultPath; }
    void SetDefaultPath(const QString &Value) { FDefaultPath = Value; }
    bool ForceDefaultPath() const { return FForceDefaultPath; }
    void SetForceDefaultPath(bool Value) { FForceDefaultPath = Value; }
    // The loaded file names, in image-list order (duplicates allowed).
    const QStringList &NameList() const { return FNameList; }

    // Inside a bracket the pictures go into a working copy, copied back at the end.
    void BeginUpdate();
    // Raises "improper paired "begin-/endupdate"" without an open bracket.
    void EndUpdate();

    // The file name as the loader uses it: trimmed, with DefaultPath put in front (of
    // the bare name when ForceDefaultPath is set, else of a name without a folder or
    // with a relative one).
    QString NormalizeName(const QString &AFileName) const;
    // The picture drawn centred on the list's size, the rest filled with its transparent
    // colour (that of its bottom-left pixel), which is made transparent; a null image
    // for an empty name, a missing or unreadable file.
    static QImage LoadPicture(const QString &AFileName, int Width, int Height);

private:
    TEkImageList *WorkList() const;
    int Load(int AIndex, const QString &AFileName);

    TEkImageList *FImageList = nullptr;
    std::unique_ptr<TEkImageList> FTmpImg;
    QString FDefaultPath;
    bool FForceDefaultPath = false;
    int FUpdateCount = 0;
    QStringList FNameList;
};
