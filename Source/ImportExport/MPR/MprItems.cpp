#include "ImportExport/MPR/MprItems.h"

#include "ImportExport/MPR/MprBaseItems.h"
#include "ImportExport/MPR/MprClassTables.h"

#include <mutex>

const std::vector<TMprClassSpec> &MprBaseClassSpecs()
{
    static const std::vector<TMprClassSpec> specs = {
        { "TBaseItem", nullptr, "" },
        { "TBaseVariable", "TBaseItem", "Comment Expression IsInputVar:b Name" },
        { "TBaseVariableList", "TBaseItem", "Items:I Nr:i" },
        { "TMprHeader", "TBaseItem",
          "ANZ CB DN DW FM GP GXY GY INCH MAT MI ML NA NE NP O2 O3 O4 O5 OP R:T0-27 UP "
          "VERSION VIEW _BSX _BSY _BSZ _FNX _FNY _RNX _RNY _RNZ _RX _RY" },
        { "TMprWorkpiece", "TBaseItem",
          "Contours:I CoordinateSystems:I Header:R=TMprHeader Items:I Variables:I" },
        { "TMprCoordinateSystem", "TBaseItem", "D1 D2 KI MI Nr:i NrText XF XP YF YP ZF ZP" },
    };
    return specs;
}

const std::vector<TMprClassSpec> &MprItemClassSpecs()
{
    static const std::vector<TMprClassSpec> specs = {
        { "TMprItem", "TBaseItem", "" },
        { "TMprItemWerkstck", "TMprItem",
          "AufmassX AufmassY DimX DimY DimZ OfsX OfsY RawDimX RawDimY RawOfsX RawOfsY RawOfsZ" },
        { "TMprItemKommentar", "TMprItem", "Lines:L" },
        { "TMprItemBearbeitung", "TMprItem",
          "Absaugung:i Condition Enable:b1 Haubenposition:i MessenX:b MessenY:b MessenZ:b "
          "MessfaktorX MessfaktorY MessfaktorZ Spindel2VersatzY Spindelsteuerung:i Werkzeuge" },
        // Drillings
        { "TMprItemBohrung", "TMprItemBearbeitung",
          "Durchmesser Koordinatensystem PositionX PositionY Tiefe Vorschub Werkzeug" },
        { "TMprItemLochreihe", "TMprItemBohrung", "Anzahl Laenge Raster Zentriert:b" },
        { "TMprItemBohrVert", "TMprItemLochreihe",
          "Bohrmodus Drehzahl:i Steigung SteigungX SteigungY Werkzeugtyp" },
        { "TMprItemBohrHoriz", "TMprItemLochreihe",
          "Anfahrabstand Bohrseite C_Winkel Modus PositionZ" },
        { "TMprItemBohrUniv", "TMprItemLochreihe", "A_Winkel C_Winkel PositionZ" },
        { "TMprItemUfluBohr", "TMprItemBohrung", "Anfahrabstand C_Winkel Modus PositionZ" },
        // Pockets
        { "TMprItemPocket", "TMprItemBearbeitung",
          "Drehsinn:i Tiefe Vorschub Werkzeug ZustellFaktor ZustellTiefe" },
        { "TMprItemSimplePocket", "TMprItemPocket",
          "DimX DimY Drehung Eckenradius Koordinatensystem PositionX PositionY PositionZ" },
        { "TMprItemTasche", "TMprItemSimplePocket", "WerkzeugDurchmesser" },
        { "TMprItemVTasche", "TMprItemSimplePocket", "A_Winkel C_Winkel Modus" },
        { "TMprItemHTasc", "TMprItemSimplePocket", "Anfahrabstand C_Winkel Modus WerkzeugDurchmesser" },
        { "TMprItemUflurTasche", "TMprItemSimplePocket",
          "Anfahrabstand Anfahrmodus:i C_Winkel Modus" },
        { "TMprItemFreiFormTasche", "TMprItemPocket",
          "Abstand AnfahrabstandZ Element MechanischeTastung:b Tasthub ZustellVorschub "
          "Z_Taster:b" },
        // Grooves
        { "TMprItemGroove", "TMprItemBearbeitung",
          "EinsetzModus:i EndPositionX EndPositionY FahrModus Koordinatensystem ModusNuten:i "
          "ModusVorritzen:i NutenTiefe StartPositionX StartPositionY VorritzTiefe Vorschub "
          "Werkzeug WkzKorrektur:i" },
        { "TMprItemNuten", "TMprItemGroove",
          "Abstand EingabeArt:i Nutbreite Optimierung:b Winkel Zustellfaktor" },
        { "TMprItemNut_R", "TMprItemGroove",
          "Neigung NutenZ ReferenzModus:i StartPositionZ VorritzZ" },
        // Suction cups
        { "TMprItemSauger", "TMprItemBearbeitung",
          "Drehung Koordinatensystem PositionX PositionY Typ" },
        { "TMprItemKonsolenSauger", "TMprItemBearbeitung",
          "Anzahl Drehung:T1-20 Koordinatensystem Position:T1-20 Typ:T1-20 Vakuum:T1-20" },
        { "TMprItemSaugerL", "TMprItemKonsolenSauger", "PositonY" },
        { "TMprItemSaugerK", "TMprItemKonsolenSauger", "PositionX" },
        // Polygons
        { "TMprItemPolygonBase", "TMprItemBearbeitung",
          "Data:L DimX DimY Drehung Einbetten:b Koordinatensystem Name PositionX PositionY" },
        { "TMprItemPolygonzug", "TMprItemPolygonBase",
          "MechanischeTastung:b Tasthub Tiefe Vorschub Werkzeug WkzKorrektur:i Z_Taster:b" },
        { "TMprItemGrafischerKommentar", "TMprItemPolygonBase",
          "LinienBreite LinienFarbe:i LinienTyp" },
        // Machinings along contours
        { "TMprItemKonturbearbeitung", "TMprItemBearbeitung",
          "EndElement Richtung:i StartElement" },
        { "TMprItemContourMilling", "TMprItemKonturbearbeitung",
          "AbfahrModus Abstand AnfahrModus C_Winkel Drehzahl DrehzahlModus:i EinsetzModus "
          "Modus PositionZ Vorschub Werkzeug WerkzeugSeite" },
        { "TMprItemKonturFraesen", "TMprItemContourMilling",
          "Kommentar StufenAnzahl StufenEin:b StufenZStart VerlaengerungEnd VerlaengerungStart "
          "WerkzeugDurchmesser",
          "IMprItemKonturfraesen" },
        { "TMprItemKonturfraesenC", "TMprItemContourMilling",
          "VerlaengerungEnd VerlaengerungStart" },
        { "TMprItemVertGetastetFraesen", "TMprItemContourMilling",
          "C_Absolut C_NeuModus Tasthub TestModus Z_WertTastung" },
        { "TMprItemVektorFraesen", "TMprItemContourMilling",
          "A_Winkel C_Relativ KonturGlaetten MaximaleBahnabweichung MaximaleWinkelabweichung "
          "MindestSatzlaenge MindestWinkel SeiteXY" },
        { "TMprItemUnterflurFraesen", "TMprItemContourMilling", "AbfahrAbstand AnfahrAbstand" },
        { "TMprItemHorizontalesFraesen", "TMprItemContourMilling",
          "AbfahrAbstand AnfahrAbstand A_Winkel SeiteXY" },
        // Grinding has the milling's properties, but derives from the contour machining and
        // keeps its speed mode as text.
        { "TMprItemSchleifen", "TMprItemKonturbearbeitung",
          "AbfahrModus Abstand AnfahrModus C_Winkel Drehzahl DrehzahlModus EinsetzModus Modus "
          "PositionZ Vorschub Werkzeug WerkzeugSeite" },
        { "TMprItemNeustr", "TMprItemKonturbearbeitung",
          "Automatisch Dateiname Kommentar Ort:N1-16 Strecke:T1-16 Typ:N1-16 Wert:T1-16" },
        { "TMprItemLaserAnzeige", "TMprItemKonturbearbeitung", "Vorschub ZyklenAnzahl" },
        { "TMprItemFK_Fraesen", "TMprItemKonturbearbeitung",
          "AnfahrwegHinterkante Vorschub Werkzeug WerkzeugSeite" },
        { "TMprItemCF_Schleifen", "TMprItemKonturbearbeitung", "Abstand Drehzahl Werkzeug" },
        { "TMprItemCF_KTRStation", "TMprItemKonturbearbeitung", "Abstand Werkzeug" },
        { "TMprItemCF_Fraesen", "TMprItemKonturbearbeitung",
          "Abstand Bezugskante Schnittgeschwindigkeit Werkzeug" },
        { "TMprItemAblauf", "TMprItemKonturbearbeitung", "Items:I Name" },
        // Program, measuring, handling and block items
        { "TMprItemUniversalMakro", "TMprItemBearbeitung",
          "Drehung Drehzahl DrehzahlModus:i Einbetten:b Koordinatensystem Lines:L Name "
          "Parameter:T1-4 Parsen:b PositionX PositionY PositionZ Unterprogramm:L Vorschub "
          "Werkzeug" },
        { "TMprItemNcCode", "TMprItemBearbeitung",
          "Koordinatensystem Lines:L Name Parsen:b PositionX PositionY PositionZ "
          "UnterprogrammAufruf:b WerkzeugAblegen:b" },
        { "TMprItemNcStop", "TMprItemBearbeitung",
          "AusgabeX:b AusgabeY:b Kommentar Koordinatensystem Modus PositionX PositionY "
          "Synchron:b VakuumLoesen:b VersatzX VersatzY Vorschub" },
        { "TMprItemNcNeu", "TMprItemBearbeitung",
          "A_ C_ Element F_ G_ Heizleistung Heizleistung2 M_ NC_ Strecke:T1-10 S_ Typ:N1-10 "
          "Wert:T1-10 Z_" },
        { "TMprItemKomponente", "TMprItemBearbeitung",
          "Data:R Einbetten:b Koordinatensystem Name PositionX PositionY PositionZ Privat:b "
          "VariablenWerte:L" },
        { "TMprItemBlock", "TMprItemBearbeitung",
          "CNC_Schleife Items:I Koordinatensystem Name PositionX PositionY PositionZ" },
        { "TMprItemTransport", "TMprItemBearbeitung",
          "AnschlagModus Koordinatensystem Modus Reinigen Richtung Stapelnummer VersatzStapelX "
          "VersatzStapelY VersatzStapelZ VersatzTischX VersatzTischY VersatzTischZ Vorschub "
          "Werkzeug" },
        { "TMprItemAusTransport", "TMprItemBearbeitung",
          "Koordinatensystem Kritisch Links PositionX PositionYLinks PositionYRechts Rechts "
          "VersatzX Vorschub Werkzeug WerkzeugKennungLinks WerkzeugKennungRechts" },
        { "TMprItemMessoriz", "TMprItemBearbeitung",
          "Anfahrabstand Koordinatensystem Messpunkt MessRichtung PositionsModus:i PositionX "
          "PositionY PositionZ Tiefe Werkzeug" },
        { "TMprItemLageVermessen", "TMprItemBearbeitung",
          "MessModus MesspunktX:T1-3 MesspunktY:T1-3 MesspunktZ:T1-3 PositionsModus:i "
          "RohteilVermessen Werkzeug Winkel" },
        { "TMprItemKlink", "TMprItemBearbeitung",
          "AbstandEckeH AbstandEckeV AbstandH AbstandV AusklinkModus Element Modus OffsetC_HK "
          "OffsetC_VK Werkzeug WerkzeugSeite" },
        { "TMprItemGebiet", "TMprItemBearbeitung",
          "Abstand AnfahrabstandZ Element HorizontaleSchnitte HorizontaleSchnitteYMinus "
          "HorizontaleSchnitteYPlus HorizontalVorVertikal MindestBahnlaenge Modus NCStop "
          "ParameterAuto PositionZ RasterX RasterY ResteTrennen RestflaecheZerkleinern "
          "Restkontur SchnitteXPlus SchnitteYPlus Schwellenwert Sperrfaeche VertikaleSchnitte "
          "VertikaleSchnitteXMinus VertikaleSchnitteXPlus Vorschub WerkstueckKante Werkzeug "
          "ZickzackHorizontal ZickzackVertikal ZustellTiefe" },
        { "TMprItemCF_Station", "TMprItemBearbeitung", "Werkzeug" },
    };
    return specs;
}

namespace
{

const char *const MprItemRegistrationOrder[] = {
    "TMprCoordinateSystem", "TMprItem", "TMprItemAblauf", "TMprItemAusTransport",
    "TMprItemBearbeitung", "TMprItemBlock", "TMprItemBohrHoriz", "TMprItemBohrung",
    "TMprItemBohrUniv", "TMprItemBohrVert", "TMprItemCF_KTRStation", "TMprItemCF_Schleifen",
    "TMprItemCF_Station", "TMprItemContourMilling", "TMprItemFK_Fraesen",
    "TMprItemFreiFormTasche", "TMprItemGebiet", "TMprItemGrafischerKommentar", "TMprItemGroove",
    "TMprItemHorizontalesFraesen", "TMprItemHTasc", "TMprItemKlink", "TMprItemKommentar",
    "TMprItemKomponente", "TMprItemKonsolenSauger", "TMprItemKonturbearbeitung",
    "TMprItemKonturFraesen", "TMprItemKonturfraesenC", "TMprItemLageVermessen",
    "TMprItemLaserAnzeige", "TMprItemLochreihe", "TMprItemMessoriz", "TMprItemNcCode",
    "TMprItemNcNeu", "TMprItemNcStop", "TMprItemNeustr", "TMprItemNut_R", "TMprItemNuten",
    "TMprItemPocket", "TMprItemPolygonBase", "TMprItemPolygonzug", "TMprItemSauger",
    "TMprItemSaugerK", "TMprItemSaugerL", "TMprItemSchleifen", "TMprItemSimplePocket",
    "TMprItemTasche", "TMprItemTransport", "TMprItemUfluBohr", "TMprItemUflurTasche",
    "TMprItemUniversalMakro", "TMprItemUnterflurFraesen", "TMprItemVektorFraesen",
    "TMprItemVertGetastetFraesen", "TMprItemVTasche", "TMprItemWerkstck", "TMprWorkpiece",
};

void RegisterMprClassList(const char *const *Names, int Count)
{
    for (int i = 0; i < Count; ++i) {
        const TMprClassInfo &cls = MprClass(Names[i]);
        TBaseItemFactory::RegisterClass(cls.Interface(), cls.Name());
    }
}

} // namespace

const char *const *MprItemClassNames(int &Count)
{
    Count = int(std::size(MprItemRegistrationOrder));
    return MprItemRegistrationOrder;
}

void RegisterMprItemClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int n = 0;
        const char *const *names = MprItemClassNames(n);
        RegisterMprClassList(names, n);
    });
}

void RegisterMprKanteClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int n = 0;
        const char *const *names = MprKanteClassNames(n);
        RegisterMprClassList(names, n);
    });
}

void RegisterMprContourClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int n = 0;
        const char *const *names = MprContourClassNames(n);
        RegisterMprClassList(names, n);
    });
}

void RegisterMprModelClasses()
{
    RegisterMprBaseItemClasses();
    RegisterMprItemClasses();
    RegisterMprKanteClasses();
    RegisterMprContourClasses();
}
