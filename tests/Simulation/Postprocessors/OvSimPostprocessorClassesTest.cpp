/*
 * Checks the path from a post-processor code to the compiler that simulates its programs. The
 * class lookup answers from the global register, and the compiler factories share that lookup to
 * decide whether they suit the text currently set.
 */
#include "Simulation/Postprocessors/OvSimPostprocessorClasses.h"

#include "Postprocessors/PpValmor.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <gtest/gtest.h>

namespace
{

// The system's own post-processor is a Sinumerik 840D writer: its code chooses the
// Sinumerik compiler; a code without a class chooses none.
TEST(OvSimPostprocessorClasses, AnswersFromThePostprocessorRegister)
{
    // Has to come first, as the lookup finds only classes that are registered.
    RegisterPostprocessors();
    auto classes = std::make_shared<TSimPostprocessorClasses>();
    EXPECT_TRUE(classes->HasMachineClass(TPpValmor::cPostprocessorCode));
    EXPECT_TRUE(classes->IsSinumerik840D(TPpValmor::cPostprocessorCode));
    EXPECT_TRUE(classes->IsSinumerik840D(TPpValmor::cPostprocessorCode)) << "the kept answer";
    EXPECT_FALSE(classes->HasMachineClass(5));
    EXPECT_FALSE(classes->IsSinumerik840D(5));

    TSimulatorRegister reg;
    RegisterSinumerikCompilerFactories(reg, classes, [] { return QString(); });
    reg.SetPostprocessorText(QStringLiteral("16"));
    // Asserted because the next line dereferences the factory; a text that no factory accepts
    // yields null, as the last two checks show.
    ASSERT_NE(reg.SimCompilerFactory(), nullptr);
    const std::unique_ptr<TSimCompilerBase> compiler = reg.SimCompilerFactory()->CreateSimCompiler();
    EXPECT_NE(dynamic_cast<TSinumerikCompiler *>(compiler.get()), nullptr);
    reg.SetPostprocessorText(QStringLiteral("5"));
    EXPECT_EQ(reg.SimCompilerFactory(), nullptr);
    reg.SetPostprocessorText(QStringLiteral("15"));
    EXPECT_EQ(reg.SimCompilerFactory(), nullptr) << "no Holz-Her class is registered";
}

} // namespace
