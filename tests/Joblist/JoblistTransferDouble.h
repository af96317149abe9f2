#pragma once
// The transfer module of the job-list tests: programs are written into a folder of the
// test and what would reach the control is noted.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"

#include <QStringList>
#include <utility>
#include <vector>

class TTransferDouble : public TEkNamedPersistent, public virtual ITransferHandler
{
public:
    explicit TTransferDouble(QString Folder)
        : FFolder(std::move(Folder))
    {
    }
    QString SubProgramName(int Table, int Edge, int Part) override { return DefaultSubProgramName(Table, Edge, Part); }
    QString NcFolder() override { return FFolder; }
    bool TransferPrograms(int Table, const QStringList &Programs) override
    {
        Sent.push_back({ Table, Programs });
        return true;
    }
    void ClearPrograms(int Table, const QStringList &Programs) override { Cleared.push_back({ Table, Programs }); }
    std::vector<std::pair<int, QStringList>> Sent;
    std::vector<std::pair<int, QStringList>> Cleared;

private:
    QString FFolder;
};
