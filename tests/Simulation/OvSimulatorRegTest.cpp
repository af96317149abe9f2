#include "Simulation/OvCustomSinumerikCompiler.h"
#include "Simulation/OvHolzHerCompiler.h"
#include "Simulation/OvSimCompilerFactories.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The post-processor classes of a machine register: codes 3 and 15 are Sinumerik
// 840D descendants, code 7 another control.
class TFakeMachineClasses : public ISimMachineClasses
{
public:
    bool HasMachineClass(int Code) const override { return Code == 3 || Code == 7 || Code == 15; }
    bool IsSinumerik840D(int Code) const override { return Code == 3 || Code == 15; }
};

// Counts how often the registry asks it.
class TCountingFactory : public TEkInterfacedObject, public virtual ISimCompilerFactory
{
public:
    std::unique_ptr<TSimCompilerBase> CreateSimCompiler() override { return nullptr; }
    bool HandlesPostprocessor(int Code) override
    {
        Asked.push_back(Code);
        return true;
    }
    std::vector<int> Asked;
};

struct TRegistryFixture {
    TSimulatorRegister Register;
    std::shared_ptr<TFakeMachineClasses> Classes = std::make_shared<TFakeMachineClasses>();
    QString IniName;

    TRegistryFixture()
    {
        RegisterSinumerikCompilerFactories(Register, Classes, [this] { return IniName; });
    }
    // The kind of compiler the current factory makes, or "none".
    std::string CurrentKind() const
    {
        if (!Register.SimCompilerFactory())
            return "none";
        const std::unique_ptr<TSimCompilerBase> compiler = Register.SimCompilerFactory()->CreateSimCompiler();
        if (dynamic_cast<THolzHerCompiler *>(compiler.get()) != nullptr)
            return "holzher";
        return dynamic_cast<TCustomSinumerikCompiler *>(compiler.get()) != nullptr ? "sinumerik" : "other";
    }
};

TEST(SimulatorRegister, CurrentFactoryFollowsThePostprocessorText)
{
    struct TCase {
        const char *Text;
        const char *Kind;
    };
    const TCase cases[] = {
        { "3", "sinumerik" }, { "15", "holzher" }, { "7", "none" }, { "abc", "none" }, { "", "none" }, { "3", "sinumerik" },
    };
    TRegistryFixture f;
    EXPECT_EQ(f.Register.PostprocessorCode(), 0);
    EXPECT_EQ(f.CurrentKind(), "none") << "code 0 before any selection";
    for (const TCase &c : cases) {
        f.Register.SetPostprocessorText(QString::fromUtf8(c.Text));
        EXPECT_EQ(f.CurrentKind(), c.Kind) << c.Text;
    }
    f.Register.SetPostprocessorText(QStringLiteral("abc"));
    EXPECT_EQ(f.Register.PostprocessorCode(), -1);
}

TEST(SimulatorRegister, SameCodeDoesNotAskTheFactoriesAgain)
{
    TSimulatorRegister registry;
    auto factory = std::make_shared<TCountingFactory>();
    registry.RegisterFactory(factory);
    EXPECT_EQ(factory->Asked, std::vector<int> { 0 }) << "asked about code 0 on registration";
    registry.SetPostprocessorText(QStringLiteral("4"));
    registry.SetPostprocessorText(QStringLiteral("4"));
    registry.SetPostprocessorText(QStringLiteral("04")); // another text, the same code
    EXPECT_EQ(factory->Asked, (std::vector<int> { 0, 4 }));
    registry.SetPostprocessorText(QStringLiteral("x"));
    EXPECT_FALSE(registry.SimCompilerFactory()) << "code -1: no factory is asked";
    EXPECT_EQ(factory->Asked.size(), 2u);
}

TEST(SimulatorRegister, DefinitionFilesComeFromThePostprocessorIni)
{
    QTemporaryDir dir;
    TRegistryFixture f;
    f.Register.SetPostprocessorText(QStringLiteral("3"));
    f.IniName = dir.filePath(QStringLiteral("Sin840D.ini"));
    {
        const std::unique_ptr<TSimCompilerBase> compiler = f.Register.SimCompilerFactory()->CreateSimCompiler();
        auto *sinumerik = dynamic_cast<TCustomSinumerikCompiler *>(compiler.get());
        ASSERT_NE(sinumerik, nullptr);
        EXPECT_EQ(sinumerik->FileNameGUD(), dir.filePath(QStringLiteral("Sin840D.OvGUD")));
        EXPECT_EQ(sinumerik->FileNameCYC(), dir.filePath(QStringLiteral("Sin840D.OvCYC")));
    }
    QFile ini(f.IniName);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Simulation]\r\nGUD=sub/user.gud\r\nCYC=/opt/cycles.cyc\r\n");
    ini.close();
    const std::unique_ptr<TSimCompilerBase> compiler = f.Register.SimCompilerFactory()->CreateSimCompiler();
    auto *sinumerik = dynamic_cast<TCustomSinumerikCompiler *>(compiler.get());
    ASSERT_NE(sinumerik, nullptr);
    EXPECT_EQ(sinumerik->FileNameGUD(), dir.filePath(QStringLiteral("sub/user.gud")));
    EXPECT_EQ(sinumerik->FileNameCYC(), QStringLiteral("/opt/cycles.cyc"));
}

} // namespace

#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Simulation/OvGlbConfigProxy.h"

namespace
{

TEST(GlbConfigProxy, PassesTheSelectedPostprocessorOn)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("Prog.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Machines]\r\nList=X,Y\r\nSelected=2\r\n[X]\r\nPostprocessor=3\r\n[Y]\r\nPostprocessor=15\r\n");
    ini.close();
    TGlbCfgList list(dir.filePath(QStringLiteral("Prog")));
    TGlbCfgPathes pathes(&list, "Orvano");
    TGlbCfgMachineList machines(&list, &pathes);
    TSimulatorRegister registry;
    {
        TGlbConfigProxy proxy(machines, registry);
        EXPECT_EQ(registry.PostprocessorText(), QStringLiteral("15"));
        machines.SetSelected(0);
        EXPECT_EQ(registry.PostprocessorCode(), 3);
        machines.SetSelected(-1);
        EXPECT_EQ(registry.PostprocessorText(), QString());
    }
    machines.SetSelected(1);
    EXPECT_EQ(registry.PostprocessorText(), QString()) << "the proxy left the list";
}

} // namespace
