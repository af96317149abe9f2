#include "Editor/OvOpenDocs.h"

#include "Common/EkCommon.h"

#include <QFileInfo>

namespace
{

bool OpenDocsSameName(const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return false;
    return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

} // namespace

TOpenDocs::TOpenDocs(std::function<void()> AOnChanged)
    : FOnChanged(std::move(AOnChanged))
{
}

void TOpenDocs::SetCurrentIndex(int I)
{
    EK_ASSERT(I >= 0 && I < Count());
    if (I == FCurrent)
        return;
    FCurrent = I;
    Changed();
}

const std::shared_ptr<TZelvDoc> &TOpenDocs::CurrentDoc() const
{
    return Items(FCurrent).Doc;
}

const QString &TOpenDocs::CurrentFileName() const
{
    return Items(FCurrent).FileName;
}

int TOpenDocs::Add(std::shared_ptr<TZelvDoc> Doc, const QString &FileName)
{
    FEntries.push_back({ std::move(Doc), FileName });
    FCurrent = Count() - 1;
    Changed();
    return FCurrent;
}

void TOpenDocs::SetCurrent(const QString &FileName)
{
    const std::shared_ptr<TZelvDoc> doc = CurrentDoc();
    for (TEntry &e : FEntries)
        if (e.Doc == doc)
            e.FileName = FileName;
    Changed();
}

bool TOpenDocs::CanSaveCurrentAs(const QString &FileName) const
{
    const std::shared_ptr<TZelvDoc> &doc = CurrentDoc();
    for (const TEntry &e : FEntries)
        if (e.Doc != doc && OpenDocsSameName(e.FileName, FileName))
            return false;
    return true;
}

void TOpenDocs::EndUpdate()
{
    if (FUpdateCnt > 0 && --FUpdateCnt == 0 && FPending) {
        FPending = false;
        if (FOnChanged)
            FOnChanged();
    }
}

void TOpenDocs::Changed()
{
    if (FUpdateCnt > 0) {
        FPending = true;
        return;
    }
    if (FOnChanged)
        FOnChanged();
}
