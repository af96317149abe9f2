#include "Editor/RItemDrillingRow.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvBaseObjects.h"
#include "Editor/RItemFrames.h"
#include "Editor/RItmDrilling.h"
#include "ItemTypes/OvItemDrillTypes.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace
{

const TItemFrameLayout &DrillingRowTable(bool Horizontal)
{
    static const TItemFrameLayout hor { QStringLiteral("TFrItemDrillingRowHor"), 123, {} };
    static const TItemFrameLayout ver { QStringLiteral("TFrItemDrillingRowVer"), 136, {} };
    return Horizontal ? hor : ver;
}

QString DrillingRowRefHint(int Direction, int Type)
{
    static const char *const h[2][3] = { { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von links"),
                                               QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von Mitte"),
                                               QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von rechts") },
        { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von vorn"), QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von Mitte"),
            QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von hinten") } };
    return QCoreApplication::translate("TFrItemDrillingRow", h[Direction == 0 ? 0 : 1][Type]);
}

// A reference button's caption: where the distance is measured from, in the words of its
// hint without "von" ("links", "Mitte", "hinten").
QString DrillingRowRefCaption(int Direction, int Type)
{
    static const char *const c[2][3] = { { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "links"),
                                               QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Mitte"),
                                               QT_TRANSLATE_NOOP("TFrItemDrillingRow", "rechts") },
        { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "vorn"), QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Mitte"),
            QT_TRANSLATE_NOOP("TFrItemDrillingRow", "hinten") } };
    return QCoreApplication::translate("TFrItemDrillingRow", c[Direction == 0 ? 0 : 1][Type]);
}

QToolButton *DrillingRowButton(QWidget *Parent, const QString &Name, const QString &Text, const QString &Hint = {})
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    b->setCheckable(true);
    return b;
}

QLineEdit *DrillingRowLength(TFrObserver *Host, QWidget *Parent, QFormLayout *Form, const QString &Name,
    const QString &Caption, QHBoxLayout **Row = nullptr, TLengthRule Rule = TLengthRule::Any, const QString &SizeName = {})
{
    auto *w = new QWidget(Parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *e = new QLineEdit(w);
    e->setObjectName(Name);
    auto *u = new QLabel(QStringLiteral("mm"), w);
    l->addWidget(e);
    l->addWidget(u);
    Form->addRow(Caption, w);
    Host->CreateLengObserver(e, u)->SetRule(Rule, SizeName);
    if (Row)
        *Row = l;
    return e;
}

} // namespace

TFrItemBase *NewDrillingRowFrame(QWidget *Owner, bool Horizontal)
{
    return new TFrItemDrillingRow(Owner, Horizontal);
}

TFrItemDrillingRow::TFrItemDrillingRow(QWidget *parent, bool Horizontal)
    : TFrItemTable(parent, DrillingRowTable(Horizontal))
    , FHorizontal(Horizontal)
{
    QFormLayout *geo = NewSection({}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")));
    QWidget *g = geo->parentWidget();
    auto *alignRow = new QWidget(g);
    auto *al = new QHBoxLayout(alignRow);
    al->setContentsMargins(0, 0, 0, 0);
    static const char *const hints[6] = { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von links nach rechts"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "mittig horizontal"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von rechts nach links"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von unten nach oben"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "mittig vertikal"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "von oben nach unten") };
    // The caption says where the row begins and which way it runs (the arrow), the hint
    // says it in words.
    static const char *const captions[6] = { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "|→ links"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "↔ mittig"), QT_TRANSLATE_NOOP("TFrItemDrillingRow", "rechts ←|"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "↑ unten"), QT_TRANSLATE_NOOP("TFrItemDrillingRow", "↕ mittig"),
        QT_TRANSLATE_NOOP("TFrItemDrillingRow", "↓ oben") };
    for (int tag = 0; tag < 6; ++tag) {
        QToolButton *b = DrillingRowButton(alignRow, QStringLiteral("btnAlign%1").arg(tag), tr(captions[tag]), tr(hints[tag]));
        FAlign.at(size_t(tag)) = b;
        al->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] { Align(tag); });
    }
    al->addStretch(1);
    geo->addRow(alignRow);
    QHBoxLayout *startRow = nullptr;
    FStart = DrillingRowLength(this, g, geo, QStringLiteral("edtStart"), tr("Startwert:"), &startRow);
    for (int t = 0; t < 3; ++t) {
        QToolButton *b = DrillingRowButton(g, QStringLiteral("btnStart%1").arg(t), QString::number(t));
        FStartRef.at(size_t(t)) = b;
        startRow->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, t] { StartRef(t); });
    }
    // Holes a grid of 0 apart lie in one another.
    FGrid = DrillingRowLength(this, g, geo, QStringLiteral("edtGrid"), tr("Rasterweite:"), nullptr,
        TLengthRule::Positive, tr("Rasterweite"));
    FMarginRadio = new QRadioButton(tr("Rand"), g);
    FMarginRadio->setObjectName(QStringLiteral("rbMargin"));
    FMarginRadio->setToolTip(tr("Länge angeben"));
    FMarginRadio->setAutoExclusive(false);
    FCountRadio = new QRadioButton(tr("Anzahl"), g);
    FCountRadio->setObjectName(QStringLiteral("rbCount"));
    FCountRadio->setToolTip(tr("Anzahl angeben"));
    FCountRadio->setAutoExclusive(false);
    QHBoxLayout *marginRow = nullptr;
    FMargin = DrillingRowLength(this, g, geo, QStringLiteral("edtMargin"), QString(), &marginRow,
        TLengthRule::NotNegative, tr("Rand"));
    marginRow->insertWidget(0, FMarginRadio);
    FCount = new QLineEdit(g);
    FCount->setObjectName(QStringLiteral("edtCount"));
    auto *countRow = new QWidget(g);
    auto *cl = new QHBoxLayout(countRow);
    cl->setContentsMargins(0, 0, 0, 0);
    FCountRadio->setParent(countRow);
    FCount->setParent(countRow);
    cl->addWidget(FCountRadio);
    cl->addWidget(FCount);
    geo->addRow(countRow);
    // A row of no holes drills nothing.
    ExpObserver(FCount)->SetCountRule(TCountRule::Positive, tr("Anzahl"));
    auto toggleCount = [this](bool WantCount) {
        if (TItemLochreihe *r = Row(); r && !FRefreshing && r->C_Count() != WantCount)
            r->SetC_Count(WantCount);
        Refresh();
    };
    connect(FMarginRadio, &QRadioButton::clicked, this, [toggleCount] { toggleCount(false); });
    connect(FCountRadio, &QRadioButton::clicked, this, [toggleCount] { toggleCount(true); });
    // The three rows across the row's axis, A to B to C: each says which it is, only
    // those switched on take part (the others' values wait greyed), and each switched-on
    // one shows where its bores lie.
    static const char *const rowCaptions[2][3] = { { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Abstand A:"),
                                                       QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Abstand B:"),
                                                       QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Abstand C:") },
        { QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Z-Position A:"), QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Z-Position B:"),
            QT_TRANSLATE_NOOP("TFrItemDrillingRow", "Z-Position C:") } };
    for (int p = 1; p <= 3; ++p) {
        QHBoxLayout *row = nullptr;
        FPosEdit.at(size_t(p - 1)) = DrillingRowLength(this, g, geo, QStringLiteral("edtPosA%1").arg(p),
            tr(rowCaptions[Horizontal ? 1 : 0][p - 1]), &row);
        auto *at = new QLabel(g);
        at->setObjectName(QStringLiteral("lblPosA%1").arg(p));
        FPosAt.at(size_t(p - 1)) = at;
        for (int t = 0; t < 3; ++t) {
            const int tag = p * 10 + t;
            QToolButton *b = DrillingRowButton(g, QStringLiteral("btnPosA%1").arg(tag), QString::number(t));
            FPosRef.at(size_t((p - 1) * 3 + t)) = b;
            row->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, tag] { PosRef(tag); });
        }
        row->addWidget(at);
    }
    auto *depth = new TFrItmDrillingDepth(g);
    geo->addRow(depth);
    FDrillingFrames.push_back(depth);
    if (Horizontal) {
        auto *side = new TFrItmDrillingSide(g);
        auto *rot = new TFrItmDrillingRotSlope(g);
        geo->addRow(side);
        geo->addRow(rot);
        FDrillingFrames.push_back(side);
        FDrillingFrames.push_back(rot);
    }
    auto *mirror = new TFrItmDrillingMirror(g);
    geo->addRow(mirror);
    FDrillingFrames.push_back(mirror);
    QFormLayout *tool = NewSection({}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")));
    FTool = new TFrItmToolSelect(tool->parentWidget());
    FTool->SetToolSelectClasses(ToolClassBit(tsDrill));
    tool->addRow(FTool);
    QFormLayout *tech = NewSection(QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Technologie")), {});
    auto *technology = new TFrItmDrillingTechnology(tech->parentWidget());
    tech->addRow(technology);
    FDrillingFrames.push_back(technology);
}

TItemLochreihe *TFrItemDrillingRow::Row() const
{
    return dynamic_cast<TItemLochreihe *>(AktItem());
}

void TFrItemDrillingRow::AttachItem()
{
    TFrItemTable::AttachItem();
    TItemLochreihe *r = Row();
    if (!r)
        return;
    for (TFrItmDrillingBase *f : FDrillingFrames)
        f->SetItem(r);
    LengObserver(FGrid)->SetExpValue(&r->Grid());
    LengObserver(FMargin)->SetExpValue(&r->Margin());
    ExpObserver(FCount)->SetExpValue(&r->Count());
    for (int p = 1; p <= 3; ++p)
        LengObserver(FPosEdit.at(size_t(p - 1)))->SetExpValue(&r->PosA(p));
    FTool->SetExpToolType(&r->Tooltype());
    FTool->SetExpDiameter(&r->Diameter());
    FTool->SetExpToolId(&r->ToolId());
    FDirection = -1;
    Refresh();
}

void TFrItemDrillingRow::DetachItem()
{
    FDirection = -1;
    TFrItemTable::DetachItem();
}

void TFrItemDrillingRow::ItemChanged()
{
    TFrItemTable::ItemChanged();
    Refresh();
}

void TFrItemDrillingRow::ShowRowPlaces()
{
    TItemLochreihe *r = Row();
    if (!r)
        return;
    const int cross = r->CrossAxis();
    // With no row switched on the bores lie where the row's own point is.
    const bool any = r->ChkA(1) || r->ChkA(2) || r->ChkA(3);
    for (int p = 1; p <= 3; ++p) {
        const bool on = r->ChkA(p);
        FPosEdit.at(size_t(p - 1))->setEnabled(on);
        QString at;
        if (on && cross > 0)
            if (const std::optional<Extended> v = r->RowPosition(p))
                at = tr("%1 = %2 mm")
                         .arg(QLatin1Char("XYZ"[cross - 1]))
                         .arg(FormatFloatPattern(QStringLiteral("0.###"), double(*v), LocalDecimalSeparator()));
        FPosAt.at(size_t(p - 1))->setText(at);
    }
    if (!any && cross > 0) {
        const TVektor p = r->StartPoint();
        FPosAt.at(0)->setText(tr("keine Reihe eingeschaltet: %1 = %2 mm")
                                  .arg(QLatin1Char("XYZ"[cross - 1]))
                                  .arg(FormatFloatPattern(QStringLiteral("0.###"),
                                      double(cross == 1 ? p.x : cross == 2 ? p.y : p.z), LocalDecimalSeparator())));
    }
    // The three fields keep one width whichever of them says where it drills.
    int widest = 0;
    for (QLabel *at : FPosAt)
        widest = std::max(widest, at->text().isEmpty() ? 0 : at->sizeHint().width());
    for (QLabel *at : FPosAt)
        at->setMinimumWidth(widest);
}

void TFrItemDrillingRow::Align(int Tag)
{
    if (TItemLochreihe *r = Row())
        InUpdate(*r, [&] {
            r->SetRichtung(Tag / 3);
            r->SetAdjType(Tag % 3);
        });
    Refresh();
}

void TFrItemDrillingRow::StartRef(int Type)
{
    if (TItemLochreihe *r = Row())
        r->Start().SetRefType(Type);
    Refresh();
}

void TFrItemDrillingRow::PosRef(int Tag)
{
    TItemLochreihe *r = Row();
    const int p = Tag / 10;
    const int t = Tag % 10;
    if (r && p >= 1 && p <= 3 && t >= 0 && t <= 2) {
        TPosRef &pos = r->PosA(p);
        if (!r->ChkA(p)) {
            InUpdate(*r, [&] {
                r->SetChkA(p, true);
                pos.SetRefType(t);
            });
        } else if (pos.RefType() == t) {
            InUpdate(*r, [&] {
                r->SetChkA(p, false);
                pos.SetRefType(0);
            });
        } else {
            pos.SetRefType(t);
        }
    }
    Refresh();
}

void TFrItemDrillingRow::Refresh()
{
    TItemLochreihe *r = Row();
    if (!r || FRefreshing || r->Richtung() < 0 || r->Richtung() > 1)
        return;
    FRefreshing = true;
    const int dir = r->Richtung();
    if (dir != FDirection) {
        // The start follows the row's axis.
        FDirection = dir;
        LengObserver(FStart)->SetExpValue(nullptr);
        LengObserver(FStart)->SetExpValue(&r->Start());
    }
    for (int tag = 0; tag < 6; ++tag) {
        FAlign.at(size_t(tag))->setChecked(tag / 3 == dir && tag % 3 == r->AdjType());
        FAlign.at(size_t(tag))->setEnabled(!FHorizontal || tag / 3 == dir);
    }
    for (int t = 0; t < 3; ++t) {
        FStartRef.at(size_t(t))->setChecked(r->Start().RefType() == t);
        FStartRef.at(size_t(t))->setToolTip(DrillingRowRefHint(dir, t));
        FStartRef.at(size_t(t))->setText(DrillingRowRefCaption(dir, t));
    }
    FMarginRadio->setChecked(!r->C_Count());
    FCountRadio->setChecked(r->C_Count());
    for (int p = 1; p <= 3; ++p)
        for (int t = 0; t < 3; ++t) {
            QToolButton *b = PosButton(p, t);
            b->setChecked(r->ChkA(p) && r->PosA(p).RefType() == t);
            b->setToolTip(DrillingRowRefHint(dir == 0 ? 1 : 0, t));
            b->setText(DrillingRowRefCaption(dir == 0 ? 1 : 0, t));
        }
    ShowRowPlaces();
    FRefreshing = false;
}
