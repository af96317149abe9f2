// A job-list file (".ovj") read into the job list of the sample machine, as opening one
// in the operator program does, and written back.

#include "FuzzSupport.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QDir>
#include <cstdlib>
#include <QFile>

namespace
{
struct TJoblistFuzzEnv {
    std::unique_ptr<TAbstractMachine> Machine;
    std::unique_ptr<TdmZelvDoc> Documents;
    TJoblistFuzzEnv()
    {
        const QString prog = FuzzInputFile("[System]\r\n", QStringLiteral("Prog.ini"));
        GlobalConfigInitialize(prog.left(prog.size() - 4));
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        RegisterCfgMachineFileClasses();
        Machine = LoadMachineFile(QStringLiteral(OV_SOURCE_DIR "/testdata/sample/config/Sample.OvMDF"));
        if (!Machine)
            std::abort();
        MachineHandler().SetMachine(dynamic_cast<IMachine *>(Machine.get()));
        Documents = std::make_unique<TdmZelvDoc>();
        // A document the lists may name beside them.
        QFile sample(QStringLiteral(OV_SOURCE_DIR "/testdata/sample/documents/Seitenwand.ldf"));
        if (!sample.open(QIODevice::ReadOnly))
            std::abort();
        FuzzInputFile(sample.readAll(), QStringLiteral("Seitenwand.ldf"));
    }
};
TJoblistFuzzEnv *JoblistFuzzEnv = nullptr;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (!JoblistFuzzEnv) {
        JoblistFuzzEnv = new TJoblistFuzzEnv;
        // Before the machine handler's own end: it must not end with a machine set.
        std::atexit([] {
            MachineHandler().SetMachine(nullptr);
            delete JoblistFuzzEnv;
        });
    }
    TJoblistFuzzEnv *env = JoblistFuzzEnv;
    TJoblist joblist;
    joblist.SetZelvDocFactory(env->Documents->ZelvDocFactory());
    joblist.SetEdgeFactory(env->Documents->EdgeFactory());
    RunRefusingQuietly([&] {
        TJoblistFiler filer;
        filer.LoadFromFile(joblist, FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("list.ovj")));
        filer.SaveToFile(joblist, FuzzInputFile(QByteArray(), QStringLiteral("out.ovj")));
    });
    return 0;
}
