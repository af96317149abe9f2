#pragma once
// The explanation picture of a paged per-class frame: it follows the active page and the
// field index of the edit that last had the focus, and is loaded once per change of
// either. Only pages with a picture control show one; the others keep what they showed.

#include "MachineConfig/Editor/OvCfgEditTexts.h"

#include <QMap>
#include <QObject>

class QLabel;
class QTabWidget;

class TCfgExplanationPictures : public QObject
{
    Q_OBJECT

public:
    TCfgExplanationPictures(QTabWidget *Pages, TCfgPictureKind Kind, QObject *AOwner);

    // The picture control of a page.
    void SetPageImage(int Page, QLabel *Image);
    // Every facet frame below Frame reports its focused field.
    void WatchFacets(QWidget *Frame);
    void SetActiveFieldIndex(int Value);
    int ActiveFieldIndex() const { return FActiveFieldIndex; }
    // The file the picture was last loaded from (empty: none found or no name).
    QString LoadedFile() const { return FLoadedFile; }
    int LoadCount() const { return FLoadCount; }

    // The folder the pictures are looked up in; empty for the program picture folder.
    QString Folder;

private:
    void UpdatePicture();

    QTabWidget *FPages;
    TCfgPictureKind FKind;
    QMap<int, QLabel *> FImages;
    int FActiveFieldIndex = -1;
    QString FLoadedFile;
    int FLoadCount = 0;
};
