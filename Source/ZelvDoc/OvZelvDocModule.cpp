#include "ZelvDoc/OvZelvDocModule.h"

#include "ZelvDoc/OvJoblistEdgeImpl.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocImpl.h"

std::shared_ptr<IEditableZelvDoc> TZelvDocFactory::CreateEditableZelvDoc()
{
    return TZelvDoc::CreateInterfaced();
}

std::shared_ptr<ISimpleZelvDoc> TZelvDocFactory::CreateSimpleZelvDoc()
{
    return TSimpleZelvDoc::CreateInterfaced();
}

std::shared_ptr<IZelvDoc> TZelvDocFactory::CreateZelvDoc()
{
    return TZelvDoc::CreateInterfaced();
}

TdmZelvDoc::TdmZelvDoc(QObject *AOwner)
    : QObject(AOwner)
{
    SetZelvDocFactory(std::make_unique<TZelvDocFactory>());
    SetEdgeFactory(std::make_unique<TEdgeFactory>());
}

TdmZelvDoc::~TdmZelvDoc()
{
    SetZelvDocFactory(nullptr);
    SetEdgeFactory(nullptr);
}

void TdmZelvDoc::SetZelvDocFactory(std::unique_ptr<TZelvDocFactory> Value)
{
    if (Value == FZelvDocFactory)
        return;
    std::unique_ptr<TZelvDocFactory> old = std::move(FZelvDocFactory);
    FZelvDocFactory = std::move(Value);
    ZelvDocModule().SetZelvDocFactory(FZelvDocFactory.get());
}

void TdmZelvDoc::SetEdgeFactory(std::unique_ptr<IEdgeFactory> Value)
{
    if (Value == FEdgeFactory)
        return;
    std::unique_ptr<IEdgeFactory> old = std::move(FEdgeFactory);
    FEdgeFactory = std::move(Value);
    ZelvDocModule().SetEdgeFactory(FEdgeFactory.get());
}
