#pragma once
// The soft-key pictures of the manual-mode form as scripts see them (a TImageList).

#include "Common/Gui/EkImageListLoader.h"

#include <QObject>

class TFormManualImageList : public QObject
{
    Q_OBJECT
public:
    TFormManualImageList(int Width, int Height, QObject *Parent = nullptr)
        : QObject(Parent)
        , FList(Width, Height)
    {
    }
    TEkImageList &List() { return FList; }

private:
    TEkImageList FList;
};
