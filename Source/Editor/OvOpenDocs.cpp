#include "Editor/OvOpenDocs.h"

#include "Common/EkCommon.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QFileInfo>

namespace
{

// File names on this system differ by case: two names are the same file when their
// absolute paths are equal.
bool OpenDocsSameName(const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return false;
    return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

const std::shared_ptr<TZelvDoc> OpenDocsNoDoc;
const QString OpenDocsNoName;

} // namespace

TOpenDocs::TOpenDocs(std::function<void()> AOnChanged, TDocFactory AFactory)
    : FOnChanged(std::move(AOnChanged))
    , FFactory(std::move(AFactory))
{
    if (!FFactory)
        FFactory = [] { return TZelvDoc::CreateInterfaced(); };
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
    return FCurrent >= 0 && FCurrent < Count() ? Items(FCurrent).Doc : OpenDocsNoDoc;
}

const QString &TOpenDocs::CurrentFileName() const
{
    return FCurrent >= 0 && FCurrent < Count() ? Items(FCurrent).FileName : OpenDocsNoName;
}

QByteArray *TOpenDocs::CurrentStorage()
{
    return FCurrent >= 0 && FCurrent < Count() ? &FEntries[std::size_t(FCurrent)].ViewState
                                               : nullptr;
}

std::shared_ptr<TZelvDoc> TOpenDocs::AddDoc()
{
    std::shared_ptr<TZelvDoc> doc = FFactory();
    Add(doc, QString());
    return doc;
}

int TOpenDocs::Add(std::shared_ptr<TZelvDoc> Doc, const QString &FileName)
{
    FEntries.push_back({ std::move(Doc), FileName, QByteArray() });
    FCurrent = Count() - 1;
    Changed();
    return FCurrent;
}

void TOpenDocs::SetCurrent(const QString &FileName)
{
    if (FCurrent < 0 || FCurrent >= Count())
        return;
    TEntry &current = FEntries[std::size_t(FCurrent)];
    if (!FileName.isEmpty())
        for (int j = 0; j < Count(); ++j)
            if (j != FCurrent && OpenDocsSameName(Items(j).FileName, FileName)) {
                current.Doc = Items(j).Doc;
                break;
            }
    const std::shared_ptr<TZelvDoc> doc = current.Doc;
    for (TEntry &e : FEntries)
        if (e.Doc == doc)
            e.FileName = FileName;
    Changed();
}

int TOpenDocs::IndexOf(const QString &FileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (OpenDocsSameName(Items(i).FileName, FileName))
            return i;
    return -1;
}

bool TOpenDocs::CanSaveCurrentAs(const QString &FileName) const
{
    const std::shared_ptr<TZelvDoc> &doc = CurrentDoc();
    for (const TEntry &e : FEntries)
        if (e.Doc != doc && OpenDocsSameName(e.FileName, FileName))
            return false;
    return true;
}

bool TOpenDocs::HasOtherInstance(int I) const
{
    const std::shared_ptr<TZelvDoc> &doc = Items(I).Doc;
    for (int j = 0; j < Count(); ++j)
        if (j != I && Items(j).Doc == doc)
            return true;
    return false;
}

void TOpenDocs::Delete(int I)
{
    EK_ASSERT(I >= 0 && I < Count());
    if (FCurrent >= I)
        FCurrent = std::max(FCurrent - 1, 0);
    FEntries.erase(FEntries.begin() + I);
    if (FEntries.empty())
        FCurrent = -1;
    Changed();
}

void TOpenDocs::DeleteAll()
{
    FEntries.clear();
    FCurrent = -1;
    Changed();
}

bool TOpenDocs::TryClearOpenDocs() const
{
    for (const TEntry &e : FEntries)
        if (e.Doc && e.Doc->IsModified())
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
