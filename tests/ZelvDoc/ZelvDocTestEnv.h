#pragma once
// A private installation for the document tests: the XDG folders and the program's INI
// file lie in one temporary directory, the global configuration is read from there, and
// the environment is put back afterwards. Layout: <root>/A/bin/Prog.ini, documents in
// A/Data, groups in A/Data/Group, the global variables and functions files in A/Conf.

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

class ZelvDocEnvTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        const std::map<const char *, QString> env = {
            { "HOME", "home" },
            { "XDG_CONFIG_HOME", "user-config" },
            { "XDG_CONFIG_DIRS", "common-config" },
            { "XDG_DATA_HOME", "user-data" },
            { "XDG_DATA_DIRS", "common-data" },
            { "XDG_CACHE_HOME", "cache" },
            { "XDG_RUNTIME_DIR", "runtime" },
            { "XDG_DOCUMENTS_DIR", "home/Documents" },
        };
        for (const auto &[name, dir] : env) {
            FSaved[name] = qgetenv(name);
            FHad[name] = qEnvironmentVariableIsSet(name);
            const QString path = Path(dir);
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
        QFile::setPermissions(
            Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        QDir().mkpath(Path("A/Data/Group"));
        QDir().mkpath(Path("A/Conf"));
    }

    void TearDown() override
    {
        if (GlobalConfigInitialized())
            GlobalConfigFinalize();
        for (const auto &[name, value] : FSaved) {
            if (FHad[name])
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

    // Reads the configuration from A/bin/Prog.ini; the global files are named there.
    void StartConfiguration()
    {
        WriteFile(Path("A/bin/Prog.ini"),
            "[System]\r\nGlobals=globals.glb\r\nFunctions=globals.Func.pas\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        ASSERT_NE(GlbCfgPathes(), nullptr);
    }

    QString Path(const QString &relative) const { return FRoot.filePath(relative); }
    QString DataDir() const { return Path("A/Data"); }
    QString GlobalsFile() const { return Path("A/Conf/globals.glb"); }

    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FRoot;
    std::map<const char *, QByteArray> FSaved;
    std::map<const char *, bool> FHad;
};
