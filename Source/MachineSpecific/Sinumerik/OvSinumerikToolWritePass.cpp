/*
 * Drains two queues of plain values into the tool server, one entry per loop turn, from a
 * zero-interval single-shot timer. Start runs the first slice itself; RunSlice advances the two
 * read indexes and restarts the timer while entries are left, and Clear resets queues, indexes and
 * server together. Callbacks run inside a slice and may call Start or Stop, so after each entry
 * the loop compares FServer with its own copy.
 */
#include "MachineSpecific/Sinumerik/OvSinumerikToolWritePass.h"

#include "Common/EkCommon.h"

#include <QElapsedTimer>

#include <algorithm>

TSinumerikToolWritePass::TSinumerikToolWritePass()
{
    FSliceTimer.setSingleShot(true);
    FSliceTimer.setInterval(0);
    FSliceTimer.callOnTimeout([this] { RunSlice(); });
}

void TSinumerikToolWritePass::Start(std::shared_ptr<IToolServer> Server)
{
    if (!Server) {
        Clear();
        return;
    }
    // Added from inside a slice (a report that led to more work): the slice goes on.
    if (Running() || FInSlice) {
        // Running() alone would not do, as the single-shot timer is already inactive while its
        // timeout runs. A different server takes over the entries still queued, and a slice under
        // way ends after its current entry.
        FServer = std::move(Server);
        return;
    }
    FServer = std::move(Server);
    RunSlice();
}

void TSinumerikToolWritePass::Stop()
{
    Clear();
}

void TSinumerikToolWritePass::Clear()
{
    FSliceTimer.stop();
    FGeometry.clear();
    FUserData.clear();
    FNextGeometry = 0;
    FNextUserData = 0;
    FServer.reset();
}

void TSinumerikToolWritePass::RunSlice()
{
    // The server is kept for the slice: a report may stop the pass meanwhile.
    const std::shared_ptr<IToolServer> server = FServer;
    // Starting with empty queues ends here, without OnFinished.
    if (!server || !Pending()) {
        Clear();
        return;
    }
    auto *server2 = dynamic_cast<IToolServer2 *>(server.get());
    QElapsedTimer slice;
    slice.start();
    FInSlice = true;
    // Whole tools only: an edge's update bracket never stays open over the event loop.
    do {
        if (FNextGeometry < FGeometry.size()) {
            // Copied, since a callback may add entries or clear the queue during the write. The
            // index moves first, so a refused entry is not tried again.
            const TGeometry value = FGeometry[FNextGeometry++];
            WriteGeometry(*server, value);
        } else {
            const TUserData value = FUserData[FNextUserData++];
            // Without the second interface the entry is still used up, so the pass can reach its
            // end.
            if (server2)
                WriteUserData(*server2, value);
        }
    } while (FServer == server && Pending() && slice.elapsed() < SliceMs);
    FInSlice = false;
    FLongestSliceMs = std::max(FLongestSliceMs, slice.elapsed());
    if (FServer != server) {
        // Stopped from a report, and maybe filled and started again: that goes on.
        if (FServer && Pending())
            FSliceTimer.start();
        return;
    }
    if (Pending()) {
        FSliceTimer.start();
        return;
    }
    // Cleared before the callback, so that OnFinished can fill and start a new pass.
    Clear();
    if (OnFinished)
        OnFinished();
}

void TSinumerikToolWritePass::WriteGeometry(IToolServer &Server, const TGeometry &Value)
{
    try {
        const std::shared_ptr<IToolData> edge = Server.ToolData(Value.TNr, Value.DNr);
        edge->BeginUpdate();
        try {
            edge->SetToolType(120);
            edge->SetRadius(Value.Radius);
            edge->SetRadiusWear(Value.RadiusWear);
            edge->SetLeng(Value.Leng[0], Value.Leng[1], Value.Leng[2]);
            edge->SetLengWear(Value.LengWear[0], Value.LengWear[1], Value.LengWear[2]);
            edge->SetBase(Value.Base[0], Value.Base[1], Value.Base[2]);
        } catch (...) {
            // The bracket is closed on failure too, before the outer handler reports the error.
            edge->EndUpdate();
            throw;
        }
        edge->EndUpdate();
        if (OnGeometryWritten)
            OnGeometryWritten();
    } catch (const Exception &e) {
        if (OnError)
            OnError(QStringLiteral("Tool T%1 D%2: %3").arg(Value.TNr).arg(Value.DNr).arg(e.Message()));
    }
}

void TSinumerikToolWritePass::WriteUserData(IToolServer2 &Server, const TUserData &Value)
{
    try {
        const std::shared_ptr<IUserData> control = Server.UserData(Value.TNr, Value.DNr);
        const int count = std::min(int(Value.Values.size()), control->UserDataCount());
        // A control still reading or writing that edge is left alone.
        const int state = count > 0 ? control->UserDataState() : IUserData::udsNone;
        if (count > 0 && state != IUserData::udsReading && state != IUserData::udsWriting) {
            // The server counts from 1: with 10 values and a count of 6, entries 0 to 5 go to 1 to
            // 6 and the last four are dropped.
            for (int i = 0; i < count; ++i)
                control->SetUserData(i + 1, Value.Values[i]);
            control->WriteUserData();
        }
    } catch (const Exception &e) {
        if (OnError)
            OnError(QStringLiteral("Tool T%1 D%2 user data: %3").arg(Value.TNr).arg(Value.DNr).arg(e.Message()));
    }
}
