#include "Common/Gui/EkImageListLoader.h"

#include "Common/EkCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

void TEkImageList::SetSize(int Width, int Height)
{
    FWidth = Width;
    FHeight = Height;
    FImages.clear();
}

int TEkImageList::Add(const QImage &Image)
{
    FImages.push_back(Image);
    return Count() - 1;
}

void TEkImageList::Replace(int Index, const QImage &Image)
{
    EK_ASSERT(Index >= 0 && Index < Count());
    FImages[size_t(Index)] = Image;
}

TImageListLoader::TImageListLoader(QObject *parent)
    : QObject(parent)
{
}

TImageListLoader::~TImageListLoader() = default;

QString TImageListLoader::NormalizeName(const QString &AFileName) const
{
    // File names keep their case: this file system tells names apart by case.
    QString name = AFileName.trimmed();
    if (name.isEmpty() || FDefaultPath.isEmpty())
        return name;
    const QString path = QDir::fromNativeSeparators(FDefaultPath);
    if (FForceDefaultPath)
        return QDir(path).filePath(QFileInfo(name).fileName());
    if (QDir::isRelativePath(name))
        return QDir(path).filePath(name);
    return name;
}

QImage TImageListLoader::LoadPicture(const QString &AFileName, int Width, int Height)
{
    if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile())
        return QImage();
    QImageReader reader(AFileName);
    const QImage picture = reader.read();
    if (picture.isNull())
        return QImage(); // unreadable: no picture, as for a read error
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    QImage result(Width, Height, QImage::Format_ARGB32);
    result.fill(transparent);
    {
        QPainter painter(&result);
        // Offsets rounded towards zero.
        painter.drawImage((Width - picture.width()) / 2, (Height - picture.height()) / 2, picture);
    }
    for (int y = 0; y < Height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < Width; ++x)
            if ((line[x] | 0xFF000000u) == (transparent | 0xFF000000u))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

TEkImageList *TImageListLoader::WorkList() const
{
    return FTmpImg ? FTmpImg.get() : FImageList;
}

int TImageListLoader::Load(int AIndex, const QString &AFileName)
{
    const QString name = NormalizeName(AFileName);
    TEkImageList *list = WorkList();
    if (name.isEmpty() || !list)
        return -1;
    const QImage picture = LoadPicture(name, list->Width(), list->Height());
    if (picture.isNull())
        return -1;
    if (AIndex < 0) {
        const int index = list->Add(picture);
        FNameList << name;
        EK_ASSERT(index == FNameList.size() - 1);
        return index;
    }
    list->Replace(AIndex, picture);
    EK_ASSERT(AIndex < FNameList.size());
    FNameList[AIndex] = name;
    return AIndex;
}

int TImageListLoader::AddImage(const QString &AFileName)
{
    return Load(-1, AFileName);
}

int TImageListLoader::ChangeImage(int AIndex, const QString &AFileName)
{
    EK_ASSERT(AIndex >= 0);
    return Load(AIndex, AFileName);
}

void TImageListLoader::Clear()
{
    FNameList.clear();
    if (TEkImageList *list = WorkList())
        list->Clear();
}

void TImageListLoader::SetImageList(TEkImageList *Value)
{
    FImageList = Value;
    if (!Value)
        return;
    const QStringList names = FNameList;
    BeginUpdate();
    FNameList.clear();
    WorkList()->Clear();
    for (const QString &name : names)
        if (AddImage(name) < 0)
            break;
    EndUpdate();
}

void TImageListLoader::BeginUpdate()
{
    if (FUpdateCount++ == 0 && FImageList)
        FTmpImg = std::make_unique<TEkImageList>(*FImageList);
}

void TImageListLoader::EndUpdate()
{
    if (FUpdateCount <= 0)
        throw Exception(QStringLiteral("improper paired \"begin-/endupdate\""));
    if (--FUpdateCount == 0 && FTmpImg) {
        if (FImageList)
            *FImageList = *FTmpImg;
        FTmpImg.reset();
    }
}
