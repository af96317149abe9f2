#include "GlobalConfig/Gui/RGlbCfgSystem.h"

#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

namespace
{

QSpinBox *MakeSpin(QWidget *parent, const char *name, int min, int max, const QString &suffix)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    if (!suffix.isEmpty())
        spin->setSuffix(u' ' + suffix);
    return spin;
}

struct TCheckDef {
    const char *Name;
    const char *Caption;
    const char *Hint;
};

const TCheckDef CheckDefs[] = {
    { "FlyingDockTabs", "Flyout-Tabs", nullptr },
    { "AskForNCPath", "NC-Pfad abfragen", nullptr },
    { "ShowPreview", "Vorschau anzeigen", "Im Öffnen-Dialog eine Datei-Vorschau anzeigen" },
    { "InvertScroll", "Mausrad invertieren",
        "Die Drehrichtung des Mausrad beim Scrollen wird umgekehrt" },
    { "InvertFastScroll", "Fast-Scroll invertieren",
        "Beim Scrollen wird die Funktion der Strg-Taste umgekehrt" },
    { "StorePriorityToIni", "Priorität bei Vorgabe übernehmen",
        "Bei Elementen, die über einen Paletten-Button definiert sind, wird die Priorität mit "
        "gespeichert." },
    { "EnterAsTab", "Enter als Tab",
        "Mit der Enter-Taste ins nächste Feld springen\ranstatt die Eingabe mit OK zu beenden." },
    { "PostOnEdItemChange", "Bearbeiten Auto OK",
        "Beim Wechsel des ausgewählten Elements werden\rÄnderungen automatisch übernommen." },
    { "InsertExternalGroup", "Einfügen als Externe Gruppe",
        "Beim Einfügen einer Gruppe wird eine Externe Gruppe gebildet." },
    { "CloneToGroup", "Hinzufügen in Gruppe",
        "Beim Zufügen eines Elements wird es in die aktuellen Gruppenstruktur eingefügt." },
};

} // namespace

TFrGlbCfgSystem::TFrGlbCfgSystem(TGlbCfgSystem &System, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FSystem(System)
{
    auto *values = new QFormLayout;
    FScaling = MakeSpin(this, "Scaling", 1, 100, QStringLiteral("%"));
    FCapture = MakeSpin(this, "Capture", 1, 100, tr("Pixel"));
    FMaxUndo = MakeSpin(this, "MaxUndoCount", 0, 10, QString());
    FDefPriority = MakeSpin(this, "DefPriority", 0, 10000, QString());
    values->addRow(tr("Scaling"), FScaling);
    values->addRow(tr("Fangradius"), FCapture);
    values->addRow(tr("max. Anzahl Undos"), FMaxUndo);
    values->addRow(tr("Default-Priorität"), FDefPriority);

    auto *unitBox = new QGroupBox(tr("Maßeinheit"), this);
    FUnitMm = new QRadioButton(QStringLiteral("mm"), unitBox);
    FUnitInch = new QRadioButton(QStringLiteral("inch"), unitBox);
    auto *unitLayout = new QHBoxLayout(unitBox);
    unitLayout->addWidget(FUnitMm);
    unitLayout->addWidget(FUnitInch);
    auto *feedBox = new QGroupBox(tr("Vorschub"), this);
    FFeedMMin = new QRadioButton(feedBox);
    FFeedMmMin = new QRadioButton(feedBox);
    auto *feedLayout = new QHBoxLayout(feedBox);
    feedLayout->addWidget(FFeedMMin);
    feedLayout->addWidget(FFeedMmMin);
    values->addRow(unitBox);
    values->addRow(feedBox);

    FFileVersion = new QComboBox(this);
    FFileVersion->setObjectName(QStringLiteral("FileVersionStore"));
    FFileVersion->addItem(tr("maximal"));
    for (int v = 63; v >= 47; --v)
        FFileVersion->addItem(QStringLiteral("[%1]").arg(v));
    values->addRow(tr("max. Dateiversion:"), FFileVersion);

    auto *checks = new QVBoxLayout;
    for (const TCheckDef &def : CheckDefs) {
        auto *box = new QCheckBox(tr(def.Caption), this);
        box->setObjectName(QString::fromLatin1(def.Name));
        if (def.Hint)
            box->setToolTip(tr(def.Hint).replace(u'\r', u'\n'));
        checks->addWidget(box);
        FChecks[QString::fromLatin1(def.Name)] = box;
    }
    checks->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(values, 1);
    layout->addLayout(checks, 1);
}

QSpinBox *TFrGlbCfgSystem::Spin(const char *Name) const
{
    return findChild<QSpinBox *>(QString::fromLatin1(Name));
}

QCheckBox *TFrGlbCfgSystem::Check(const char *Name) const
{
    const auto it = FChecks.find(QString::fromLatin1(Name));
    return it == FChecks.end() ? nullptr : it->second;
}

void TFrGlbCfgSystem::LoadData()
{
    FScaling->setValue(FSystem.Scaling());
    FCapture->setValue(FSystem.Capture());
    FMaxUndo->setValue(FSystem.MaxUndoCount());
    FDefPriority->setValue(FSystem.DefPriority());
    (FSystem.UnitId() == 1 ? FUnitInch : FUnitMm)->setChecked(true);
    FFeedMMin->setText(tr("m/min"));
    FFeedMmMin->setText(tr("mm/min"));
    (FSystem.FeedRateUnit() == 1 ? FFeedMmMin : FFeedMMin)->setChecked(true);
    Check("FlyingDockTabs")->setChecked(FSystem.FlyingDockTabs());
    Check("AskForNCPath")->setChecked(FSystem.AskForNCPath());
    Check("ShowPreview")->setChecked(FSystem.ShowPreview());
    Check("InvertScroll")->setChecked(FSystem.InvertScroll());
    Check("InvertFastScroll")->setChecked(FSystem.InvertFastScroll());
    Check("StorePriorityToIni")->setChecked(FSystem.StorePriorityToIni());
    Check("EnterAsTab")->setChecked(FSystem.EnterAsTab());
    Check("PostOnEdItemChange")->setChecked(FSystem.PostOnEdItemChange());
    Check("InsertExternalGroup")->setChecked(FSystem.InsertExternalGroup());
    Check("CloneToGroup")->setChecked(FSystem.CloneToGroup());
    const int version = FSystem.FileVersionStore();
    // A stored version that is not offered selects nothing.
    FFileVersion->setCurrentIndex(
        FFileVersion->findText(version == 0 ? tr("maximal") : QStringLiteral("[%1]").arg(version)));
}

void TFrGlbCfgSystem::SaveData()
{
    InUpdate(FSystem, [&] {
        FSystem.SetScaling(FScaling->value());
        FSystem.SetCapture(FCapture->value());
        FSystem.SetMaxUndoCount(FMaxUndo->value());
        FSystem.SetDefPriority(FDefPriority->value());
        FSystem.SetUnitId(FUnitInch->isChecked() ? 1 : 0);
        FSystem.SetFeedRateUnit(FFeedMmMin->isChecked() ? 1 : 0);
        FSystem.SetFlyingDockTabs(Check("FlyingDockTabs")->isChecked());
        FSystem.SetAskForNCPath(Check("AskForNCPath")->isChecked());
        FSystem.SetShowPreview(Check("ShowPreview")->isChecked());
        FSystem.SetInvertScroll(Check("InvertScroll")->isChecked());
        FSystem.SetInvertFastScroll(Check("InvertFastScroll")->isChecked());
        FSystem.SetStorePriorityToIni(Check("StorePriorityToIni")->isChecked());
        FSystem.SetEnterAsTab(Check("EnterAsTab")->isChecked());
        FSystem.SetPostOnEdItemChange(Check("PostOnEdItemChange")->isChecked());
        FSystem.SetInsertExternalGroup(Check("InsertExternalGroup")->isChecked());
        FSystem.SetCloneToGroup(Check("CloneToGroup")->isChecked());
        // With no entry selected the stored version stays as it was.
        const QString text = FFileVersion->currentText();
        if (FFileVersion->currentIndex() >= 0) {
            bool ok = false;
            const int version = text.compare(tr("maximal"), Qt::CaseInsensitive) == 0
                ? 0
                : text.mid(1, text.size() - 2).toInt(&ok);
            FSystem.SetFileVersionStore(ok ? version : 0);
        }
    });
}
