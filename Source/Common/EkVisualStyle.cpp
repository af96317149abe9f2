/*
 * Holds the shared colours and style of the user interface and passes drawing requests to a list
 * of handlers. The free functions AdjustVisualStyle and AdjustVisualStyleDark go through the
 * shared list, which asks its handlers in turn until one reports the request as handled. A handler
 * that does not override the gradient methods gets its colours from the shared set. An application
 * style sheet switches the handlers off.
 */
#include "Common/EkVisualStyle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

// An equal value returns early, so Changed runs only when the field really gets a new colour.
void TVisualStyleSet::Set(TColor &Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TVisualStyleSet::SetVisualStyle(TEkVisualStyle Value)
{
    if (FVisualStyle == Value)
        return;
    FVisualStyle = Value;
    Changed();
}

void TVisualStyleSet::GetDarkGradientColors(bool Invers, TColor &Start, TColor &Stop) const
{
    Start = Invers ? FDarkColorTo : FDarkColor;
    Stop = Invers ? FDarkColor : FDarkColorTo;
}

void TVisualStyleSet::GetLightGradientColors(bool Invers, TColor &Start, TColor &Stop) const
{
    Start = Invers ? FLightColorTo : FLightColor;
    Stop = Invers ? FLightColor : FLightColorTo;
}

TVisualStyleSet &VisualStyleSet()
{
    static TVisualStyleSet set;
    return set;
}

namespace
{

// Returns the pointer by reference so that the setter can assign it. It is null until then, and
// nothing here deletes the list.
INotifierList *&Notifier()
{
    static INotifierList *notifier = nullptr;
    return notifier;
}

} // namespace

INotifierList *VisualStyleNotifier()
{
    return Notifier();
}

void SetVisualStyleNotifier(INotifierList *Value)
{
    Notifier() = Value;
}

// The empty defaults leave the handled flag as it was, so the list goes on to the next handler.
void TVisualStyleHandler::AdjustVisualStyle(QObject *, bool, bool &, bool) { }

void TVisualStyleHandler::DrawTab(QObject *, QPainter *, const QRect &, int, bool, bool &) { }

void TVisualStyleHandler::PaintTabBackground(
    QObject *, QPainter *, int, const QRect &, bool &, bool)
{
}

void TVisualStyleHandler::GetDarkGradientColors(bool Invers, TColor &Start, TColor &Stop)
{
    VisualStyleSet().GetDarkGradientColors(Invers, Start, Stop);
}

void TVisualStyleHandler::GetLightGradientColors(bool Invers, TColor &Start, TColor &Stop)
{
    VisualStyleSet().GetLightGradientColors(Invers, Start, Stop);
}

// Takes ownership. The returned reference points to the handler itself, not to the list entry, so
// later additions do not invalidate it.
TVisualStyleHandler &TVisualStyleHandlerList::Add(std::unique_ptr<TVisualStyleHandler> Handler)
{
    EK_ASSERT(Handler != nullptr);
    FItems.push_back(std::move(Handler));
    return *FItems.back();
}

bool TVisualStyleHandlerList::CustomStyleActive()
{
    // QApplication publishes its style sheet as a property; the base library knows no
    // widgets, so it asks by name.
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object the answer is false.
    return app && !app->property("styleSheet").toString().isEmpty();
}

bool TVisualStyleHandlerList::AdjustVisualStyle(QObject *Target, bool Invers, bool Dark) const
{
    bool handled = false;
    if (CustomStyleActive())
        return handled;
    // The newest handler goes first: with A added before B, B is asked first, and A only if B
    // leaves handled false.
    for (auto it = FItems.rbegin(); it != FItems.rend() && !handled; ++it)
        (*it)->AdjustVisualStyle(Target, Invers, handled, Dark);
    return handled;
}

bool TVisualStyleHandlerList::DrawTab(
    QObject *Sender, QPainter *TabCanvas, const QRect &R, int Index, bool Selected) const
{
    bool handled = false;
    if (CustomStyleActive())
        return handled;
    for (auto it = FItems.rbegin(); it != FItems.rend() && !handled; ++it)
        (*it)->DrawTab(Sender, TabCanvas, R, Index, Selected, handled);
    return handled;
}

// Under an application style sheet Handled keeps the caller's value. Otherwise it is reset first,
// since a true passed in would end the loop before any handler ran.
void TVisualStyleHandlerList::PaintTabBackground(QObject *Sender, QPainter *ACanvas, int ATabIndex,
    const QRect &ARect, bool &Handled, bool Invers) const
{
    if (CustomStyleActive())
        return;
    Handled = false;
    for (auto it = FItems.rbegin(); it != FItems.rend() && !Handled; ++it)
        (*it)->PaintTabBackground(Sender, ACanvas, ATabIndex, ARect, Handled, Invers);
}

TVisualStyleHandlerList &VisualStyleHandlers()
{
    static TVisualStyleHandlerList list;
    return list;
}

void AdjustVisualStyle(QObject *Target, bool Invers)
{
    VisualStyleHandlers().AdjustVisualStyle(Target, Invers, false);
}

void AdjustVisualStyleDark(QObject *Target, bool Invers)
{
    VisualStyleHandlers().AdjustVisualStyle(Target, Invers, true);
}
