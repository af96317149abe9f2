#pragma once
// The document module: created by the module loader after the document file dialogs and
// before the clients of documents, it installs the document factory and the edge factory
// in the module handler, and takes them away again when it goes.

#include "ZelvDoc/OvZelvDocTypes.h"

#include <QObject>

// Makes the documents every client works with.
class TZelvDocFactory : public virtual IZelvDocFactory
{
public:
    // The editable and the placed document are both editable documents.
    std::shared_ptr<IEditableZelvDoc> CreateEditableZelvDoc() override;
    std::shared_ptr<ISimpleZelvDoc> CreateSimpleZelvDoc() override;
    std::shared_ptr<IZelvDoc> CreateZelvDoc() override;
};

class TdmZelvDoc : public QObject
{
public:
    // Installs a new document factory and a new edge factory.
    explicit TdmZelvDoc(QObject *AOwner = nullptr);
    // Takes both factories from the module handler, the document factory first.
    ~TdmZelvDoc() override;

    TZelvDocFactory *ZelvDocFactory() const { return FZelvDocFactory.get(); }
    IEdgeFactory *EdgeFactory() const { return FEdgeFactory.get(); }
    // Each stores the new object, hands it to the module handler, and only then frees
    // the previous one; the same object again does nothing.
    void SetZelvDocFactory(std::unique_ptr<TZelvDocFactory> Value);
    void SetEdgeFactory(std::unique_ptr<IEdgeFactory> Value);

private:
    std::unique_ptr<TZelvDocFactory> FZelvDocFactory;
    std::unique_ptr<IEdgeFactory> FEdgeFactory;
};
