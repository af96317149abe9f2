/*
 * Builds a settings page in code and moves values between its widgets and one TGlbCfgSystem that
 * it holds by reference. The constructor creates the fields, with the check boxes made from a
 * single table whose names also serve as lookup keys. LoadData copies the settings into the
 * widgets, and SaveData reads the widgets back inside one InUpdate call. Nothing reaches the
 * settings object between those two calls. Translated captions are set by callbacks handed to
 * Texts(), while language-neutral ones such as "mm" are set directly.
 */
#include "GlobalConfig/Gui/RGlbCfgSystem.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace
{

QSpinBox *MakeSpin(QWidget *parent, const char *name, int min, int max)
{
    // The object name is what Spin() searches for later, so it has to be unique among the page's
    // spin boxes.
    auto *spin = new TBoundedSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // QSpinBox clamps to this range: a loaded value of 150 in a field of 1 to 100 is shown as 100,
    // and SaveData then writes 100.
    spin->setRange(min, max);
    return spin;
}

// One row per check box. The strings are untranslated source texts; tr() turns them into the
// current language when the caption callback runs.
struct TCheckDef {
    const char *Name;
    const char *Caption;
    // Null when the box has no tooltip; the caption callback tests for it.
    const char *Hint;
};

// The row order is the order on the page. A new row also needs its own line in LoadData and in
// SaveData, because those address the boxes by name and do not loop over the table. The context
// string must stay equal to the class name, since tr() looks translations up under it.
const TCheckDef CheckDefs[] = {
    { "FlyingDockTabs", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Flyout-Tabs"), nullptr },
    { "AskForNCPath", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "NC-Pfad abfragen"), nullptr },
    { "ShowPreview", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Vorschau anzeigen"),
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Im Öffnen-Dialog eine Datei-Vorschau anzeigen") },
    { "InvertScroll", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Mausrad invertieren"),
        QT_TRANSLATE_NOOP(
            "TFrGlbCfgSystem", "Die Drehrichtung des Mausrad beim Scrollen wird umgekehrt") },
    { "InvertFastScroll", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Fast-Scroll invertieren"),
        QT_TRANSLATE_NOOP(
            "TFrGlbCfgSystem", "Beim Scrollen wird die Funktion der Strg-Taste umgekehrt") },
    { "StorePriorityToIni",
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Priorität bei Vorgabe übernehmen"),
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem",
            "Bei Elementen, die über einen Paletten-Button definiert sind, wird die Priorität mit "
            "gespeichert.") },
    { "EnterAsTab", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Enter als Tab"),
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem",
            "Mit der Enter-Taste ins nächste Feld springen\ranstatt die Eingabe mit OK zu "
            "beenden.") },
    { "PostOnEdItemChange", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Bearbeiten Auto OK"),
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem",
            "Beim Wechsel des ausgewählten Elements werden\rÄnderungen automatisch übernommen.") },
    { "InsertExternalGroup", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Einfügen als Externe Gruppe"),
        QT_TRANSLATE_NOOP(
            "TFrGlbCfgSystem", "Beim Einfügen einer Gruppe wird eine Externe Gruppe gebildet.") },
    { "CloneToGroup", QT_TRANSLATE_NOOP("TFrGlbCfgSystem", "Hinzufügen in Gruppe"),
        QT_TRANSLATE_NOOP("TFrGlbCfgSystem",
            "Beim Zufügen eines Elements wird es in die aktuellen Gruppenstruktur eingefügt.") },
};

} // namespace

TFrGlbCfgSystem::TFrGlbCfgSystem(TGlbCfgSystem &System, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FSystem(System)
{
    auto *values = new QFormLayout;
    FScaling = MakeSpin(this, "Scaling", 1, 100);
    FScaling->setSuffix(QStringLiteral(" %"));
    FCapture = MakeSpin(this, "Capture", 1, 100);
    Texts().Add([this] { FCapture->setSuffix(u' ' + tr("Pixel")); });
    FMaxUndo = MakeSpin(this, "MaxUndoCount", 0, 10);
    FDefPriority = MakeSpin(this, "DefPriority", 0, 10000);
    values->addRow(TextLabel(this, [] { return tr("Scaling"); }), FScaling);
    values->addRow(TextLabel(this, [] { return tr("Fangradius"); }), FCapture);
    values->addRow(TextLabel(this, [] { return tr("max. Anzahl Undos"); }), FMaxUndo);
    values->addRow(TextLabel(this, [] { return tr("Default-Priorität"); }), FDefPriority);

    // Radio buttons exclude each other among siblings of one parent. Each pair therefore has its
    // own group box; with a shared parent, choosing a feed unit would clear the length unit.
    auto *unitBox = new QGroupBox(this);
    Texts().Add([unitBox] { unitBox->setTitle(tr("Maßeinheit")); });
    FUnitMm = new QRadioButton(QStringLiteral("mm"), unitBox);
    FUnitInch = new QRadioButton(QStringLiteral("inch"), unitBox);
    auto *unitLayout = new QHBoxLayout(unitBox);
    unitLayout->addWidget(FUnitMm);
    unitLayout->addWidget(FUnitInch);
    auto *feedBox = new QGroupBox(this);
    Texts().Add([feedBox] { feedBox->setTitle(tr("Vorschub")); });
    FFeedMMin = new QRadioButton(feedBox);
    FFeedMmMin = new QRadioButton(feedBox);
    Texts().Add([this] {
        FFeedMMin->setText(tr("m/min"));
        FFeedMmMin->setText(tr("mm/min"));
    });
    auto *feedLayout = new QHBoxLayout(feedBox);
    feedLayout->addWidget(FFeedMMin);
    feedLayout->addWidget(FFeedMmMin);
    values->addRow(unitBox);
    values->addRow(feedBox);

    FFileVersion = new QComboBox(this);
    FFileVersion->setObjectName(QStringLiteral("FileVersionStore"));
    // Index 0 is reserved for the "maximal" entry, which stands for version 0. It is added empty
    // so that the callback has an item to name.
    FFileVersion->addItem(QString());
    Texts().Add([this] { FFileVersion->setItemText(0, tr("maximal")); });
    // Adds 17 entries in falling order, so version v sits at index 64 - v: 63 at 1, 60 at 4 and 47
    // at 17.
    for (int v = 63; v >= 47; --v)
        FFileVersion->addItem(QStringLiteral("[%1]").arg(v));
    values->addRow(TextLabel(this, [] { return tr("max. Dateiversion:"); }), FFileVersion);

    auto *checks = new QVBoxLayout;
    for (const TCheckDef &def : CheckDefs) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(def.Name));
        // Holding the address of the row is valid for as long as the callback exists, because the
        // table has static lifetime. The loop's reference itself is not captured.
        Texts().Add([box, d = &def] {
            box->setText(tr(d->Caption));
            if (d->Hint)
                box->setToolTip(tr(d->Hint).replace(u'\r', u'\n'));
        });
        checks->addWidget(box);
        // The same name is used as map key and as object name, so Check() and a search by object
        // name lead to the same box.
        FChecks[QString::fromLatin1(def.Name)] = box;
    }
    // Takes up the spare height, which keeps the boxes together at the top.
    checks->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(values, 1);
    layout->addLayout(checks, 1);
}

QSpinBox *TFrGlbCfgSystem::Spin(const char *Name) const
{
    // Searches all descendants, so the field's place in the layout does not matter. The result is
    // null when no spin box has this name.
    return findChild<QSpinBox *>(QString::fromLatin1(Name));
}

QCheckBox *TFrGlbCfgSystem::Check(const char *Name) const
{
    // Uses find() because operator[] would insert an empty entry for an unknown name and cannot be
    // called on a const map.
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
    (FSystem.FeedRateUnit() == 1 ? FFeedMmMin : FFeedMMin)->setChecked(true);
    // The result of Check() is used without a test here and in SaveData, so each of these names
    // must match a row of CheckDefs exactly, including upper and lower case.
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
    // A stored version that is not offered selects nothing; the first entry ("maximal",
    // in the language in force) stands for 0.
    FFileVersion->setCurrentIndex(
        version == 0 ? 0 : FFileVersion->findText(QStringLiteral("[%1]").arg(version)));
}

void TFrGlbCfgSystem::SaveData()
{
    // A setting added to the page has to be written inside this function, so that it belongs to
    // the same update as the others.
    InUpdate(FSystem, [&] {
        FSystem.SetScaling(FScaling->value());
        FSystem.SetCapture(FCapture->value());
        FSystem.SetMaxUndoCount(FMaxUndo->value());
        FSystem.SetDefPriority(FDefPriority->value());
        // Inch is stored as 1 and mm as 0. LoadData shows a value other than 1 as mm, so a stored
        // 2 would be written back as 0. The feed unit works the same way, with 1 for mm/min.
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
        if (FFileVersion->currentIndex() > 0) {
            bool ok = false;
            // Strips the brackets: "[63]" has four characters, so mid(1, 2) gives "63" and the
            // version becomes 63.
            const int version = text.mid(1, text.size() - 2).toInt(&ok);
            FSystem.SetFileVersionStore(ok ? version : 0);
        } else if (FFileVersion->currentIndex() == 0) {
            FSystem.SetFileVersionStore(0);
        }
    });
}
