/*
 * Edits up to seven numbers of a tool or spindle, reached through a speed interface, a feed
 * interface and an AxialFeed property that may each be absent. The edits are addressed by
 * TEditIndex, and HasFacet must confirm an index before StoredValue or WriteValue uses it, as
 * these dereference without a check. Feeds are multiplied by the display factor when shown and
 * divided by it when written; speeds are rounded to whole numbers. TextRefusal is the common test
 * for leaving an edit, saving and reporting bad input. Each hint keeps the data it was made from,
 * so a language change can word it again.
 */
#include "MachineConfig/Editor/Gui/RCfgToolSpeed.h"

#include "MachineConfig/Editor/Gui/OvCfgTypedNumberValidator.h"
#include "MachineConfig/Editor/OvCfgFacetFields.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <cmath>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace
{
// Edits whose leaving writes the value, with the unit each shows.
bool CfgSpeedIsFeed(int Index)
{
    // Relies on the enum's order: the three speeds come first, and everything from eFeed on, axial
    // feed included, is a feed.
    return Index >= TFrCfgToolSpeed::eFeed;
}

// The largest speed (U/min) and feed (m/min) a tool is given.
constexpr double CfgMaxSpeed = 100000;
// In metres per minute; TextRefusal converts it to the unit shown before comparing.
constexpr double CfgMaxFeed = 1000;
} // namespace

TFrCfgToolSpeed::TFrCfgToolSpeed(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
    , FFeed(FeedDisplayFor(0))
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("min")), 0, 2);
    grid->addWidget(new QLabel(tr("max ")), 0, 3);
    const char *names[eEditCount] = { "EditSpeed", "EditSpeedMin", "EditSpeedMax", "EditFeed",
                                      "EditFeedMin", "EditFeedMax", "EditAxialFeed" };
    for (int i = 0; i < eEditCount; ++i) {
        FEdits[i] = new QLineEdit(this);
        FEdits[i]->setObjectName(QLatin1String(names[i]));
        FEdits[i]->setMaxLength(CfgSpeedIsFeed(i) ? 8 : 10);
        // The typing rules of a number field: a character no number has is refused as typed.
        FEdits[i]->setValidator(new TCfgTypedNumberValidator(TCfgFieldKind::Float, FEdits[i]));
        // The index is captured by value, so each edit reports its own number.
        connect(FEdits[i], &QLineEdit::editingFinished, this, [this, i] { EditLeft(i); });
    }
    FSpeedLabel = new QLabel(tr("Dre&hzahl:"), this);
    FFeedLabel = new QLabel(tr("&Vorschub:"), this);
    FSpeedLabel->setBuddy(FEdits[eSpeed]);
    FFeedLabel->setBuddy(FEdits[eFeed]);
    grid->addWidget(FSpeedLabel, 1, 0);
    grid->addWidget(FFeedLabel, 2, 0);
    // Value, minimum and maximum follow each other in the enum, so the offsets 0, 1 and 2 give
    // columns 1, 2 and 3, with speeds in row 1 and feeds in row 2.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(FEdits[eSpeed + i], 1, 1 + i);
        grid->addWidget(FEdits[eFeed + i], 2, 1 + i);
    }
    grid->addWidget(new QLabel(tr("U/Min")), 1, 4);
    FFeedUnitLabel = new QLabel(QStringLiteral("m/min"), this);
    grid->addWidget(FFeedUnitLabel, 2, 4);
    // The axial feed has a container of its own, so UpdateControls can hide the label, edit and
    // unit together.
    FAxialRow = new QWidget(this);
    FAxialRow->setObjectName(QStringLiteral("pnlAxialFeed"));
    auto *axial = new QHBoxLayout(FAxialRow);
    axial->setContentsMargins(0, 0, 0, 0);
    FAxialLabel = new QLabel(tr("Axialvorschub:"), FAxialRow);
    FEdits[eAxialFeed]->setParent(FAxialRow);
    FAxialUnitLabel = new QLabel(QStringLiteral("m/min"), FAxialRow);
    axial->addWidget(FAxialLabel);
    axial->addWidget(FEdits[eAxialFeed]);
    axial->addWidget(FAxialUnitLabel);
    grid->addWidget(FAxialRow, 3, 0, 1, 5);
}

// Must come before InitFrame, which puts the unit into the labels. The flag keeps InitFrame from
// replacing this choice with the system setting.
void TFrCfgToolSpeed::SetFeedRateUnit(int Value)
{
    FFeed = FeedDisplayFor(Value);
    FFeedUnitSet = true;
}

void TFrCfgToolSpeed::InitFrame()
{
    TFrEditBaseFrame::InitFrame();
    if (!FFeedUnitSet) {
        const TGlbCfgSystem *system = GlbCfgSystem();
        // Without system settings, unit 0 is used, as in the constructor.
        FFeed = FeedDisplayFor(system ? system->FeedRateUnit() : 0);
    }
    FFeedUnitLabel->setText(FFeed.Unit);
    FAxialUnitLabel->setText(FFeed.Unit);
}

void TFrCfgToolSpeed::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FSpeed = Supports<IToolSpeed>(Data());
    FFeedIntf = Supports<IToolFeed>(Data());
    // Routers and saws publish an axial feed; drills have none.
    auto *object = dynamic_cast<QObject *>(Data());
    // The property is found by name through the meta-object, so no interface is needed. Data that
    // is null or no QObject gives null, and the axial row is hidden.
    FAxialObject = object && object->metaObject()->indexOfProperty("AxialFeed") >= 0 ? object : nullptr;
}

// Depends on the enum's order: 0 to 2 are speeds, 3 to 5 feeds, 6 the axial feed.
bool TFrCfgToolSpeed::HasFacet(int Index) const
{
    if (Index <= eSpeedMax)
        return FSpeed != nullptr;
    if (Index <= eFeedMax)
        return FFeedIntf != nullptr;
    return FAxialObject != nullptr;
}

void TFrCfgToolSpeed::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    const bool canEdit = AccessLevel() < 4;
    for (int i = 0; i < eEditCount; ++i)
        FEdits[i]->setEnabled(HasFacet(i) && canEdit);
    // Labels follow the facet only, whatever the access level.
    FSpeedLabel->setEnabled(FSpeed != nullptr);
    FFeedLabel->setEnabled(FFeedIntf != nullptr);
    FFeedUnitLabel->setEnabled(FFeedIntf != nullptr);
    FAxialLabel->setEnabled(FAxialObject != nullptr);
    FAxialRow->setVisible(FAxialObject != nullptr);
}

// Call only after HasFacet has agreed. The result is in stored units, so feeds are in metres per
// minute.
double TFrCfgToolSpeed::StoredValue(int Index) const
{
    switch (Index) {
    case eSpeed: return FSpeed->GetSpeed();
    case eSpeedMin: return FSpeed->GetSpeedMin();
    case eSpeedMax: return FSpeed->GetSpeedMax();
    case eFeed: return FFeedIntf->GetFeed();
    case eFeedMin: return FFeedIntf->GetFeedMin();
    case eFeedMax: return FFeedIntf->GetFeedMax();
    default: return FAxialObject->property("AxialFeed").toDouble();
    }
}

void TFrCfgToolSpeed::WriteValue(int Index, double Value)
{
    switch (Index) {
    case eSpeed: FSpeed->SetSpeed(Value); break;
    case eSpeedMin: FSpeed->SetSpeedMin(Value); break;
    case eSpeedMax: FSpeed->SetSpeedMax(Value); break;
    case eFeed: FFeedIntf->SetFeed(Value); break;
    case eFeedMin: FFeedIntf->SetFeedMin(Value); break;
    case eFeedMax: FFeedIntf->SetFeedMax(Value); break;
    default: FAxialObject->setProperty("AxialFeed", Value); break;
    }
}

// With a factor of 1000, a stored feed of 5 is shown as 5000. Using setText also clears the edit's
// modified flag, which InputRefusal reads to tell typed text from loaded text.
void TFrCfgToolSpeed::ShowValue(int Index)
{
    const double value = StoredValue(Index);
    if (CfgSpeedIsFeed(Index))
        FEdits[Index]->setText(FormatDisplayFloat(value * FFeed.Factor, FFeed.EditFormat));
    else
        FEdits[Index]->setText(FormatDisplayFloat(value, QStringLiteral("0")));
    UpdateHint(Index);
}

void TFrCfgToolSpeed::UpdateHint(int Index)
{
    // Keeps a snapshot of cutting data and value, taken from the object and not from the edit's
    // text, so call it after the value is written.
    FHints[Index] = THint { true, CuttingDataOf(Data()), StoredValue(Index) };
    FEdits[Index]->setToolTip(HintText(Index));
}

QString TFrCfgToolSpeed::HintText(int Index) const
{
    const THint &hint = FHints[Index];
    return CfgSpeedIsFeed(Index) ? FeedHintText(hint.Data, hint.Value, FFeed) : SpeedHintText(hint.Data, hint.Value);
}

void TFrCfgToolSpeed::changeEvent(QEvent *Event)
{
    TFrEditBaseFrame::changeEvent(Event);
    // Only hints that were made are worded again, from their snapshots; the object is not read.
    if (Event->type() != QEvent::LanguageChange)
        return;
    for (int i = 0; i < eEditCount; ++i)
        if (FHints[i].Shown)
            FEdits[i]->setToolTip(HintText(i));
}

void TFrCfgToolSpeed::ClearData()
{
    TFrEditBaseFrame::ClearData();
    for (QLineEdit *edit : FEdits) {
        edit->clear();
        edit->setToolTip(QString());
    }
    // Clearing the snapshots too keeps a later language change from bringing old hints back.
    for (THint &hint : FHints)
        hint = THint {};
}

// Rows without their facet are passed over and keep the text they have.
void TFrCfgToolSpeed::LoadData()
{
    TFrEditBaseFrame::LoadData();
    for (int i = 0; i < eEditCount; ++i)
        if (HasFacet(i))
            ShowValue(i);
}

void TFrCfgToolSpeed::SaveData()
{
    TFrEditBaseFrame::SaveData();
    for (int i = 0; i < eEditCount; ++i) {
        // A text that is refused is skipped without a message and the object keeps its value; the
        // other rows are still written.
        double value = 0;
        if (HasFacet(i) && TextRefusal(i).isEmpty() && ParseDisplayFloat(FEdits[i]->text(), value))
            WriteValue(i, CfgSpeedIsFeed(i) ? value / FFeed.Factor : std::round(value));
    }
}

// The checks run from empty to no number to out of range, so the reason given is the first that
// applies. Both limits are themselves allowed.
QString TFrCfgToolSpeed::TextRefusal(int Index) const
{
    const QString text = FEdits[Index]->text().trimmed();
    if (text.isEmpty())
        return QCoreApplication::translate("TFrCfgFacet", "Es ist kein Wert eingetragen.");
    double value = 0;
    if (!ParseDisplayFloat(text, value))
        return QCoreApplication::translate("TFrCfgFacet", "\"%1\" ist keine Zahl.").arg(text);
    // With a factor of 1000, the feed limit of 1000 m/min becomes 1000000 in the unit shown, and
    // the message names that figure.
    const double maximum = CfgSpeedIsFeed(Index) ? CfgMaxFeed * FFeed.Factor : CfgMaxSpeed;
    if (value < 0 || value > maximum)
        return QCoreApplication::translate("TFrCfgFacet", "%1 liegt nicht zwischen %2 und %3.")
            .arg(text)
            .arg(0)
            .arg(maximum);
    return {};
}

// Reports the first refused edit in enum order and, if the caller passed a pointer, hands that
// edit back. An empty result means nothing typed is refused.
QString TFrCfgToolSpeed::InputRefusal(QWidget **Edit) const
{
    for (int i = 0; i < eEditCount; ++i) {
        // Only what the user typed: a value shown as loaded is the object's own.
        if (!HasFacet(i) || !FEdits[i]->isEnabled() || !FEdits[i]->isModified())
            continue;
        const QString reason = TextRefusal(i);
        if (reason.isEmpty())
            continue;
        if (Edit)
            *Edit = FEdits[i];
        // Builds the row's name from its translated label: "Dre&hzahl:" loses the mnemonic sign
        // and the colon, and the minimum edit makes it "Drehzahl min".
        QString name = i == eAxialFeed ? FAxialLabel->text() : CfgSpeedIsFeed(i) ? FFeedLabel->text() : FSpeedLabel->text();
        name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        name = name.trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        if (i == eSpeedMin || i == eFeedMin)
            name += QStringLiteral(" min");
        else if (i == eSpeedMax || i == eFeedMax)
            name += QStringLiteral(" max");
        return QCoreApplication::translate("TFrCfgFacet", "%1: %2").arg(name, reason);
    }
    return {};
}

// Runs when an edit is left or Enter is pressed. A refused text stays in the edit and nothing is
// written. A typed speed of 1500.4 is stored as 1500, and with a factor of 1000 a feed of 6000 is
// stored as 6.
void TFrCfgToolSpeed::EditLeft(int Index)
{
    double value = 0;
    if (!HasFacet(Index) || !TextRefusal(Index).isEmpty() || !ParseDisplayFloat(FEdits[Index]->text(), value))
        return;
    // Speeds are whole revolutions per minute.
    WriteValue(Index, CfgSpeedIsFeed(Index) ? value / FFeed.Factor : std::round(value));
    // Only this edit's hint follows; the others keep what they said.
    UpdateHint(Index);
}
