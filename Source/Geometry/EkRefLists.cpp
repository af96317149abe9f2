/*
 * Implements an owning doubly linked list whose nodes carry their own links, plus the name
 * registry that recreates nodes from a stream. Link changes funnel through LinkAfter and Unlink,
 * which keep head, tail, size and each node's parent in step; only Reset clears links by itself.
 * Ownership passes as std::unique_ptr at the public calls, while a linked node is held by raw
 * pointer. Store tags each node with its class name, and Load passes that tag to the registry, so
 * a node class must be registered before a stream naming it is read.
 */
#include "Geometry/EkRefLists.h"

#include "Common/EkCodePage.h"
#include "Common/EkStreamBinary.h"
#include "Common/EkStreamUtils.h"

#include <QIODevice>
#include <QtEndian>

// --- TRefNode ------------------------------------------------------------------------

TRefNode::~TRefNode()
{
    if (FParent)
        FParent->Unlink(this);
}

std::unique_ptr<TRefNode> TRefNode::NewInstance() const
{
    // A derived class has to override this, because Clone builds its copy here and would otherwise
    // produce a plain TRefNode.
    return std::make_unique<TRefNode>();
}

void TRefNode::Load(QIODevice &) { }

void TRefNode::Store(QIODevice &) const { }

void TRefNode::Assign(const TRefNode &) { }

QString TRefNode::ClassName() const
{
    // typeid on the dereferenced object yields the dynamic class, so a derived node gets its own
    // tag without overriding this method.
    return ClassNameOf(typeid(*this));
}

void TRefNode::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IRefNodeVisitor>(Visitor))
        v->VisitRefNode(this);
}

std::unique_ptr<TRefNode> TRefNode::RemoveIt()
{
    return FParent ? FParent->Remove(this) : nullptr;
}

std::unique_ptr<TRefNode> TRefNode::AppendTo(std::unique_ptr<TRefNode> Node, TRefList *L)
{
    // Returning Node keeps it alive for the caller; a by-value parameter that is not handed back
    // would free it on exit.
    if (!L || !Node)
        return Node;
    L->Append(std::move(Node));
    return nullptr;
}

std::unique_ptr<TRefNode> TRefNode::PlaceAfterNode(std::unique_ptr<TRefNode> Node, TRefNode *L)
{
    if (!L || !L->FParent || !Node)
        return Node;
    L->FParent->PlaceAfter(std::move(Node), L);
    return nullptr;
}

std::unique_ptr<TRefNode> TRefNode::PlaceBeforeNode(std::unique_ptr<TRefNode> Node, TRefNode *L)
{
    if (!L || !L->FParent || !Node)
        return Node;
    L->FParent->PlaceBefore(std::move(Node), L);
    return nullptr;
}

std::unique_ptr<TRefNode> TRefNode::Clone() const
{
    auto n = NewInstance();
    n->Assign(*this);
    return n;
}

void TRefNode::DeleteUntil(TRefNode *EndNode)
{
    // FNext is read anew each round because Delete relinks it. In A B C D, calling this on A with
    // D frees B, then C, and stops. An EndNode that does not follow this node is never met, so
    // everything to the tail goes.
    while (FNext && FNext != EndNode)
        FParent->Delete(FNext);
}

// --- Enumerator ------------------------------------------------------------------------

bool TRefListEnumerator::MoveNext()
{
    // A null FCurrent means "before the head", so calling again after the end starts over: A, B,
    // false, A. Unlinking the current node clears its FNext, which ends the walk at the next call.
    FCurrent = FCurrent ? FCurrent->Next() : FRefList->Head();
    return FCurrent != nullptr;
}

// --- TRefList ------------------------------------------------------------------------

TRefList::~TRefList()
{
    // The qualified call names this class's own version; overrides in derived classes no longer
    // apply once their part is destroyed.
    TRefList::Clear();
}

std::unique_ptr<TRefList> TRefList::NewInstance() const
{
    return std::make_unique<TRefList>();
}

void TRefList::Unlink(TRefNode *P)
{
    if (P->FPrev)
        P->FPrev->FNext = P->FNext;
    else
        FHead = P->FNext;
    if (P->FNext)
        P->FNext->FPrev = P->FPrev;
    else
        FTail = P->FPrev;
    // Cleared links mark the node as free: the adding methods assert a null FParent, and the
    // node's destructor then skips a second Unlink.
    P->FNext = P->FPrev = nullptr;
    P->FParent = nullptr;
    --FSize;
}

void TRefList::LinkAfter(TRefNode *P, TRefNode *L)
{
    P->FParent = this;
    P->FPrev = L;
    // Must be read before L->FNext is overwritten below. Linking B after A in A C gives B the next
    // node C, then C points back to B and A forward to B. In an empty list both FTail and FHead
    // become P.
    P->FNext = L ? L->FNext : FHead;
    if (P->FNext)
        P->FNext->FPrev = P;
    else
        FTail = P;
    if (L)
        L->FNext = P;
    else
        FHead = P;
    ++FSize;
}

void TRefList::Append(std::unique_ptr<TRefNode> P)
{
    if (P) {
        EK_ASSERT(!P->FParent);
        // On an empty list FTail is null, which LinkAfter treats as the head position, so the node
        // becomes head and tail at once.
        LinkAfter(P.release(), FTail);
    }
}

void TRefList::Insert(std::unique_ptr<TRefNode> P)
{
    if (P) {
        EK_ASSERT(!P->FParent);
        LinkAfter(P.release(), nullptr);
    }
}

void TRefList::PlaceAfter(std::unique_ptr<TRefNode> P, TRefNode *L)
{
    if (!P || P.get() == L)
        return;
    EK_ASSERT(!P->FParent && (!L || L->FParent == this));
    LinkAfter(P.release(), L);
}

void TRefList::PlaceBefore(std::unique_ptr<TRefNode> P, TRefNode *L)
{
    if (!P || P.get() == L)
        return;
    EK_ASSERT(!P->FParent && (!L || L->FParent == this));
    LinkAfter(P.release(), L ? L->FPrev : nullptr);
}

void TRefList::MoveAfter(TRefNode *P, TRefNode *L)
{
    if (!P || P == L)
        return;
    PlaceAfter(Remove(P), L);
}

void TRefList::MoveBefore(TRefNode *P, TRefNode *L)
{
    if (!P || P == L)
        return;
    // P is taken out first, so PlaceBefore reads L->FPrev from the list without P; this matters
    // when P already stands directly before L.
    PlaceBefore(Remove(P), L);
}

std::unique_ptr<TRefNode> TRefList::Remove(TRefNode *P)
{
    if (!P || !FHead)
        return nullptr;
    EK_ASSERT(P->FParent == this);
    Unlink(P);
    return std::unique_ptr<TRefNode>(P);
}

void TRefList::Delete(TRefNode *P)
{
    // Remove has cleared the parent by the time the node is destroyed, so its destructor does not
    // touch the list again.
    Remove(P).reset();
}

void TRefList::Clear()
{
    while (FTail)
        Delete(FTail);
}

void TRefList::Reset()
{
    for (TRefNode *n = FHead; n;) {
        TRefNode *next = n->FNext;
        n->FNext = n->FPrev = nullptr;
        n->FParent = nullptr;
        n = next;
    }
    FHead = FTail = nullptr;
    FSize = 0;
}

void TRefList::Reverse()
{
    if (!FTail)
        return;
    TRefNode *last = FTail;
    last->Reverse();
    // Take the node before the former tail, reverse it and append it, until the
    // former tail has become the head.
    while (FHead != last) {
        // For A B C the former tail is C: moving B gives A C B, moving A gives C B A, and C is
        // then the head, which ends the loop.
        auto p = Remove(last->FPrev);
        p->Reverse();
        Append(std::move(p));
    }
}

std::unique_ptr<TRefList> TRefList::Split(TRefNode *P)
{
    auto result = NewInstance();
    while (P) {
        // Remove clears P's links, so the successor has to be saved first. The new list's own
        // fields stay at their defaults, since only nodes are moved.
        TRefNode *next = P->FNext;
        result->Append(Remove(P));
        P = next;
    }
    return result;
}

void TRefList::VisitNodes(IVisitor *Visitor, bool Reverse)
{
    if (!Visitor)
        return;
    if (!Reverse) {
        for (TRefNode *n = FHead; n;) {
            TRefNode *next = n->FNext;
            Visitor->Visit(n);
            n = next;
        }
    } else {
        for (TRefNode *n = FTail; n;) {
            Visitor->Visit(n);
            n = n->FPrev;
        }
    }
}

void TRefList::Assign(const TRefList &Source)
{
    // Without this check, Clear would free the very nodes that are about to be cloned.
    if (&Source == this)
        return;
    Clear();
    for (TRefNode *n = Source.FHead; n; n = n->FNext)
        Append(n->Clone());
    AssignFields(Source);
}

void TRefList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IRefListVisitor>(Visitor))
        v->VisitRefList(this);
}

std::unique_ptr<IIterator> TRefList::GetIterator()
{
    return std::make_unique<TRefListIterator>(this);
}

void TRefList::LoadFields(QIODevice &) { }

void TRefList::StoreFields(QIODevice &) const { }

void TRefList::AssignFields(const TRefList &) { }

void TRefList::Load(QIODevice &S)
{
    EK_ASSERT(FSize == 0);
    qint32 count = 0;
    ReadBuffer(S, &count, 4);
    count = qFromLittleEndian(count);
    if (count < 0)
        throw EReadError(StreamReadErrorText());
    // No allocation ahead: every node consumes its bytes, so a count larger than the
    // stream ends with a short read.
    for (qint32 i = 0; i < count; ++i) {
        quint8 len = 0;
        ReadBuffer(S, &len, 1);
        QByteArray name(len, '\0');
        ReadBuffer(S, name.data(), len);
        auto node = TRefClassRegistry::Instance().Create(DecodeWindows1252(name));
        // The node joins the list only after its data was read. If the read throws, this node is
        // freed by its unique_ptr, while those appended earlier stay in the list.
        node->Load(S);
        Append(std::move(node));
    }
    LoadFields(S);
}

void TRefList::Store(QIODevice &S) const
{
    const qint32 count = qToLittleEndian(static_cast<qint32>(FSize));
    WriteBuffer(S, &count, 4);
    for (TRefNode *n = FHead; n; n = n->FNext) {
        // The length prefix is a single byte, so the encoded name is cut to 255 bytes to fit it.
        const QByteArray name = EncodeWindows1252(n->ClassName()).left(255);
        const quint8 len = static_cast<quint8>(name.size());
        WriteBuffer(S, &len, 1);
        WriteBuffer(S, name.constData(), len);
        n->Store(S);
    }
    StoreFields(S);
}

// --- Registry ----------------------------------------------------------------------------

TRefClassRegistry &TRefClassRegistry::Instance()
{
    // Built on first use, so units may register their classes during static initialisation in
    // whatever order they start.
    static TRefClassRegistry registry;
    return registry;
}

void TRefClassRegistry::Register(const QString &ClassName, TFactory Factory)
{
    // Keys are upper-cased here and in each lookup, so names match regardless of case. Registering
    // a name again replaces its earlier factory.
    FClasses[ClassName.toUpper()] = std::move(Factory);
}

bool TRefClassRegistry::IsRegistered(const QString &ClassName) const
{
    return FClasses.count(ClassName.toUpper()) > 0;
}

std::unique_ptr<TRefNode> TRefClassRegistry::Create(const QString &ClassName) const
{
    const auto it = FClasses.find(ClassName.toUpper());
    if (it == FClasses.end())
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(ClassName));
    return it->second();
}
