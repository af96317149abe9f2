#include "MachineConfig/Editor/Gui/OvCfgExplanationPictures.h"

#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

TCfgExplanationPictures::TCfgExplanationPictures(QTabWidget *Pages, TCfgPictureKind Kind, QObject *AOwner)
    : QObject(AOwner)
    , FPages(Pages)
    , FKind(Kind)
{
    connect(FPages, &QTabWidget::currentChanged, this, [this] { UpdatePicture(); });
}

void TCfgExplanationPictures::SetPageImage(int Page, QLabel *Image)
{
    FImages.insert(Page, Image);
    if (Page == FPages->currentIndex())
        UpdatePicture();
}

void TCfgExplanationPictures::WatchFacets(QWidget *Frame)
{
    for (TFrCfgFacet *facet : Frame->findChildren<TFrCfgFacet *>())
        connect(facet, &TFrCfgFacet::FieldEntered, this, &TCfgExplanationPictures::SetActiveFieldIndex);
}

void TCfgExplanationPictures::SetActiveFieldIndex(int Value)
{
    if (Value == FActiveFieldIndex)
        return;
    FActiveFieldIndex = Value;
    UpdatePicture();
}

void TCfgExplanationPictures::UpdatePicture()
{
    const int page = FPages->currentIndex();
    QLabel *image = FImages.value(page);
    if (!image)
        return;
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    const QString folder = !Folder.isEmpty() ? Folder : pathes ? pathes->FullPrgBmpDir() : QString();
    FLoadedFile = FindExplanationPicture(folder, ExplanationPictureName(FKind, page, FActiveFieldIndex));
    ++FLoadCount;
    image->setPixmap(FLoadedFile.isEmpty() ? QPixmap() : QPixmap(FLoadedFile));
}
