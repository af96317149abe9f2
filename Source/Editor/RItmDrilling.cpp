/*
 * Provides the panels that edit one drilling: side, mirroring, cycle and feeds, rotation and
 * slope, and depth. Their shared base holds the item and an observer on it; SetItem detaches the
 * old item, attaches the new one, and from then on an update of the item runs ItemChanged, which
 * refreshes the widgets. Input travels back through the item's setters or through observers bound
 * to the item's own expressions. Panels whose buttons react to toggled raise FShowing while they
 * load values, because setting a button from code emits that signal too.
 */
#include "Editor/RItmDrilling.h"

#include "Common/EkColors.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkLengUnit.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ItemTypes/OvItemDrillTypes.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLocale>
#include <climits>
#include <cmath>

namespace
{

// The buttons are checkable, so a click flips the checked state before the clicked handler runs.
QToolButton *DrillingButton(QWidget *Parent, const QString &Name, const QString &Text, const QString &Hint)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    b->setCheckable(true);
    return b;
}

QSpinBox *DrillingSpinner(QWidget *Parent, const QString &Name, int Step, const QString &Suffix)
{
    auto *s = new QSpinBox(Parent);
    s->setObjectName(Name);
    // A QSpinBox starts with the range 0 to 99 and would clamp values outside it; the full int
    // range lets them through.
    s->setRange(INT_MIN, INT_MAX);
    s->setSingleStep(Step);
    s->setSuffix(Suffix);
    return s;
}

// Shows up to three decimals without trailing zeros, so 12.5 becomes "12,5" where the separator is
// a comma, and zero becomes "0".
QString DrillingAngleText(double V)
{
    return FormatFloatPattern(QStringLiteral("#0.###;-#0.###;0"), V, LocalDecimalSeparator());
}

bool DrillingParseAngle(const QString &Text, double &V)
{
    QString t = Text.trimmed();
    t.replace(LocalDecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    V = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(V);
}

// From side (row) to side (column).
constexpr int cDrillingSideCodes[5][5] = {
    { 0, -2, -1, 2, 1 },
    { 2, 0, 3, 12, -3 },
    { 1, -3, 0, 3, 11 },
    { -2, 12, -3, 0, 3 },
    { -1, 3, 11, -3, 0 },
};

// The deepest bore the board takes along the drilling's axis (its thickness from the top
// or the bottom, its length or width from an end or an edge), with what limits it; none
// for an axis that lies in the face.
std::optional<TExpLengObserver::TLengthLimitValue> BoreDepthLimit(TItemBohrung &D)
{
    const TVektor dir = D.Direction();
    int axis = 0;
    const char *what = nullptr;
    switch (D.Side()) {
    case 0:
    case 5:
        axis = 3;
        // The macro just marks the text for the translation tools; the lookup happens at the end,
        // in the same context.
        what = QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattendicke");
        break;
    case 1:
    case 3:
        axis = 1;
        what = QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattenlänge");
        break;
    case 2:
    case 4:
        axis = 2;
        what = QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattenbreite");
        break;
    default:
        return std::nullopt;
    }
    // The share of the direction that runs along the limiting axis; the sign is dropped because a
    // bore may point either way.
    const double along = std::fabs(double(axis == 1 ? dir.x : axis == 2 ? dir.y : dir.z));
    const double extent = double(D.GetPanelD(axis));
    // A bore nearly at right angles to the axis would divide by almost zero. The negated
    // comparison also turns away an extent that is NaN.
    if (along < 1e-6 || !(extent > 0))
        return std::nullopt;
    // A slanted bore has a longer way through the board. With a direction of length one, a
    // thickness of 19 and a z share of 0.5, the limit is 19 / 0.5 = 38.
    return TExpLengObserver::TLengthLimitValue { extent / along,
        QCoreApplication::translate("TFrItmDrillingDepth", what) };
}

} // namespace

// ----- TFrItmDrillingBase -------------------------------------------------------------------------

TFrItmDrillingBase::TFrItmDrillingBase(QWidget *parent)
    : TFrObserver(parent)
{
}

TFrItmDrillingBase::~TFrItmDrillingBase()
{
    // The observer's callbacks capture this frame, so it is taken off the item before the frame's
    // members go.
    if (FItemObserver)
        FItemObserver->SetSubject(nullptr);
}

void TFrItmDrillingBase::SetItem(TItemBohrung *Value)
{
    if (Value == FItem)
        return;
    if (FItem)
        DetachItem();
    FItem = Value;
    if (!FItemObserver) {
        FItemObserver = std::make_unique<TObserver>();
        // The item is being destroyed here, so FItem is simply forgotten and DetachItem is not
        // called.
        FItemObserver->SetOnNotifyRelease([this](TObserver *) {
            FItem = nullptr;
            TFrObserver::Clear();
        });
    }
    // The update callback stays empty while the subject changes and AttachItem runs, so
    // ItemChanged cannot be called from here on a half-attached frame. It is installed again once
    // attaching is done.
    FItemObserver->SetOnUpdate({});
    FItemObserver->SetSubject(FItem);
    if (FItem) {
        AttachItem();
        FItemObserver->SetOnUpdate([this](TObserver *) {
            if (FItem)
                ItemChanged();
        });
    }
}

void TFrItmDrillingBase::Clear()
{
    SetItem(nullptr);
    TFrObserver::Clear();
}

// ----- TFrItmDrillingSide -------------------------------------------------------------------------

TFrItmDrillingSide::TFrItmDrillingSide(QWidget *parent)
    : TFrItmDrillingBase(parent)
{
    setObjectName(QStringLiteral("FrItmDrillingSide"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Shown in the drilling's and the drilling row's frames, both laid out from tables.
    static const char *const hints[4] = { QT_TRANSLATE_NOOP("TFrItemTable", "von links"),
        QT_TRANSLATE_NOOP("TFrItemTable", "von vorn"), QT_TRANSLATE_NOOP("TFrItemTable", "von rechts"),
        QT_TRANSLATE_NOOP("TFrItemTable", "von hinten") };
    // Left, front, right and rear around the panel in the middle.
    static const int cells[4][2] = { { 1, 0 }, { 2, 1 }, { 1, 2 }, { 0, 1 } };
    for (int s = 1; s <= 4; ++s) {
        QToolButton *b = DrillingButton(
            this, QStringLiteral("btnSide%1").arg(s), QString::number(s), QCoreApplication::translate("TFrItemTable", hints[s - 1]));
        FSides.at(size_t(s - 1)) = b;
        grid->addWidget(b, cells[s - 1][0], cells[s - 1][1]);
        // Uses clicked, not toggled: setChecked in ItemChanged does not emit clicked, so
        // refreshing the buttons cannot turn the drilling and no FShowing guard is needed.
        connect(b, &QToolButton::clicked, this, [this, s] { ChooseSide(s); });
    }
    FPanel = new QToolButton(this);
    FPanel->setObjectName(QStringLiteral("btnPanel"));
    // The middle button cannot be pressed; it just shows the panel in its configured colour.
    FPanel->setEnabled(false);
    grid->addWidget(FPanel, 1, 1);
    FColors = GlbCfgItemColors();
    if (FColors)
        FColors->RegisterNotify(this);
    VisualStyleChanged();
}

TFrItmDrillingSide::~TFrItmDrillingSide()
{
    // FColors is compared with the current global object before it is used, so a pointer to a
    // colour object that has since been replaced or removed is not followed.
    if (FColors && FColors == GlbCfgItemColors())
        FColors->DeregisterNotify(this);
}

// Looks up the code that TurnAround takes to bring a drilling from one side to another. From 1 to
// 2 gives 3 and back gives -3; between opposite sides the code is the same both ways, 12 for 1 and
// 3, 11 for 2 and 4. Zero means no turn: the same side twice, or a side outside 0 to 4, such as 5.
int TFrItmDrillingSide::TransformCode(int From, int To)
{
    if (From < 0 || From > 4 || To < 0 || To > 4)
        return 0;
    return cDrillingSideCodes[From][To];
}

void TFrItmDrillingSide::ChooseSide(int Side)
{
    TItemBohrung *item = Item();
    if (item && Side != item->Side()) {
        const int code = TransformCode(item->Side(), Side);
        if (code != 0)
            InUpdate(*item, [&] { item->TurnAround(code); });
    }
    // Runs even when nothing was turned. A click on the button of the current side has just
    // unchecked it, and a click without an item or with code 0 has checked a button that does not
    // apply; this restores the true state.
    ItemChanged();
}

void TFrItmDrillingSide::ItemChanged()
{
    // With no item the side is -1, which matches no button; a drilling on side 0 or 5 likewise
    // leaves all four unchecked.
    const int side = Item() ? Item()->Side() : -1;
    for (int s = 1; s <= 4; ++s)
        FSides.at(size_t(s - 1))->setChecked(s == side);
}

void TFrItmDrillingSide::VisualStyleChanged()
{
    // Without a colour configuration the panel button keeps the style it has.
    if (const TGlbCfgItemColors *colors = GlbCfgItemColors())
        FPanel->setStyleSheet(QStringLiteral("background-color: %1;")
                .arg(ColorToQColor(colors->PanelTop()).name()));
}

// ----- TFrItmDrillingMirror -----------------------------------------------------------------------

TFrItmDrillingMirror::TFrItmDrillingMirror(QWidget *parent)
    : TFrItmDrillingBase(parent)
{
    setObjectName(QStringLiteral("FrItmDrillingMirror"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    static const char *const axes[3] = { "X", "Y", "Z" };
    for (int a = 1; a <= 3; ++a) {
        const QString n = QLatin1String(axes[a - 1]);
        QToolButton *b = DrillingButton(this, QStringLiteral("btnMir") + n, QStringLiteral("in ") + n,
            QCoreApplication::translate("TFrItmDrillingMirror", "Bohrung in %1 spiegeln").arg(n));
        FButtons.at(size_t(a - 1)) = b;
        row->addWidget(b);
        connect(b, &QToolButton::toggled, this, [this, a](bool Down) {
            // toggled also fires when ItemChanged sets the buttons, so the flag keeps a refresh
            // from calling the setters.
            if (FShowing || !Item())
                return;
            if (a == 1)
                Item()->SetMirX(Down);
            else if (a == 2)
                Item()->SetMirY(Down);
            else
                Item()->SetMirZ(Down);
        });
    }
    row->addStretch(1);
}

void TFrItmDrillingMirror::ItemChanged()
{
    if (!Item())
        return;
    // Covers all three buttons. Otherwise loading a drilling with MirX set into an unchecked
    // button would call SetMirX during the refresh.
    FShowing = true;
    FButtons[0]->setChecked(Item()->MirX());
    FButtons[1]->setChecked(Item()->MirY());
    FButtons[2]->setChecked(Item()->MirZ());
    FShowing = false;
}

// ----- TFrItmDrillingTechnology -------------------------------------------------------------------

TFrItmDrillingTechnology::TFrItmDrillingTechnology(QWidget *parent)
    : TFrItmDrillingBase(parent)
{
    setObjectName(QStringLiteral("FrItmDrillingTechnology"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    FCycle = DrillingSpinner(this, QStringLiteral("edtCycle"), 1, QString());
    form->addRow(tr("Zyklus:"), FCycle);
    for (int i = 0; i < 3; ++i) {
        // The percent sign is a suffix for display and not part of the number, so the observer
        // works with the plain value.
        FFeeds.at(size_t(i)) = DrillingSpinner(this, QStringLiteral("edtFeed%1").arg(i + 1), 10, QStringLiteral("%"));
        form->addRow(tr("Vorschub %1:").arg(i + 1), FFeeds.at(size_t(i)));
    }
}

void TFrItmDrillingTechnology::AttachItem()
{
    // Cycle and feeds are handed over as the item's own expressions, so this panel needs no change
    // handlers of its own.
    SpinnerObserver(FCycle)->SetExpValue(&Item()->Cycle());
    SpinnerObserver(FFeeds[0])->SetExpValue(&Item()->Feed());
    SpinnerObserver(FFeeds[1])->SetExpValue(&Item()->Feed2());
    SpinnerObserver(FFeeds[2])->SetExpValue(&Item()->Feed3());
}

// ----- TFrItmDrillingRotSlope ---------------------------------------------------------------------

TFrItmDrillingRotSlope::TFrItmDrillingRotSlope(QWidget *parent)
    : TFrItmDrillingBase(parent)
{
    setObjectName(QStringLiteral("FrItmDrillingRotSlope"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    FRotation = new QLineEdit(this);
    FRotation->setObjectName(QStringLiteral("edtDrehung"));
    auto *dv = new QDoubleValidator(FRotation);
    dv->setLocale(QLocale::c());
    FRotation->setValidator(dv);
    FSlope = new QLineEdit(this);
    FSlope->setObjectName(QStringLiteral("edtNeigung"));
    FSlope->setValidator(new QIntValidator(FSlope));
    form->addRow(tr("Drehung:"), FRotation);
    form->addRow(tr("Neigung:"), FSlope);
    // editingFinished comes with Return or when the field loses focus, not from setText, so
    // ItemChanged can refill the field without a guard. Text that cannot be read as a number
    // leaves the item as it is.
    connect(FRotation, &QLineEdit::editingFinished, this, [this] {
        double v = 0;
        if (Item() && DrillingParseAngle(FRotation->text(), v))
            Item()->SetDrehung(v);
    });
    connect(FSlope, &QLineEdit::editingFinished, this, [this] {
        double v = 0;
        if (Item() && DrillingParseAngle(FSlope->text(), v))
            Item()->SetNeigung(v);
    });
}

void TFrItmDrillingRotSlope::ItemChanged()
{
    if (!Item())
        return;
    FRotation->setText(DrillingAngleText(Item()->Drehung()));
    FSlope->setText(DrillingAngleText(Item()->Neigung()));
}

// ----- TFrItmDrillingDepth ------------------------------------------------------------------------

TFrItmDrillingDepth::TFrItmDrillingDepth(QWidget *parent)
    : TFrItmDrillingBase(parent)
{
    setObjectName(QStringLiteral("FrItmDrillingDepth"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Bohrtiefe:"), this));
    FDepth = new QLineEdit(this);
    FDepth->setObjectName(QStringLiteral("edtDepth"));
    row->addWidget(FDepth);
    auto *unit = new QLabel(QStringLiteral("mm"), this);
    unit->setObjectName(QStringLiteral("unitDepth"));
    row->addWidget(unit);
    FThrough = DrillingButton(this, QStringLiteral("btnThrough"), tr("durchbohren"), QString());
    row->addWidget(FThrough);
    TExpLengObserver *depth = CreateLengObserver(FDepth, unit);
    depth->SetRule(TLengthRule::NotNegative, tr("Bohrtiefe"));
    // Deeper than the board the drill runs into what holds it; a through bore goes
    // through whatever its depth says.
    depth->SetLimit([this]() -> std::optional<TExpLengObserver::TLengthLimitValue> {
        // The item is fetched when the limit is asked for, not when the rule is set up, so the
        // check follows later changes of item, side or direction.
        TItemBohrung *d = Item();
        if (!d || d->Through())
            return std::nullopt;
        return BoreDepthLimit(*d);
    });
    connect(FThrough, &QToolButton::toggled, this, [this](bool Down) {
        if (!FShowing && Item())
            Item()->SetThrough(Down);
    });
}

void TFrItmDrillingDepth::AttachItem()
{
    LengObserver(FDepth)->SetExpValue(&Item()->Depth());
    // The button is offered for drillings on side 0 and hidden for the other sides.
    FThrough->setVisible(Item()->Side() == 0);
    // The base installs its update callback after AttachItem returns, so the first display has to
    // be started here.
    ItemChanged();
}

// Needs an item, as it uses Item() unchecked: AttachItem runs with one set, and the base tests for
// one before it passes on an update.
void TFrItmDrillingDepth::ItemChanged()
{
    // Setting the button below emits toggled, which would otherwise call SetThrough on the item
    // while it is being shown.
    FShowing = true;
    const bool through = Item()->Through();
    FThrough->setChecked(through);
    // The field is the drilling's depth, through or not: what it shows is what the item
    // keeps and what the user types is taken (the depth stays when "durchbohren" is
    // switched off again).
    LengObserver(FDepth)->SetExpValue(&Item()->Depth());
    FShowing = false;
}
