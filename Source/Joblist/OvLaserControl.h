#pragma once
// Laser control: the registered laser handlers (projector, pointers), which one is
// selected, and laser mode (the selected handler's Active) switched from one toggle.
// Clients hear of changes of the handler list and of laser mode.

#include "Common/EkBaseTypes.h"

#include <QImage>
#include <QStringList>
#include <vector>

class ILaserHandler : public virtual IInterface
{
public:
    virtual bool GetActive() const = 0;
    virtual void SetActive(bool Value) = 0;
    virtual QString GetDescription() const = 0;
    // The device's picture for the laser-mode actions; null when it has none.
    virtual QImage GetBitmap() const { return {}; }
    virtual bool GetEnabled() const = 0;
    virtual bool GetSelected() const = 0;
    virtual void SetSelected(bool Value) = 0;
};

// Told with null when the list changed, with the new handler when another one is selected.
class ILaserHandlerListClient : public virtual IInterface
{
public:
    virtual void LaserListChanged(ILaserHandler *Handler) = 0;
};

// Told with the selected handler when laser mode may have changed.
class ILaserModeClient : public virtual IInterface
{
public:
    virtual void LaserModeChanged(ILaserHandler *Handler) = 0;
};

// A handler whose laser mode makes job control send a table's laser programs (its
// suction-cup positions) instead of its machining programs; no operations of its own.
class ILaserNcCode : public virtual IInterface
{
};

// The base of the machine's own laser pointer (the machine builder's module derives from
// it): a handler with NC code, enabled only while the machine has the pointer.
class TLaserPointerHandler : public TEkNamedPersistent, public virtual ILaserNcCode, public virtual ILaserHandler
{
public:
    bool GetActive() const override { return DoGetActive(); }
    void SetActive(bool Value) override { DoSetActive(Value); }
    QString GetDescription() const override { return QStringLiteral("Laserpointer"); }
    QImage GetBitmap() const override { return FBitmap; }
    bool GetEnabled() const override { return Enabled && IsAvailable(); }
    bool GetSelected() const override { return FSelected; }
    void SetSelected(bool Value) override { FSelected = Value; }
    bool Enabled = true;

protected:
    virtual bool DoGetActive() const = 0;
    // Whether the machine has the pointer.
    virtual bool IsAvailable() const = 0;
    virtual void DoSetActive(bool Value) = 0;
    // Empty until the machine builder's module gives the pointer a picture.
    QImage FBitmap;

private:
    bool FSelected = false;
};

class TLaserControl : public TEkNamedPersistent
{
public:
    bool GetActive() const;
    bool GetEnabled() const;
    void SetActive(bool Value);
    // The toggle action.
    void Toggle() { SetActive(!GetActive()); }
    bool Suspended = false;

    int SelectedHandler() const { return FSelected; }
    void SetSelectedHandler(int Index);
    ILaserHandler *Handler(int Index) const { return FHandlers.at(size_t(Index)); }
    int HandlerCount() const { return int(FHandlers.size()); }
    // The descriptions, in list order.
    QStringList Handlers() const;
    // The first enabled handler becomes selected when none is.
    void AddHandler(ILaserHandler *H);
    // A selected handler that leaves passes the selection to an enabled one when there is
    // one, searching from the last handler downwards.
    void RemoveHandler(ILaserHandler *H);
    // The actions' update: selects the first enabled handler when none is.
    void UpdateSelection();

    // A client hears the list (null), the mode and the list with the selected handler.
    void AddClient(IInterface *C);
    void RemoveClient(IInterface *C);
    void Update();
    // The selected handler, null when none.
    ILaserHandler *SelectedHandlerObject() const { return FSelected >= 0 ? FHandlers[size_t(FSelected)] : nullptr; }
    // Laser NC mode: laser mode is on and the selected handler has NC code.
    bool IsNcCodeLaserActive() const;

private:
    void ListChanged(ILaserHandler *Handler);

    std::vector<ILaserHandler *> FHandlers;
    std::vector<IInterface *> FClients;
    int FSelected = -1;
};
