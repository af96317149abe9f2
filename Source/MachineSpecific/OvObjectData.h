#pragma once
// An observable data object of the machine state: setters call Change, which inside an
// update bracket only marks the object modified; the outermost EndUpdate then notifies
// once. Screens bind to OnChange (through the binding layer) instead of polling.

#include <functional>

class TObjectData
{
public:
    TObjectData() = default;
    virtual ~TObjectData() = default;
    TObjectData(const TObjectData &) = delete;
    TObjectData &operator=(const TObjectData &) = delete;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Change();
    bool Modified() const { return FModified; }
    int UpdateCount() const { return FUpdateCount; }

    std::function<void(TObjectData *Sender)> OnChange;

protected:
    virtual void FlushChange();
    virtual void DoChange();

    // Stores Value and calls Change only when it differs (floating values exactly).
    template <class T> void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }

private:
    int FUpdateCount = 0;
    bool FModified = false;
};

// An update bracket that ends also when the code inside throws.
class TObjectDataUpdate
{
public:
    explicit TObjectDataUpdate(TObjectData &Data)
        : FData(Data)
    {
        FData.BeginUpdate();
    }
    ~TObjectDataUpdate() { FData.EndUpdate(); }
    TObjectDataUpdate(const TObjectDataUpdate &) = delete;
    TObjectDataUpdate &operator=(const TObjectDataUpdate &) = delete;

private:
    TObjectData &FData;
};
