/*
 * SetUp notes each variable's old state, then creates a folder under FRoot and points the variable
 * at it; TearDown works from those notes. A derived fixture calls this SetUp before it writes
 * files or initializes the configuration, and this TearDown last.
 */
#pragma once
// A private set of XDG folders for the tests of the global configuration: every folder
// the configuration looks at lies in one temporary directory, and the environment is
// put back afterwards.

#include "Common/EkInifilesExt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

class GlobalConfigTest : public ::testing::Test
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
            // qgetenv gives an empty value both for an unset variable and for one set to nothing;
            // this flag lets TearDown tell them apart.
            FHad[name] = qEnvironmentVariableIsSet(name);
            const QString path = Path(dir);
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
        // The XDG rules want the runtime folder open to its owner only, mode 0700.
        QFile::setPermissions(
            Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        for (const auto &[name, value] : FSaved) {
            if (FHad[name])
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

    QString Path(const QString &relative) const { return FRoot.filePath(relative); }

    // Replaces an existing file. A failed open ends only this helper; the caller runs on.
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, just like an empty one.
    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FRoot;
    // Keys compare by address, which works because both maps take their pointers from the same
    // literals in SetUp.
    std::map<const char *, QByteArray> FSaved;
    std::map<const char *, bool> FHad;
};
