#include "GlobalConfig/Gui/RGlbCfgPathes.h"

#include "Common/EkGlobalUtilities.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

// Base folder codes: 0 common base, 1 user base, 2 common application data, 3 program
// base, 4 configuration folder.
struct TFrGlbCfgPathes::TFieldDef {
    TPathesField Field;
    const char *Caption;
    int Base;
    bool IsFolder;
    const char *Filter; // files: description and mask
};

using Def = TFrGlbCfgPathes::TFieldDef;

static const Def FieldDefs[] = {
    { pfBaseDir, "Basis", 3, true, nullptr },
    { pfBackupDir, "Sicherung", 1, true, nullptr },
    { pfConfDir, "Konfiguration", 2, true, nullptr },
    { pfConfDxfDir, "Konfig. DXF", 2, true, nullptr },
    { pfTempDir, "Temporär", 1, true, nullptr },
    { pfWkzBmpDir, "Werkzeug-Bitmaps", 2, true, nullptr },
    { pfPalBmpDir, "Paletten-Bitmaps", 2, true, nullptr },
    { pfLdfDir, "LDF-Dateien", 0, true, nullptr },
    { pfHelpDir, "Hilfe", 3, true, nullptr },
    { pfGroupDir, "Gruppen", 0, true, nullptr },
    { pfMacroDir, "Skripts", 0, true, nullptr },
    { pfWorkListName, "Arbeitslisten", 4, false, "Arbeitslisten (*.dat)" },
    { pfUserPalette, "Palettendatei", 4, false, "Paletten (*.plt)" },
    { pfGlobalFunctionsName, "Funktionen", 4, false, "Globale Funktionen (*.pas)" },
    { pfGlobalVariablesName, "Variablen", 4, false, "Globale Variablen (*.glb)" },
    { pfBarcodeScriptName, "Barcode Script", 4, false, "Barcode Script (*.pas)" },
    { pfDefaultStyleName, "Std. Stylesheet", 4, false, "XSL-Stylesheet (*.xsl)" },
    { pfCutStockFileName, "Materialliste", 4, false, "Materialliste (*.csv)" },
};

// The order in which fields are saved and folders are tested.
static const TPathesField SaveOrder[] = { pfBackupDir, pfBaseDir, pfConfDir, pfConfDxfDir,
    pfWkzBmpDir, pfPalBmpDir, pfLdfDir, pfGroupDir, pfMacroDir, pfTempDir, pfHelpDir,
    pfWorkListName, pfUserPalette, pfBarcodeScriptName, pfDefaultStyleName, pfCutStockFileName,
    pfGlobalFunctionsName, pfGlobalVariablesName };
static const TPathesField TestOrder[] = { pfBaseDir, pfConfDir, pfConfDxfDir, pfWkzBmpDir,
    pfPalBmpDir, pfLdfDir, pfGroupDir, pfMacroDir, pfBackupDir, pfTempDir, pfHelpDir };

TFrGlbCfgPathes::TFrGlbCfgPathes(TGlbCfgPathes &Pathes, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FPathes(Pathes)
{
    ConfirmCreate = [this](const QString &title, const QString &text) {
        return QMessageBox::warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    auto *folders = new QGroupBox(tr("Verzeichnisse"), this);
    auto *files = new QGroupBox(tr("Dateien"), this);
    auto *folderForm = new QFormLayout(folders);
    auto *fileForm = new QFormLayout(files);
    for (const Def &def : FieldDefs) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(def.Caption));
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        (def.IsFolder ? folderForm : fileForm)->addRow(tr(def.Caption), row);
        FFields.emplace_back(&def, edit);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { UpdateHint(edit); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { Colour(edit); });
        connect(button, &QToolButton::clicked, this, [this, edit, &def] {
            const QString base = BaseOf(def.Base);
            const QString current = Resolved(def.Field);
            const QString chosen = def.IsFolder
                ? QFileDialog::getExistingDirectory(
                    this, tr(def.Caption), edit->text().trimmed().isEmpty() ? base : current)
                : QFileDialog::getOpenFileName(this, tr(def.Caption), current, tr(def.Filter));
            if (!chosen.isEmpty()) {
                edit->setText(RelativePath(base, chosen));
                Colour(edit);
            }
        });
    }
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(folders, 1);
    layout->addWidget(files, 1);
}

QString TFrGlbCfgPathes::BaseOf(int Code) const
{
    switch (Code) {
    case 0:
        return FPathes.CommonBaseDir();
    case 1:
        return FPathes.UserBaseDir();
    case 2:
        return FPathes.CommonAppDir();
    case 3:
        return FPathes.ProgramBaseDir();
    case 4:
        return FPathes.FullConfDir();
    }
    throw Exception(QStringLiteral("invalid folder index"));
}

const TFrGlbCfgPathes::TFieldDef *TFrGlbCfgPathes::DefOf(const QLineEdit *Edit) const
{
    for (const auto &[def, edit] : FFields)
        if (edit == Edit)
            return def;
    return nullptr;
}

QLineEdit *TFrGlbCfgPathes::Field(TPathesField Field) const
{
    for (const auto &[def, edit] : FFields)
        if (def->Field == Field)
            return edit;
    return nullptr;
}

QString TFrGlbCfgPathes::Resolved(TPathesField AField) const
{
    const QLineEdit *edit = Field(AField);
    const QString base = BaseOf(DefOf(edit)->Base);
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? base : AbsolutePath(base, text);
}

bool TFrGlbCfgPathes::IsMarkedMissing(TPathesField AField) const
{
    return Field(AField)->property("missing").toBool();
}

void TFrGlbCfgPathes::UpdateHint(QLineEdit *Edit)
{
    Edit->setToolTip(Resolved(DefOf(Edit)->Field));
}

void TFrGlbCfgPathes::Colour(QLineEdit *Edit)
{
    const TFieldDef *def = DefOf(Edit);
    const bool missing = !(def->Field == pfBaseDir && Edit->text().trimmed().isEmpty())
        && !QFileInfo::exists(Resolved(def->Field));
    Edit->setProperty("missing", missing);
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, missing ? QColor(Qt::yellow) : QColor(Qt::white));
    Edit->setPalette(palette);
}

void TFrGlbCfgPathes::LoadData()
{
    for (const auto &[def, edit] : FFields)
        edit->setText(FPathes.Value(def->Field));
    // In the standard layout the temporary and help folders follow from the layout.
    const bool legacy = FPathes.FolderLocationType() == fltNone;
    Field(pfTempDir)->setEnabled(legacy);
    Field(pfHelpDir)->setEnabled(legacy);
    for (const auto &[def, edit] : FFields) {
        UpdateHint(edit);
        Colour(edit);
    }
}

void TFrGlbCfgPathes::SaveData()
{
    const bool legacy = FPathes.FolderLocationType() == fltNone;
    for (const TPathesField field : SaveOrder) {
        if (!legacy && (field == pfTempDir || field == pfHelpDir))
            continue;
        const QLineEdit *edit = Field(field);
        const QString base = BaseOf(DefOf(edit)->Base);
        const QString text = edit->text().trimmed();
        FPathes.SetValue(field, text.isEmpty() ? text : RelativePath(base, text));
    }
}

bool TFrGlbCfgPathes::Validate()
{
    const bool legacy = FPathes.FolderLocationType() == fltNone;
    QStringList missing;
    std::vector<QString> folders;
    for (const TPathesField field : TestOrder) {
        if (!legacy && (field == pfTempDir || field == pfHelpDir))
            continue;
        const QLineEdit *edit = Field(field);
        if (field == pfBaseDir && edit->text().trimmed().isEmpty())
            continue;
        const QString folder = Resolved(field);
        if (!QFileInfo(folder).isDir()) {
            missing << tr(DefOf(edit)->Caption) + QStringLiteral(": ") + folder;
            folders.push_back(folder);
        }
    }
    if (missing.isEmpty())
        return true;
    const QString text = tr("Folgende Verzeichnisse existieren nicht:") + QStringLiteral("\n\n")
        + missing.join(u'\n') + QStringLiteral("\n\n") + tr("Diese Verzeichnisse werden angelegt.");
    if (!ConfirmCreate(FrameCaption(), text))
        return false;
    for (const QString &folder : folders)
        if (!QDir().mkpath(folder))
            throw Exception(
                QStringLiteral("%1: Verzeichnis kann nicht angelegt werden").arg(folder));
    return true;
}
