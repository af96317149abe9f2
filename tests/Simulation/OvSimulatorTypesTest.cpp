#include "Simulation/OvSimulatorTypes.h"

#include <gtest/gtest.h>

namespace
{

// Records every simulator it is told, in order.
class TRecordingSimListener : public virtual ISimulatorListener
{
public:
    void SetSimulator(ISimulator *Value) override { Told.push_back(Value); }
    std::vector<ISimulator *> Told;
};

TEST(SimulatorHandler, ListenerIsToldOnRegistrationChangeAndRemoval)
{
    TSimulatorHandler handler;
    TRecordingSimListener listener;
    handler.AddClient(&listener);
    ASSERT_EQ(listener.Told.size(), 1u);
    EXPECT_EQ(listener.Told[0], nullptr) << "no simulator current yet";

    auto simulator = std::make_shared<TNullSimulator>();
    handler.SetSimulator(simulator.get());
    handler.SetSimulator(simulator.get());
    ASSERT_EQ(listener.Told.size(), 2u) << "the same simulator twice notifies once";
    EXPECT_EQ(listener.Told[1], simulator.get());

    handler.RemoveClient(&listener);
    ASSERT_EQ(listener.Told.size(), 3u);
    EXPECT_EQ(listener.Told[2], nullptr);

    handler.SetSimulator(nullptr);
    EXPECT_EQ(listener.Told.size(), 3u) << "a removed listener hears nothing more";
}

TEST(SimulatorHandler, LateListenerGetsTheCurrentSimulator)
{
    TSimulatorHandler handler;
    auto simulator = std::make_shared<TNullSimulator>();
    handler.SetSimulator(simulator.get());
    TRecordingSimListener listener;
    handler.AddClient(&listener);
    ASSERT_EQ(listener.Told.size(), 1u);
    EXPECT_EQ(listener.Told[0], simulator.get());
    handler.RemoveClient(&listener);
    handler.SetSimulator(nullptr);
}

TEST(NullSimulator, AnswersTheRestingStateAndKeepsWhatIsWritten)
{
    TNullSimulator simulator;
    EXPECT_EQ(simulator.TimeFactor(), 1.0L);
    const TVektor dim = simulator.PanelDim();
    EXPECT_EQ(dim.x, 0);
    EXPECT_EQ(dim.y, 0);
    EXPECT_EQ(dim.z, 0);
    EXPECT_FALSE(simulator.Enabled() || simulator.Moving() || simulator.Ready()
                 || simulator.Stopped() || simulator.Visible() || simulator.BreakPoint(1));

    ISimulatorLines *lines = simulator.Editor();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(simulator.Editor(), lines) << "the same null source on every read";
    EXPECT_EQ(lines->GetLineCount(), 0);
    EXPECT_EQ(lines->GetLine(1), QString());
    EXPECT_EQ(lines->GetLine(-7), QString());
    QStringList kept { QStringLiteral("G0") };
    lines->GetLines(kept);
    EXPECT_EQ(kept.size(), 1) << "the list is left unchanged";

    simulator.SetDispCounter(42);
    EXPECT_EQ(simulator.DispCounter(), 42);
    TNullSimulatorLines source;
    simulator.SetEditor(&source);
    EXPECT_EQ(simulator.Editor(), &source);
    simulator.SetEditor(nullptr);
    EXPECT_EQ(simulator.Editor(), lines);
}

} // namespace
