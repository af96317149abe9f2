#pragma once
// The sample machine "Orvano Sample 2T" (two tables, edges 1 and 2 on table 1, 3 and 4 on
// table 2, four consoles each) as the current machine, the document and edge factories,
// and a job list over them, in the private installation of the document tests.

#include "Joblist/OvJoblistImpl.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "ZelvDoc/OvZelvDocModule.h"
#include "ZelvDocTestEnv.h"

class JoblistEnvTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        static const bool registered = [] {
            RegisterCfgMachineFileClasses();
            return true;
        }();
        (void)registered;
        FMachine = LoadMachineFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"));
        ASSERT_TRUE(FMachine);
        MachineHandler().SetMachine(Machine());
        FDocModule = std::make_unique<TdmZelvDoc>();
        FJoblist = std::make_unique<TJoblist>();
        FJoblist->SetZelvDocFactory(FDocModule->ZelvDocFactory());
        FJoblist->SetEdgeFactory(FDocModule->EdgeFactory());
        QDir().mkpath(DocDir());
    }

    void TearDown() override
    {
        BeforeJoblistGoes();
        FJoblist.reset();
        FDocModule.reset();
        MachineHandler().SetMachine(nullptr);
        FMachine.reset();
        ZelvDocEnvTest::TearDown();
    }

    // Objects that use the job list go here.
    virtual void BeforeJoblistGoes() { }

    IMachine *Machine() const { return dynamic_cast<IMachine *>(FMachine.get()); }
    TJoblist &Joblist() { return *FJoblist; }
    QString DocDir() const { return Path("docs"); }
    // A copy of a sample document under another name in the documents folder.
    QString SampleCopy(const QString &Sample, const QString &Name)
    {
        const QString target = QDir(DocDir()).filePath(Name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/") + Sample, target));
        return target;
    }

    std::unique_ptr<TAbstractMachine> FMachine;
    std::unique_ptr<TdmZelvDoc> FDocModule;
    std::unique_ptr<TJoblist> FJoblist;
};
