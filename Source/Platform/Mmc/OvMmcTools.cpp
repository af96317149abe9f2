#include "Platform/Mmc/OvMmcTools.h"

#include "Common/EkGlobalUtilities.h"

#include <QFileInfo>
#include <QHash>

namespace {
TMmcFolders &ProcessMmcFolders()
{
    static TMmcFolders folders;
    return folders;
}

bool IsRelativeFolder(const QString &folder)
{
    return !folder.contains(QLatin1Char(':')) && !folder.startsWith(QLatin1Char('\\')) &&
           !folder.startsWith(QLatin1Char('/'));
}
} // namespace

QString IncludeMmcDelimiter(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    const bool stored = folder.contains(QLatin1Char('\\')) || folder.contains(QLatin1Char(':'));
    return folder + (stored ? QLatin1Char('\\') : QLatin1Char('/'));
}

TMmcFolders::TMmcFolders() : TMmcFolders(QStringLiteral("F:\\")) {}

TMmcFolders::TMmcFolders(const QString &root) : MMCRoot(root)
{
    const QString base = IncludeMmcDelimiter(root);
    MMCPath = base + QStringLiteral("MMC2");
    OemPath = base + QStringLiteral("OEM");
    UserPath = base + QStringLiteral("USER");
    AddOnPath = base + QStringLiteral("ADDON");
    DhPath = base + QStringLiteral("DH");
    HmiPath = base + QStringLiteral("HMI_ADV");
}

TMmcFolders ReadMmcFolders(const QString &mmcFile)
{
    const TMemIniFile ini(mmcFile);
    const QString global = QStringLiteral("Global");
    TMmcFolders folders(ini.ReadString(global, QStringLiteral("MMCRoot"), QStringLiteral("F:\\")));
    folders.MMCPath = ini.ReadString(global, QStringLiteral("MMCPath"), folders.MMCPath);
    folders.OemPath = ini.ReadString(global, QStringLiteral("OemPath"), folders.OemPath);
    folders.UserPath = ini.ReadString(global, QStringLiteral("UserPath"), folders.UserPath);
    folders.AddOnPath = ini.ReadString(global, QStringLiteral("AddOnPath"), folders.AddOnPath);
    folders.DhPath = ini.ReadString(global, QStringLiteral("DhPath"), folders.DhPath);
    folders.HmiPath = ini.ReadString(global, QStringLiteral("HmiPath"), folders.HmiPath);
    const QString system = QStringLiteral("System");
    folders.OP15 = ini.ReadBool(system, QStringLiteral("OP15"), false);
    folders.OP15Width = ini.ReadInteger(system, QStringLiteral("OP15Width"), 1024);
    folders.OP15Height = ini.ReadInteger(system, QStringLiteral("OP15Height"), 768);
    return folders;
}

const TMmcFolders &MmcFolders() { return ProcessMmcFolders(); }

void SetMmcFolders(const TMmcFolders &folders) { ProcessMmcFolders() = folders; }

namespace {
QString MmcBaseFile(const QString &fileName, const TMmcFolders &folders)
{
    const QString name = fileName.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash >= 0 ? name.left(slash + 1) : QString();
    if (folder.isEmpty() || IsRelativeFolder(folder))
        return StoredToNativePath(IncludeMmcDelimiter(folders.MMCPath) + name);
    return StoredToNativePath(name);
}

QString MmcLayerFile(const QString &fileName, const QString &folder)
{
    const QString name = StoredToNativePath(fileName.trimmed());
    return StoredToNativePath(IncludeMmcDelimiter(folder)) + QFileInfo(name).fileName();
}
} // namespace

TMmcInifile::TMmcInifile(const QString &FileName, const TMmcFolders &folders)
    : TMemIniFile(MmcBaseFile(FileName, folders))
{
    FLayers[0] = std::make_unique<TMemIniFile>(MmcLayerFile(FileName, folders.UserPath));
    FLayers[1] = std::make_unique<TMemIniFile>(MmcLayerFile(FileName, folders.OemPath));
    FLayers[2] = std::make_unique<TMemIniFile>(MmcLayerFile(FileName, folders.AddOnPath));
}

TMmcInifile::~TMmcInifile() = default;

TMemIniFile &TMmcInifile::Layer(int number) const { return *FLayers.at(static_cast<size_t>(number - 1)); }

QString TMmcInifile::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const
{
    QString value = TMemIniFile::ReadString(Section, Ident, Default);
    for (const int layer : {3, 2, 1})
        if (LayerActive(layer))
            value = Layer(layer).ReadString(Section, Ident, value);
    return value;
}

void TMmcInifile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    if (FAccess >= 4)
        TMemIniFile::WriteString(Section, Ident, Value);
    else
        Layer(FAccess <= 0 ? 1 : FAccess).WriteString(Section, Ident, Value);
}

namespace {
// Appends the names of layer not yet listed; a listed name takes the layer's form.
// Looked up by a hash: a long layer must not cost its length times the list's.
void MergeNames(QStringList &names, const QStringList &layerNames)
{
    QHash<QString, qsizetype> listed;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (const QString key = names[i].toCaseFolded(); !listed.contains(key))
            listed.insert(key, i); // the first of equal names
    for (const QString &name : layerNames) {
        const QString key = name.toCaseFolded();
        if (const auto found = listed.constFind(key); found != listed.cend()) {
            names[*found] = name;
        } else {
            listed.insert(key, names.size());
            names << name;
        }
    }
}
} // namespace

QStringList TMmcInifile::ReadSection(const QString &Section) const
{
    QStringList names = TMemIniFile::ReadSection(Section);
    for (const int layer : {3, 2, 1})
        if (LayerActive(layer))
            MergeNames(names, Layer(layer).ReadSection(Section));
    return names;
}

QStringList TMmcInifile::ReadSections() const
{
    QStringList names = TMemIniFile::ReadSections();
    for (const int layer : {3, 2, 1})
        if (LayerActive(layer))
            MergeNames(names, Layer(layer).ReadSections());
    return names;
}

QStringList TMmcInifile::ReadSectionValues(const QString &Section) const
{
    QStringList lines = TMemIniFile::ReadSectionValues(Section);
    const auto nameOf = [](const QString &line) { return line.section(QLatin1Char('='), 0, 0); };
    QHash<QString, qsizetype> listed; // name (case folded) -> its first line
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const QString key = nameOf(lines[i]).toCaseFolded(); !listed.contains(key))
            listed.insert(key, i);
    for (const int layer : {3, 2, 1}) {
        if (!LayerActive(layer))
            continue;
        for (const QString &line : Layer(layer).ReadSectionValues(Section)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).toCaseFolded();
            if (const auto found = listed.constFind(key); found != listed.cend()) {
                QString &existing = lines[*found];
                existing = nameOf(existing) + line.mid(eq);
            } else {
                listed.insert(key, lines.size());
                lines << line;
            }
        }
    }
    return lines;
}

void TMmcInifile::UpdateFile()
{
    TMemIniFile::UpdateFile();
    // A layer that neither exists nor holds anything stays unwritten: no empty files.
    for (const int layer : {1, 2, 3})
        if (QFileInfo::exists(Layer(layer).FileName()) || !Layer(layer).GetStrings().isEmpty())
            Layer(layer).UpdateFile();
}

TPanelKey TranslatePanelKey(int key, int shift, int functionKeyF1, int shiftOnly)
{
    static const int Codes[] = {94, 95, 98, 99, 100, 101, 102, 103, 105, 106};
    for (int i = 0; i < 10; ++i)
        if (key == Codes[i])
            return {functionKeyF1 + i, shiftOnly};
    return {key, shift};
}
