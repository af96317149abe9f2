#pragma once
// The visual style of the user interface: one of four styles and the five colours of
// the selected colour style, held in one observable object (VisualStyleSet). The
// configuration page of visual styles fills it; frames and forms restyle themselves
// when they are told through INotifyVisualStyle.

#include "Common/EkClasses.h"
#include "Common/EkColors.h"
#include "Common/EkNotifyBaseTypes.h"

#include <QColor>
#include <QRect>
#include <memory>
#include <vector>

class QObject;
class QPainter;

enum TEkVisualStyle { ekClassic = 0, ekWinXP = 1, ekGradientSystem = 2, ekGradientCustom = 3 };
constexpr int EkVisualStyleCount = 4;

// Told after the visual style or its colours changed.
class INotifyVisualStyle : public virtual IInterface
{
public:
    virtual void VisualStyleChanged() = 0;
};

class TVisualStyleSet : public TSubject
{
public:
    TColor DarkColor() const { return FDarkColor; }
    TColor DarkColorTo() const { return FDarkColorTo; }
    TColor HotColor() const { return FHotColor; }
    TColor LightColor() const { return FLightColor; }
    TColor LightColorTo() const { return FLightColorTo; }
    TEkVisualStyle VisualStyle() const { return FVisualStyle; }
    // Each setter that changes its value calls Changed.
    void SetDarkColor(TColor Value) { Set(FDarkColor, Value); }
    void SetDarkColorTo(TColor Value) { Set(FDarkColorTo, Value); }
    void SetHotColor(TColor Value) { Set(FHotColor, Value); }
    void SetLightColor(TColor Value) { Set(FLightColor, Value); }
    void SetLightColorTo(TColor Value) { Set(FLightColorTo, Value); }
    void SetVisualStyle(TEkVisualStyle Value);

    // The dark pair (DarkColor, DarkColorTo) and the light pair, swapped with Invers.
    void GetDarkGradientColors(bool Invers, TColor &Start, TColor &Stop) const;
    void GetLightGradientColors(bool Invers, TColor &Start, TColor &Stop) const;

private:
    void Set(TColor &Field, TColor Value);

    TColor FDarkColor = clWindow;
    TColor FDarkColorTo = cl3DLight;
    TColor FHotColor = clHighlight;
    TColor FLightColor = clWindow;
    TColor FLightColorTo = cl3DLight;
    TEkVisualStyle FVisualStyle = ekClassic;
};

// The one visual style set of the program.
TVisualStyleSet &VisualStyleSet();

// Where frames register for INotifyVisualStyle: the visual-style configuration page
// installs itself here while it exists (the frames live below the configuration in the
// library order). Null while there is none.
INotifierList *VisualStyleNotifier();
void SetVisualStyleNotifier(INotifierList *Value);

// Knows how to apply the current visual style to one family of controls. The handlers
// are asked from the last registered to the first until one reports Handled.
class TVisualStyleHandler
{
public:
    TVisualStyleHandler() = default;
    TVisualStyleHandler(const TVisualStyleHandler &) = delete;
    TVisualStyleHandler &operator=(const TVisualStyleHandler &) = delete;
    virtual ~TVisualStyleHandler() = default;

    virtual void AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool Dark);
    virtual void DrawTab(QObject *Sender, QPainter *TabCanvas, const QRect &R, int Index,
        bool Selected, bool &Handled);
    virtual void PaintTabBackground(QObject *Sender, QPainter *ACanvas, int ATabIndex,
        const QRect &ARect, bool &Handled, bool Invers);

    // The dark and the light pair of VisualStyleSet, swapped with Invers.
    static void GetDarkGradientColors(bool Invers, TColor &Start, TColor &Stop);
    static void GetLightGradientColors(bool Invers, TColor &Start, TColor &Stop);
};

class TVisualStyleHandlerList
{
public:
    // Appends the handler; the list owns it.
    TVisualStyleHandler &Add(std::unique_ptr<TVisualStyleHandler> Handler);
    int Count() const { return int(FItems.size()); }
    TVisualStyleHandler &Item(int Index) const { return *FItems.at(size_t(Index)); }
    // The first handler of the given class, or null.
    template <class T> T *Find() const
    {
        for (const auto &item : FItems)
            if (auto *found = dynamic_cast<T *>(item.get()))
                return found;
        return nullptr;
    }
    void Clear() { FItems.clear(); }

    // Each asks the handlers from the last registered to the first until one sets
    // Handled; nothing happens (and Handled stays false) while the application carries
    // a style sheet of its own, which themes every control itself.
    bool AdjustVisualStyle(QObject *Target, bool Invers, bool Dark) const;
    bool DrawTab(
        QObject *Sender, QPainter *TabCanvas, const QRect &R, int Index, bool Selected) const;
    void PaintTabBackground(QObject *Sender, QPainter *ACanvas, int ATabIndex, const QRect &ARect,
        bool &Handled, bool Invers) const;

    // True while the application has a style sheet (the themed look of the whole program).
    static bool CustomStyleActive();

private:
    std::vector<std::unique_ptr<TVisualStyleHandler>> FItems;
};

// The handlers of the program, in registration order.
TVisualStyleHandlerList &VisualStyleHandlers();

// Apply the current style to Target through the handlers (Dark: the dark colour pair
// where a control kind offers both).
void AdjustVisualStyle(QObject *Target, bool Invers = false);
void AdjustVisualStyleDark(QObject *Target, bool Invers = false);
