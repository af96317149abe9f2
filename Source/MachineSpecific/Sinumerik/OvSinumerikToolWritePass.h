#pragma once
// Writes the tools to the control after a load without holding up the user interface:
// first every edge's geometry in the order the tools came, then the tools' operating
// data in walk order. The work runs in slices on the event loop; each slice gives the
// loop back after SliceMs and the next one goes on from there. What is written is
// taken when the pass is filled (values, not the configuration's objects), so a pass
// never touches objects of a configuration that has gone meanwhile.

#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class TSinumerikToolWritePass
{
public:
    // A slice ends after the first tool that took it past SliceMs, and one tool costs
    // about ten calls to the server, so the user interface waits for up to SliceMs plus
    // one tool's calls (and the server's tool pass gives way to them meanwhile).
    static constexpr int SliceMs = 5;

    // One edge's geometry: tool type 120, radius and its wear, length correction and
    // its wear, base position, inside one update bracket of the edge.
    struct TGeometry {
        int TNr = 0;
        int DNr = 0;
        double Radius = 0;
        double RadiusWear = 0;
        double Leng[3] {};
        double LengWear[3] {};
        double Base[3] {};
    };
    // The operating data of one carrier (edge 0: the tool place's own), from index 0.
    struct TUserData {
        int TNr = 0;
        int DNr = 0;
        QList<double> Values;
    };

    TSinumerikToolWritePass();
    TSinumerikToolWritePass(const TSinumerikToolWritePass &) = delete;
    TSinumerikToolWritePass &operator=(const TSinumerikToolWritePass &) = delete;

    void AddGeometry(const TGeometry &Value) { FGeometry.push_back(Value); }
    void AddUserData(TUserData Value) { FUserData.push_back(std::move(Value)); }
    // Runs the first slice at once and the rest from the event loop; a pass under way
    // simply takes what was added. Without a server nothing is written.
    void Start(std::shared_ptr<IToolServer> Server);
    // Drops what is not written yet.
    void Stop();
    bool Running() const { return FSliceTimer.isActive(); }
    bool Pending() const { return FNextGeometry < FGeometry.size() || FNextUserData < FUserData.size(); }
    // The longest slice so far (for measuring).
    qint64 LongestSliceMs() const { return FLongestSliceMs; }

    std::function<void()> OnGeometryWritten;
    // A write the server refused; the pass goes on with the next tool.
    std::function<void(const QString &)> OnError;
    // The pass wrote everything it held.
    std::function<void()> OnFinished;

private:
    void RunSlice();
    void WriteGeometry(IToolServer &Server, const TGeometry &Value);
    void WriteUserData(IToolServer2 &Server, const TUserData &Value);
    void Clear();

    std::shared_ptr<IToolServer> FServer;
    std::vector<TGeometry> FGeometry;
    std::vector<TUserData> FUserData;
    size_t FNextGeometry = 0;
    size_t FNextUserData = 0;
    bool FInSlice = false;
    qint64 FLongestSliceMs = 0;
    QTimer FSliceTimer;
};
