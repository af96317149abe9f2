/*
 * Builds TKontur objects from DXF entities and from INI sections that combine several drawings.
 * LoadKontur reads the file and walks its items; the walk calls back into the VisitDxf methods,
 * and each of them styles one element and hands it to the contour FKontur points at. That pointer
 * is set only while a load runs. The INI side recurses through the sections, loads each image with
 * a fresh loader, and places a section's contour before its parent appends it.
 */
#include "Geometry/OvDXFFileSupport.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Geometry/EkDxfColors.h"

#include <QStringList>

std::unique_ptr<TKontur> TKonturLoader::LoadKontur(const QString &aFileName)
{
    TDxfFile file;
    if (!file.LoadFromFile(aFileName))
        return nullptr;
    auto kontur = std::make_unique<TKontur>();
    FKontur = kontur.get();
    // Declared after kontur, so it is destroyed first: FKontur is cleared on every way out,
    // exceptions included, and does not outlive the contour as a dangling pointer.
    struct Reset {
        TKonturLoader *L;
        ~Reset() { L->FKontur = nullptr; }
    } reset { this };
    VisitAllItems(&file);
    if (kontur->Head() == nullptr)
        return nullptr;
    return kontur;
}

void TKonturLoader::Style(TElement &E, const TDxfItem &Item) const
{
    const TColor c = DxfColorToScreen(DxfEffectiveColor(GetDxfFile(), Item));
    E.SetColor(c);
    E.SetFillColor(c);
    E.SetPenStyle(static_cast<TPenStyle>(DxfLineTypeToPenStyle(Item.LType())));
}

void TKonturLoader::VisitDxfLine(TDxfLine *Instance)
{
    EK_ASSERT_MSG(FKontur != nullptr, QStringLiteral("TKonturLoader: No instance!"));
    auto e = std::make_unique<TGerade>(Instance->P0(), Instance->P1());
    Style(*e, *Instance);
    FKontur->AddElement(std::move(e));
}

namespace
{

// +1 for an arc in the drawing plane seen from above, -1 seen from below (its sweep
// then runs clockwise in the drawing); other planes cannot be held by a contour.
int PlaneSense(const TDxfItem &Item)
{
    if (PunktGleich(-1, Item.ECS(), ZAchse, 1e-8L))
        return 1;
    if (PunktGleich(-1, Item.ECS(), ZAchseNeg, 1e-8L))
        return -1;
    throw EDxfException(QStringLiteral("%1 außerhalb der Zeichenebene (Extrusion %2 %3 %4)")
                            .arg(Item.RecordName(), DxfFloatToStr(Item.ECS().x),
                                DxfFloatToStr(Item.ECS().y), DxfFloatToStr(Item.ECS().z)));
}

} // namespace

void TKonturLoader::VisitDxfArc(TDxfArc *Instance)
{
    EK_ASSERT_MSG(FKontur != nullptr, QStringLiteral("TKonturLoader: No instance!"));
    // Both points go through OcsToWcs, but the sweep is a bare angle and needs its sign set here.
    // With extrusion (0,0,-1) a sweep of Pi/2 becomes -Pi/2.
    const int sense = PlaneSense(*Instance);
    const TVektor m = OcsToWcs(Instance->P0(), Instance->ECS());
    const TVektor s = OcsToWcs(Instance->PStart(), Instance->ECS());
    auto e = std::make_unique<TBogen>(m, s, sense * Instance->Phi());
    Style(*e, *Instance);
    FKontur->AddElement(std::move(e));
}

void TKonturLoader::VisitDxfCircle(TDxfCircle *Instance)
{
    EK_ASSERT_MSG(FKontur != nullptr, QStringLiteral("TKonturLoader: No instance!"));
    // Called only for its exception on other planes; a full circle has no sweep to reverse, so the
    // sign is dropped.
    PlaneSense(*Instance);
    auto e
        = std::make_unique<TKreis>(OcsToWcs(Instance->P0(), Instance->ECS()), Instance->Radius());
    Style(*e, *Instance);
    FKontur->AddElement(std::move(e));
}

std::unique_ptr<TKontur> LoadDxfKontur(const QString &aFileName)
{
    TKonturLoader loader;
    return loader.LoadKontur(aFileName);
}

namespace
{

std::unique_ptr<TKontur> LoadIniKonturPath(const TCustomIniFile &IniFile, const QString &Section,
    const QString &BaseDir, QStringList &Path)
{
    // Path holds just the chain from the root section to this one, so two siblings may name the
    // same section. If A names B and B names "a", the message shows A > B > a.
    if (Path.contains(Section, Qt::CaseInsensitive))
        throw Exception(
            QStringLiteral("Konturbild \"%1\" verweist auf sich selbst (%2)")
                .arg(Section, (Path + QStringList { Section }).join(QStringLiteral(" > "))));
    Path.append(Section);
    std::unique_ptr<TKontur> kontur;
    const QString image = IniFile.ReadString(Section, QStringLiteral("Image"), QString());
    if (!image.isEmpty())
        kontur = LoadDxfKontur(AbsolutePath(BaseDir, image));
    const int count = IniFile.ReadInteger(Section, QStringLiteral("Count"), 0);
    // Without an image, the parts still need a contour to be appended to.
    if (count > 0 && !kontur)
        kontur = std::make_unique<TKontur>();
    for (int i = 1; i <= count; ++i) {
        const QString sub = IniFile.ReadString(Section, QString::number(i), QString());
        if (auto part = LoadIniKonturPath(IniFile, sub, BaseDir, Path))
            kontur->AppendKontur(part.get(), false);
    }
    Path.removeLast();
    // Runs after the parts are appended, so the placement covers the image and all parts; a part
    // already carries its own.
    PlaceIniKontur(IniFile, Section, kontur.get());
    return kontur;
}

} // namespace

std::unique_ptr<TKontur> LoadIniKontur(
    const TCustomIniFile &IniFile, const QString &Section, const QString &BaseDir)
{
    QStringList path;
    return LoadIniKonturPath(IniFile, Section, BaseDir, path);
}

void PlaceIniKontur(const TCustomIniFile &IniFile, const QString &Section, TKontur *Kontur)
{
    if (Kontur == nullptr)
        return;
    // Degrees become radians: 90 gives Pi/2. Missing keys read as 0.
    Kontur->SetRot(IniFile.ReadFloat(Section, QStringLiteral("ImageRot"), 0) * Pi / 180);
    Kontur->MoveDelta({ IniFile.ReadFloat(Section, QStringLiteral("ImageTransX"), 0),
        IniFile.ReadFloat(Section, QStringLiteral("ImageTransY"), 0),
        IniFile.ReadFloat(Section, QStringLiteral("ImageTransZ"), 0) });
}
