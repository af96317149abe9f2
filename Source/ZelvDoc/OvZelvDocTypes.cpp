#include "ZelvDoc/OvZelvDocTypes.h"

// ----- TZelvDocModuleHandler --------------------------------------------------------------------

TZelvDocModuleHandler::TZelvDocModuleHandler()
    : TInterfaceNotifier(nullptr, QStringLiteral("TZelvDocModuleHandler"))
{
}

void TZelvDocModuleHandler::AnnounceZelvDocFactory(IInterface *Client, IZelvDocFactory *Factory)
{
    if (auto *listener = Supports<IZelvDocFactoryListener>(Client))
        listener->ZelvDocFactoryChanged(Factory);
}

void TZelvDocModuleHandler::AnnounceEdgeFactory(IInterface *Client, IEdgeFactory *Factory)
{
    if (auto *listener = Supports<IEdgeFactoryListener>(Client))
        listener->EdgeFactoryChanged(Factory);
}

void TZelvDocModuleHandler::SetZelvDocFactory(IZelvDocFactory *Value)
{
    if (Value == FZelvDocFactory)
        return;
    FZelvDocFactory = Value;
    IterateClients([Value](IInterface *Client) { AnnounceZelvDocFactory(Client, Value); });
}

void TZelvDocModuleHandler::SetEdgeFactory(IEdgeFactory *Value)
{
    if (Value == FEdgeFactory)
        return;
    FEdgeFactory = Value;
    IterateClients([Value](IInterface *Client) { AnnounceEdgeFactory(Client, Value); });
}

int TZelvDocModuleHandler::AddClient(IInterface *Value)
{
    const int result = TInterfaceNotifier::AddClient(Value);
    AnnounceZelvDocFactory(Value, FZelvDocFactory);
    AnnounceEdgeFactory(Value, FEdgeFactory);
    return result;
}

int TZelvDocModuleHandler::RemoveClient(IInterface *Value)
{
    const int result = TInterfaceNotifier::RemoveClient(Value);
    AnnounceZelvDocFactory(Value, nullptr);
    AnnounceEdgeFactory(Value, nullptr);
    return result;
}

TZelvDocModuleHandler &ZelvDocModule()
{
    static TZelvDocModuleHandler handler;
    return handler;
}

// ----- Routines ---------------------------------------------------------------------------------

std::shared_ptr<IEditableZelvDoc> CreateEditableZelvDoc()
{
    IZelvDocFactory *factory = ZelvDocModule().ZelvDocFactory();
    EK_ASSERT(factory != nullptr);
    return factory->CreateEditableZelvDoc();
}

std::shared_ptr<ISimpleZelvDoc> CreateSimpleZelvDoc()
{
    IZelvDocFactory *factory = ZelvDocModule().ZelvDocFactory();
    EK_ASSERT(factory != nullptr);
    return factory->CreateSimpleZelvDoc();
}

namespace
{

Extended AlignAxis(Extended Value, int Code, Extended Offset, Extended Size)
{
    switch (Code) {
    case 0:
        return Value + Offset;
    case 1:
        return Value - (Offset + Size) * 0.5L;
    case 2:
        return Value - (Offset + Size);
    default:
        return Value;
    }
}

} // namespace

TVektor AlignPlacement(const TVektor &Position, int CodeX, int CodeY, Extended OX, Extended OY,
    Extended DX, Extended DY)
{
    TVektor result = Position;
    result.x = AlignAxis(Position.x, CodeX, OX, DX);
    result.y = AlignAxis(Position.y, CodeY, OY, DY);
    return result;
}
