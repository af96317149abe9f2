#include "Joblist/OvLaserDevices.h"

#include "Common/EkCodePage.h"
#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvComPortSettings.h"
#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvTableControlImpl.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cmath>

QString LaserNumber(double Value)
{
    return QString::number(Value, 'f', 3);
}

TProjectorString::TProjectorString(QString Init)
    : FInit(std::move(Init))
    , FOut(FInit)
{
}

void TProjectorString::SetZHeight(double Z)
{
    if (std::fabs(Z - FZHeight) <= 0.1)
        return;
    FZHeight = Z;
    FOut += QStringLiteral("PU; ZH %1; PD; ").arg(LaserNumber(Z));
}

void TProjectorString::AddKontur(const TKontur *K)
{
    if (!K)
        return;
    TVektor p {};
    for (TRefNode *node : *K) {
        const auto *e = dynamic_cast<const TElement *>(node);
        if (!e)
            continue;
        const auto *circle = dynamic_cast<const TKreis *>(e);
        const TVektor s = circle ? circle->PM() : e->P0();
        if (Mode != 0 && !(ClipZMin <= double(s.z) && double(s.z) <= ClipZMax))
            continue;
        SetZHeight(double(s.z));
        QString text;
        if (std::fabs(double(s.x - p.x)) > 0.001 || std::fabs(double(s.y - p.y)) > 0.001) {
            text = QStringLiteral("PU; PA %1,%2; PD; ").arg(LaserNumber(double(s.x)), LaserNumber(double(s.y)));
            p = s;
        }
        if (circle) {
            text += QStringLiteral("CI %1; ").arg(LaserNumber(double(circle->Radius())));
            p.y += circle->Radius();
        } else if (const auto *arc = dynamic_cast<const TBogen *>(e)) {
            text += QStringLiteral("AA %1,%2,%3; ")
                        .arg(LaserNumber(double(arc->PM().x)), LaserNumber(double(arc->PM().y)),
                            LaserNumber(double(arc->Phi() * 57.295779513082320877L)));
            p = arc->P1();
        } else {
            p = e->P1();
            text += QStringLiteral("PA %1,%2; ").arg(LaserNumber(double(p.x)), LaserNumber(double(p.y)));
        }
        FOut += text;
    }
    FOut += QStringLiteral("PU; ");
}

namespace
{
void LaserCollectCups(TItemBase *Item, const TVektor &Offset, QString &Out)
{
    if (!Item)
        return;
    if (dynamic_cast<TItemSaugerKreis *>(Item) || dynamic_cast<TItemSaugerRechteck *>(Item)
        || dynamic_cast<TItemSaugerKontur *>(Item)) {
        const TVektor p = Item->GetAktPosition() + Offset;
        Out += QStringLiteral("ZT%1,%2,%3;").arg(LaserNumber(double(p.x)), LaserNumber(double(p.y)),
            LaserNumber(double(p.z)));
        return;
    }
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i)
            LaserCollectCups(list->Items(i), Offset, Out);
}
} // namespace

QString PointerCupCommands(TItemBase *Item, double OffsetX, double OffsetY, double OffsetZ)
{
    QString out;
    LaserCollectCups(Item, TVektor { OffsetX, OffsetY, OffsetZ }, out);
    return out;
}

TLaserDevice::TLaserDevice(QString Section, QString DefaultInit, QString OutFile, QString Description, QString BitmapFile)
    : FSection(std::move(Section))
    , FDescription(std::move(Description))
    , FInit(std::move(DefaultInit))
    , FOutFile(std::move(OutFile))
    , FBitmapFile(std::move(BitmapFile))
    , FOut(FInit)
    , FPort(std::make_unique<QSerialPort>())
{
    FPort->setBaudRate(9600);
    FPort->setFlowControl(QSerialPort::SoftwareControl);
}

TLaserDevice::~TLaserDevice()
{
    SetLaserControl(nullptr);
    if (FPort && FPort->isOpen())
        FPort->close();
}

void TLaserDevice::SetLaserControl(TLaserControl *Value)
{
    if (Value == FLaserControl)
        return;
    if (FLaserControl)
        FLaserControl->RemoveHandler(this);
    FLaserControl = Value;
    if (FLaserControl)
        FLaserControl->AddHandler(this);
}

void TLaserDevice::ReadSettings(const QString &IniFileName)
{
    if (!QFileInfo(IniFileName).isFile())
        return;
    TIniFile ini(IniFileName);
    FMode = ini.ReadInteger(FSection, QStringLiteral("Mode"), FMode);
    FInit = ini.ReadString(FSection, QStringLiteral("Init"), FInit);
    LoadComPortSettings(*FPort, ini, FSection);
    FOut = FInit;
}

void TLaserDevice::LoadBitmap(const QString &PictureDir)
{
    FBitmap = QImage();
    const QString name = PictureDir.isEmpty() ? QString() : QDir(PictureDir).filePath(FBitmapFile);
    if (!name.isEmpty() && QFileInfo(name).isFile())
        FBitmap.load(name, "BMP");
}

bool TLaserDevice::DriftAusgleich()
{
    if (!FEnabled || (!FDriftOpensAlways && FPort->portName().isEmpty()))
        return false;
    if (!FPort->isOpen() && !FPort->open(QIODevice::ReadWrite)) {
        FLastError = QStringLiteral("%1 \"%2\": %3").arg(FDescription, FPort->portName(), FPort->errorString());
        return false;
    }
    FLastError.clear();
    Send(QStringLiteral("ZD;"));
    if (!FActive) {
        FPort->flush();
        FPort->close();
    }
    return true;
}

QString TLaserDevice::OutFileName() const
{
    return FTempDir.isEmpty() ? QString() : QDir(FTempDir).filePath(FOutFile);
}

void TLaserDevice::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (FPort && FPort->isOpen())
        FPort->close();
}

bool TLaserDevice::OpenPort()
{
    if (FPort->portName().isEmpty())
        return false;
    return FPort->isOpen() || FPort->open(QIODevice::ReadWrite);
}

void TLaserDevice::Send(const QString &Text)
{
    if (FPort && FPort->isOpen())
        FPort->write(EncodeWindows1252(Text));
}

void TLaserDevice::SetActive(bool Value)
{
    if (!FEnabled || Value == FActive)
        return;
    FActive = Value;
    if (FActive) {
        if (OpenPort())
            Send(FOut);
        FLastError.clear();
        const QString name = OutFileName();
        if (name.isEmpty())
            return;
        const QByteArray data = EncodeWindows1252(FOut);
        FLastError = SaveFileContent(name, data);
    } else if (FPort && FPort->isOpen()) {
        Send(FInit);
        FPort->flush();
        FPort->close();
    }
}

TZLaserSupport::TZLaserSupport()
    : TLaserDevice(QStringLiteral("ZLaser"), QStringLiteral("ZO 0,0; ZA 0,0,0; IN; SP1; ZP1; PD; PU;"),
          QStringLiteral("ZLaser.Out"), QStringLiteral("Z-Laser"), QStringLiteral("ZLaser.bmp"))
{
    FDriftOpensAlways = true;
}

TZLaserSupport::~TZLaserSupport()
{
    SetJoblist(nullptr);
    SetTableControl(nullptr);
}

void TZLaserSupport::SetJoblist(TJoblist *Value)
{
    if (Value == FJoblist)
        return;
    if (FJoblist)
        FJoblist->RemoveClient(this);
    FJoblist = Value;
    if (FJoblist)
        FJoblist->AddClient(this);
}

void TZLaserSupport::SetTableControl(ITableControl *Value)
{
    if (Value == FTableControl)
        return;
    if (FTableControl)
        FTableControl->RemoveClient(this);
    FTableControl = Value;
    if (FTableControl)
        FTableControl->AddClient(this);
}

void TZLaserSupport::Rebuild()
{
    if (FJoblist && FTableControl)
        UpdateData(*FJoblist, *FTableControl);
}

void TZLaserSupport::UpdateData(TJoblist &Joblist, ITableControl &TableControl)
{
    if (!Enabled())
        return;
    ++FRebuilds;
    const bool wasActive = Active();
    SetActive(false);
    TProjectorString out(Init());
    out.Mode = Mode();
    for (int i = 1; i <= Joblist.GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = Joblist.GetEdge(i);
        const std::shared_ptr<IZelvDoc> doc = Joblist.GetDocument(i);
        if (!edge || !doc || TableControl.GetTopClamped(edge->TableIndex()))
            continue;
        TItemPanel *panel = doc->ItemPanel();
        const double mid = panel ? panel->OZ() + panel->DZ() * 0.5 : 0;
        if (TableControl.GetBottomClamped(edge->TableIndex())) {
            out.ClipZMin = mid;
            out.ClipZMax = 1000.0;
        } else {
            out.ClipZMin = 0;
            out.ClipZMax = mid;
        }
        out.SetZHeight(0);
        const std::unique_ptr<TKontur> k = doc->GetAsKontur();
        out.AddKontur(k.get());
    }
    SetOutput(out.Out());
    SetActive(wasActive);
}

TMrBeamSupport::TMrBeamSupport()
    : TLaserDevice(QStringLiteral("MrBeam"), QStringLiteral("IN;"), QStringLiteral("MrBeam.Out"), QStringLiteral("Mr.Beam"),
          QStringLiteral("MrBeam.bmp"))
{
}

TMrBeamSupport::~TMrBeamSupport()
{
    SetJoblist(nullptr);
}

void TMrBeamSupport::SetJoblist(TJoblist *Value)
{
    if (Value == FJoblist)
        return;
    if (FJoblist)
        FJoblist->RemoveClient(this);
    FJoblist = Value;
    if (FJoblist)
        FJoblist->AddClient(this);
}

void TMrBeamSupport::UpdateData(TJoblist &Joblist)
{
    if (!Enabled())
        return;
    const bool wasActive = Active();
    SetActive(false);
    QString out = Init() + QStringLiteral("ZX1;");
    try {
        for (int i = 1; i <= Joblist.GetEdgeCount(); ++i) {
            const std::shared_ptr<IZelvDoc> doc = Joblist.GetDocument(i);
            if (!doc)
                continue;
            TItemPanel *panel = doc->ItemPanel();
            const TVektor offset = doc->CalcOffset();
            out += PointerCupCommands(doc->ItemPlatte(), double(offset.x), double(offset.y),
                double(offset.z) + (panel ? panel->OZ() : 0));
        }
    } catch (...) {
        SetActive(wasActive);
        throw;
    }
    SetOutput(out);
    SetActive(wasActive);
}
