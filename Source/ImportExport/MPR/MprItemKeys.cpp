#include "ImportExport/MPR/MprItemKeys.h"

#include <unordered_map>

namespace
{

using W = TMprWriteAs;
using R = TMprReadAs;

TMprKeyRow MprKeyRow(const char *K, const char *P, W Write, R Read, int Default = 0,
                     const char *Enum = nullptr)
{
    TMprKeyRow row;
    row.Key = K;
    row.Property = P;
    row.Write = Write;
    row.Read = Read;
    row.Default = Default;
    row.EnumValues = Enum;
    return row;
}

// Row builders: text both ways, written only, read only, Boolean, integer, enumeration,
// special rule.
TMprKeyRow KeyText(const char *K, const char *P) { return MprKeyRow(K, P, W::Text, R::Text); }
TMprKeyRow KeyTextW(const char *K, const char *P) { return MprKeyRow(K, P, W::Text, R::None); }
TMprKeyRow KeyTextR(const char *K, const char *P) { return MprKeyRow(K, P, W::None, R::Text); }
TMprKeyRow KeyBool(const char *K, const char *P) { return MprKeyRow(K, P, W::Bool, R::Bool); }
TMprKeyRow KeyBoolR(const char *K, const char *P) { return MprKeyRow(K, P, W::None, R::Bool); }
TMprKeyRow KeyInt(const char *K, const char *P, int D = 0)
{
    return MprKeyRow(K, P, W::Int, R::Int, D);
}
TMprKeyRow KeyEnum(const char *K, const char *P, const char *L)
{
    return MprKeyRow(K, P, W::Enum, R::Enum, 0, L);
}
TMprKeyRow KeySpecial(const char *K, const char *P, R Read = R::None)
{
    return MprKeyRow(K, P, W::Special, Read);
}

const char *const RkValues = "NOWRK|WRKL|WRKR";
const char *const EmValues = "MOD0|MOD1|MOD2";
const char *const GlValues = "GL|GGL";

// Placeholder kinds: the writer has no name of its own and writes "< \\" with the common
// keys; the reader takes the common keys.
TMprItemKeys MprPlaceholderKeys(int Code, const char *Class)
{
    return { Code, nullptr, Class, false, true, {} };
}

std::vector<TMprItemKeys> BuildMprItemKeyTables()
{
    std::vector<TMprItemKeys> t;
    t.push_back({ 100, "Werkstck", "TMprItemWerkstck", true, false,
                  { KeyText("LA", "DimX"), KeyText("BR", "DimY"), KeyText("DI", "DimZ"),
                    KeyText("FNX", "OfsX"), KeyText("FNY", "OfsY"), KeyText("RNX", "RawOfsX"),
                    KeyText("RNY", "RawOfsY"), KeyText("RNZ", "RawOfsZ"),
                    KeyText("AX", "AufmassX"), KeyText("AY", "AufmassY"),
                    KeyText("RL", "RawDimX"), KeyText("RB", "RawDimY") } });
    t.push_back({ 101, "Kommentar", "TMprItemKommentar", true, false,
                  { KeySpecial("KM", "Lines", R::Special) } });
    t.push_back({ 102, "BohrVert", "TMprItemBohrVert", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("BM", "Bohrmodus"), KeyText("TI", "Tiefe"),
                    KeyText("DU", "Durchmesser"), KeyText("TNO", "Werkzeug"),
                    KeyText("LA", "Laenge"), KeyText("AN", "Anzahl"),
                    KeyBool("MI", "Zentriert"), KeyText("AB", "Raster"),
                    KeyText("WI", "Steigung"), KeyText("XR", "SteigungX"),
                    KeyText("YR", "SteigungY"), KeyText("F_", "Vorschub"),
                    KeyInt("S_", "Drehzahl", 1), KeyText("KO", "Koordinatensystem"),
                    // This program's tool type, under a key of its own: TNO is the tool
                    // number of the machine that reads the file.
                    KeyText("OVTYP", "Werkzeugtyp") } });
    t.push_back({ 103, "BohrHoriz", "TMprItemBohrHoriz", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("ZA", "PositionZ"), KeyText("BM", "Bohrseite"),
                    KeyText("WI", "C_Winkel"), KeyText("TI", "Tiefe"),
                    KeyText("DU", "Durchmesser"), KeyText("AN", "Anzahl"),
                    KeyText("LA", "Laenge"), KeyBool("MI", "Zentriert"),
                    KeyTextW("TNO", "Werkzeug"), KeyText("AB", "Raster"),
                    KeyText("F_", "Vorschub"), KeyTextW("ANA", "Anfahrabstand"),
                    KeyText("MD", "Modus"), KeyText("KO", "Koordinatensystem"),
                    KeyTextR("T_", "Werkzeug") } });
    // The centred position is written under XM and YM, but read only as XA and YA.
    t.push_back({ 104, "BohrUniv", "TMprItemBohrUniv", true, true,
                  { KeySpecial("XA", "PositionX", R::Text), KeySpecial("YA", "PositionY", R::Text),
                    KeyText("ZA", "PositionZ"), KeyText("CA", "C_Winkel"),
                    KeyText("WI", "A_Winkel"), KeyText("DU", "Durchmesser"),
                    KeyText("TI", "Tiefe"), KeyText("AN", "Anzahl"), KeyText("LA", "Laenge"),
                    KeyText("F_", "Vorschub"), KeyText("KO", "Koordinatensystem"),
                    KeyTextR("TNO", "Werkzeug"), KeyBoolR("MI", "Zentriert"),
                    KeyTextR("AB", "Raster") } });
    // The speed goes under S_ or S_A by the speed mode SM.
    t.push_back({ 105, "Konturfraesen", "TMprItemKonturFraesen", true, true,
                  { KeyText("EA", "StartElement"), KeyText("MD", "Modus"),
                    KeyText("MDA", "AnfahrModus"), KeyBool("STUFEN", "StufenEin"),
                    KeyText("ZSTART", "StufenZStart"), KeyText("ANZZST", "StufenAnzahl"),
                    KeyText("RK", "WerkzeugSeite"), KeyText("EE", "EndElement"),
                    KeyText("MDE", "AbfahrModus"), KeyText("EM", "EinsetzModus"),
                    KeyInt("RI", "Richtung", 1), KeyText("TNO", "Werkzeug"),
                    KeyInt("SM", "DrehzahlModus", 0),
                    KeySpecial("S_", "Drehzahl", R::Special), KeyText("F_", "Vorschub"),
                    KeyText("AB", "Abstand"), KeyText("VLS", "VerlaengerungStart"),
                    KeyText("VLE", "VerlaengerungEnd"), KeyText("ZA", "PositionZ"),
                    // The contour's tool diameter and its text for the user, which the
                    // document keeps with the contour.
                    KeyText("DU", "WerkzeugDurchmesser"), KeyText("KM", "Kommentar") } });
    t.push_back({ 106, "Konturverleimen", "TMprItemKonturverleimen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyText("P59", "Kantenkanal"), KeyText("AB", "Abstand"),
                    KeyText("Z_", "PositionZ"), KeyText("P60", "C_Winkel"),
                    KeyText("WS", "Kante.Wartezeit"), KeyText("F_", "Kante.Vorschub"),
                    KeyBool("DZ", "Kante.DrehzahlRelativ"), KeySpecial("S_", "Kante.Drehzahl"),
                    KeyBool("TL", "OhneKante"), KeyBool("M15", "UeberWerkstueck"),
                    KeyText("NM", "Kante.Name"), KeyText("KM", "Kante.Kommentar"),
                    KeyText("VM", "Kante.VerleimMakro"), KeyText("KN", "Kante.Kennung"),
                    KeyText("MD", "Kante.Modus"), KeyText("TNO", "Kante.Werkzeug"),
                    KeyText("HL", "Kante.Heizleistung"), KeyText("HL2", "Kante.Heizleistung2"),
                    KeyText("KZ", "Kante.KantenZugabe"), KeyBool("DK", "Kante.DickeKante"),
                    KeyBool("LA", "Kante.LangsamerAuszug"),
                    KeyBool("SV", "Kante.StrahlerVorkappstation"),
                    KeyBool("SE", "Kante.StrahlerVerleimteil"),
                    KeyText("ABN", "Kante.AbstandNachdruckrolleEin"), KeyInt("RI", "Richtung"),
                    KeyText("ABV", "Kante.AbstandKantentransportAus"),
                    KeyText("ABA", "Kante.AbstandNachdruckrolleAus"),
                    KeyText("KA", "Kante.KappabstandEnde"),
                    KeyText("VA", "Kante.WartezeitNachdruckrolle"),
                    KeyText("ABT", "VerleimParameter.AbstandTastung"),
                    KeyText("FK", "VerleimParameter.VorschubTastung"),
                    KeyText("TB", "VerleimParameter.Tastweg"),
                    KeyText("SK", "VerleimParameter.StossKorrektur"),
                    KeyBool("KS", "VerleimParameter.KappsaegeSchwenken"),
                    KeyBool("SVK", "Kante.VorkappstationMitStrahler"),
                    KeyBool("RV", "VerleimParameter.StossVerleimung"),
                    KeyInt("RSP", "Kante.DrehungVerleimteil"),
                    KeyBool("AC", "C_AutoKorrektur"), KeyText("SL", "SplitLaenge"),
                    KeyText("SA", "SicherheitsAbstand"), KeyText("CF", "C_Korrektur"),
                    KeyText("SCA", "Kante.VerleimteilMitSchwenkarm") } });
    t.push_back({ 107, "Buendigfraesen", "TMprItemBuendigfraesen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyText("AG", "Werkzeuge"), KeyInt("RI", "Richtung"),
                    KeyText("AB", "Abstand"), KeyText("P60", "C_Winkel"),
                    KeyText("F_", "Vorschub"), KeyEnum("MD", "WkzKorrektur", "LI|RE"),
                    KeyText("MOD", "Modus"), KeyText("Z_", "PositionZ"),
                    KeyBool("AC", "C_AutoKorrektur"), KeyBool("KU", "KonturUeberschleifen"),
                    KeyText("SL", "Splitlaenge"), KeyText("SA", "Sicherheitsabstand"),
                    KeyText("CF", "C_Korrektur"), KeyText("S_", "Drehzahl") } });
    t.push_back({ 108, "Kappen", "TMprItemKappen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyText("P60", "C_OffsetVorderkante"), KeyText("F_", "Vorschub"),
                    KeyText("S_", "Drehzahl"), KeyText("P61", "C_OffsetHinterkante"),
                    KeyText("P62", "C_OffsetFreischneideWinkel"), KeyInt("RI", "Richtung"),
                    KeyText("ABV", "AbstandVorderkante"), KeyText("ABH", "AbstandHinterkante"),
                    KeyBool("VH", "VorderkanteVorHinterkante"),
                    KeyBool("VK", "VorderkanteKappen"), KeyBool("HK", "HinterkanteKappen"),
                    KeyText("MD", "Modus"), KeyText("T_", "Werkzeug"),
                    KeyInt("RK", "WerkzeugSeite") } });
    t.push_back({ 109, "Nuten", "TMprItemNuten", true, true,
                  { KeyText("XA", "StartPositionX"), KeyText("YA", "StartPositionY"),
                    KeyText("XE", "EndPositionX"), KeyText("YE", "EndPositionY"),
                    KeyText("WI", "Winkel"), KeyInt("AN", "EingabeArt"),
                    KeyText("NB", "Nutbreite"), KeyEnum("RK", "WkzKorrektur", RkValues),
                    KeyEnum("EM", "EinsetzModus", EmValues), KeyText("FM", "FahrModus"),
                    KeyText("TV", "VorritzTiefe"), KeyEnum("MV", "ModusVorritzen", GlValues),
                    KeyText("TI", "NutenTiefe"), KeyText("XY", "Zustellfaktor"),
                    KeyEnum("MN", "ModusNuten", GlValues), KeyBool("OP", "Optimierung"),
                    KeyText("T_", "Werkzeug"), KeyText("F_", "Vorschub"),
                    KeyText("KO", "Koordinatensystem"), KeyTextR("AD", "Abstand") } });
    t.push_back({ 112, "Tasche", "TMprItemTasche", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("LA", "DimX"), KeyText("BR", "DimY"),
                    KeyText("RD", "Eckenradius"), KeyText("WI", "Drehung"),
                    KeyText("TI", "Tiefe"), KeyTextW("ZA", "PositionZ"),
                    KeyText("ZT", "ZustellTiefe"), KeyText("XY", "ZustellFaktor"),
                    KeyText("T_", "Werkzeug"), KeyText("F_", "Vorschub"),
                    KeyInt("DS", "Drehsinn"), KeyText("KO", "Koordinatensystem"),
                    // The pocket's tool diameter, as a contour milling keeps it.
                    KeyText("DU", "WerkzeugDurchmesser") } });
    t.push_back(MprPlaceholderKeys(113, "TMprItemUnterflurFraesen"));
    t.push_back({ 114, "Sauger", "TMprItemSauger", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("WI", "Drehung"), KeyText("TY", "Typ"),
                    KeyText("KO", "Koordinatensystem") } });
    t.push_back(MprPlaceholderKeys(115, "TMprItemSaugerK"));
    t.push_back({ 116, "NC-Code", "TMprItemNcCode", false, true,
                  { KeySpecial("PA", "Lines"), KeyBool("UPG", "UnterprogrammAufruf"),
                    KeyText("NM", "Name"), KeyBool("TA", "WerkzeugAblegen"),
                    KeyBool("PR", "Parsen"), KeyText("XA", "PositionX"),
                    KeyText("YA", "PositionY"), KeyText("ZA", "PositionZ"),
                    KeyText("KO", "Koordinatensystem") } });
    t.push_back({ 117, "NCStop", "TMprItemNcStop", false, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("XV", "VersatzX"), KeyText("YV", "VersatzY"),
                    KeyBool("VL", "VakuumLoesen"), KeyText("KM", "Kommentar"),
                    KeyText("MD", "Modus"), KeyBool("_X", "AusgabeX"),
                    KeyBool("_Y", "AusgabeY"), KeyText("_F", "Vorschub"),
                    KeyBool("ZR", "Synchron"), KeyText("KO", "Koordinatensystem") } });
    t.push_back(MprPlaceholderKeys(118, "TMprItemNcNeu"));
    t.push_back({ 119, "Polygonzug", "TMprItemPolygonzug", false, true,
                  { KeyText("NM", "Name"), KeyText("XA", "PositionX"),
                    KeyText("YA", "PositionY"), KeyText("BR", "DimX"), KeyText("HE", "DimY"),
                    KeyText("WI", "Drehung"), KeyText("TI", "Tiefe"),
                    KeyText("WZ", "Werkzeug"), KeyEnum("RK", "WkzKorrektur", RkValues),
                    KeyText("F_", "Vorschub"), KeyText("KO", "Koordinatensystem"),
                    KeySpecial("LOCAL", "Data"), KeyText("HU", "Tasthub"),
                    KeyBool("MT", "MechanischeTastung"), KeyBool("ZTA", "Z_Taster") } });
    t.push_back({ 121, "Block", "TMprItemBlock", false, true,
                  { KeyText("XP", "PositionX"), KeyText("YP", "PositionY"),
                    KeyText("ZP", "PositionZ"), KeyText("NM", "Name"),
                    KeySpecial("DP", "Items"), KeyText("KO", "Koordinatensystem"),
                    KeyText("CS", "CNC_Schleife") } });
    t.push_back(MprPlaceholderKeys(122, "TMprItemAblauf"));
    // WI is written from C_Winkel but read into Drehung.
    t.push_back({ 123, "HTasc", "TMprItemHTasc", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("ZA", "PositionZ"), KeyText("LA", "DimX"), KeyText("BR", "DimY"),
                    KeyText("RD", "Eckenradius"), KeyTextW("WI", "C_Winkel"),
                    KeyText("TI", "Tiefe"), KeyText("ZT", "ZustellTiefe"),
                    KeyText("MD", "Modus"), KeyText("AB", "Anfahrabstand"),
                    KeyText("T_", "Werkzeug"), KeyText("F_", "Vorschub"),
                    KeyInt("DS", "Drehsinn"), KeyText("KO", "Koordinatensystem"),
                    KeyTextR("WI", "Drehung"), KeyText("DU", "WerkzeugDurchmesser") } });
    t.push_back({ 124, "Nut_R", "TMprItemNut_R", false, true,
                  { KeyText("XA", "StartPositionX"), KeyText("YA", "StartPositionY"),
                    KeyText("XE", "EndPositionX"), KeyText("YE", "EndPositionY"),
                    KeyText("ZA", "StartPositionZ"), KeyEnum("RK", "WkzKorrektur", RkValues),
                    KeyText("WI", "Neigung"), KeyEnum("EM", "EinsetzModus", EmValues),
                    KeyText("FM", "FahrModus"), KeyText("TV", "VorritzTiefe"),
                    KeyText("VZ", "VorritzZ"), KeyEnum("MV", "ModusVorritzen", GlValues),
                    KeyInt("XY", "ReferenzModus"), KeyText("TI", "NutenTiefe"),
                    KeyText("Z_", "NutenZ"), KeyEnum("MN", "ModusNuten", GlValues),
                    KeyText("T_", "Werkzeug"), KeyText("F_", "Vorschub"),
                    KeyText("KO", "Koordinatensystem") } });
    t.push_back({ 125, "Schleifen", "TMprItemSchleifen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("MD", "Modus"),
                    KeyText("MDA", "AnfahrModus"), KeyText("RK", "WerkzeugSeite"),
                    KeyText("EE", "EndElement"), KeyText("MDE", "AbfahrModus"),
                    KeyInt("RI", "Richtung"), KeyText("TNO", "Werkzeug"),
                    KeyText("EM", "EinsetzModus"), KeyText("SM", "DrehzahlModus"),
                    KeyText("S_", "Drehzahl"), KeyText("F_", "Vorschub"),
                    KeyText("AB", "Abstand"), KeyText("P60", "C_Winkel"),
                    KeyText("ZA", "PositionZ") } });
    t.push_back(MprPlaceholderKeys(126, "TMprItemAbblasen"));
    t.push_back({ 127, "Klink", "TMprItemKlink", false, true,
                  { KeyText("EA", "Element"), KeyText("P60", "OffsetC_VK"),
                    KeyText("P61", "OffsetC_HK"), KeyText("ABV", "AbstandV"),
                    KeyText("AEV", "AbstandEckeV"), KeyText("ABH", "AbstandH"),
                    KeyText("AEH", "AbstandEckeH"), KeyText("MD", "AusklinkModus"),
                    KeyText("MOD", "Modus"), KeyText("RK", "WerkzeugSeite"),
                    KeyText("TNO", "Werkzeug") } });
    t.push_back(MprPlaceholderKeys(128, "TMprItemVertGetastetFraesen"));
    t.push_back({ 129, "Messoriz", "TMprItemMessoriz", false, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("ZA", "PositionZ"), KeyText("TI", "Tiefe"),
                    KeyText("MD", "MessRichtung"), KeyText("MP", "Messpunkt"),
                    KeyInt("PO", "PositionsModus"), KeyText("T_", "Werkzeug"),
                    KeyText("AB", "Anfahrabstand"), KeyText("KO", "Koordinatensystem") } });
    t.push_back(MprPlaceholderKeys(130, "TMprItemSaugerL"));
    t.push_back({ 131, "UfluBohr", "TMprItemUfluBohr", true, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("DU", "Durchmesser"), KeyText("WI", "C_Winkel"),
                    KeyText("TI", "Tiefe"), KeyText("AB", "Anfahrabstand"),
                    KeyText("F_", "Vorschub"), KeyText("MD", "Modus"),
                    KeyText("ZA", "PositionZ"), KeyText("KO", "Koordinatensystem") } });
    t.push_back({ 132, "LageVermessen", "TMprItemLageVermessen", false, true,
                  { KeySpecial("X1", "MesspunktX"), KeyText("MM", "MessModus"),
                    KeyText("WI", "Winkel"), KeyText("WZ", "Werkzeug"),
                    KeyText("VR", "RohteilVermessen"), KeyInt("PO", "PositionsModus") } });
    t.push_back({ 133, "Horizontal Konturfraesen", "TMprItemHorizontalesFraesen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("MDA", "AnfahrModus"),
                    KeyText("RK", "WerkzeugSeite"), KeyText("EE", "EndElement"),
                    KeyText("MD", "Modus"), KeyText("MDE", "AbfahrModus"),
                    KeyText("EM", "EinsetzModus"), KeyInt("RI", "Richtung"),
                    KeyText("TNO", "Werkzeug"), KeyInt("SM", "DrehzahlModus"),
                    KeyText("S_", "Drehzahl"), KeyText("F_", "Vorschub"),
                    KeyText("AB", "Abstand"), KeyText("ZM", "PositionZ"),
                    KeyText("XY", "SeiteXY"), KeyText("C_", "C_Winkel"),
                    KeyText("A_", "A_Winkel"), KeyText("AN", "AnfahrAbstand"),
                    KeyText("ABT", "AbfahrAbstand") } });
    t.push_back({ 134, "Drucken", "TMprItemDrucken", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyText("RK", "WerkzeugSeite"), KeyText("TNO", "Werkzeug"),
                    KeyText("MOD", "Modus"), KeyInt("RI", "Richtung"),
                    KeyText("F_", "Vorschub"), KeyText("AS", "Abstand"),
                    KeyText("AN", "Anfahrabstand"), KeyText("AB", "Abfahrabstand"),
                    KeyText("TI", "Vorheizzeit"), KeyText("HO", "PositionZ"),
                    KeyText("HL", "Heizleistung") } });
    t.push_back(MprPlaceholderKeys(135, "TMprItemHeisspraegen"));
    t.push_back({ 136, "Stegkante", "TMprItemStegkante", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyText("P59", "Kantenkanal"), KeyText("AB", "Abstand"),
                    KeyText("Z_", "PositionZ"), KeyText("P60", "C_Winkel"),
                    KeyText("WS", "Kante.Wartezeit"), KeyText("F_", "Kante.Vorschub"),
                    KeyText("S_", "Kante.Drehzahl"), KeyBool("TL", "OhneKante"),
                    KeyBool("M15", "UeberWerkstueck"), KeyText("NM", "Kante.Name"),
                    KeyBool("KA", "Kante.KlebstoffAuftrag"),
                    KeyBool("LA", "Kante.LangsamerAuszug"), KeyInt("RK", "WerkzeugSeite"),
                    KeyText("KM", "Kante.Kommentar"), KeyText("VM", "Kante.VerleimMakro"),
                    KeyText("TNO", "Kante.Werkzeug"), KeyText("KZ", "Kante.KantenZugabe"),
                    KeyText("ABN", "Kante.AbstandNachdruckrolleEin"), KeyInt("RI", "Richtung"),
                    KeyText("ABV", "Kante.AbstandKantentransportAus"),
                    KeyText("ABA", "Kante.AbstandNachdruckrolleAus"),
                    KeyText("VA", "Kante.WartezeitNachdruckrolle"),
                    KeyText("ABT", "VerleimParameter.AbstandTastung"),
                    KeyText("FK", "VerleimParameter.VorschubTastung"),
                    KeyText("TB", "VerleimParameter.Tastweg"),
                    KeyText("SK", "VerleimParameter.StossKorrektur"),
                    KeyText("KSE", "Kante.AbstandKlebstoffEin"),
                    KeyText("KSF", "Kante.KlebstoffVorschub"),
                    KeyText("ARA", "Kante.AbstandDruckrolleAus"),
                    KeyText("ARE", "Kante.AbstandDruckrolleEin"),
                    KeyText("APR", "Kante.AbstandNachpressen"),
                    KeyBool("RV", "VerleimParameter.StossVerleimung"),
                    KeySpecial("RSP", "Kante.DrehungVerleimteil"),
                    KeyBool("AC", "C_AutoKorrektur"), KeyText("SL", "SplitLaenge"),
                    KeyText("SA", "SicherheitsAbstand"), KeyText("CF", "C_Korrektur"),
                    KeyText("AI", "Kante.AggregatSchnittstelle"),
                    KeyBool("BP", "Kante.BeschickPosition") } });
    t.push_back({ 138, "Ritzen", "TMprItemRitzen", false, true,
                  { KeyText("EA", "StartElement"), KeyText("EE", "EndElement"),
                    KeyEnum("RK", "WkzKorrektur", RkValues), KeyText("TNO", "Werkzeug"),
                    KeyText("MD", "StandardModus"), KeyText("MOD", "Modus"),
                    KeyInt("RI", "Richtung"), KeyText("F_", "Vorschub"),
                    KeyText("FB", "Abstand"), KeyText("SB", "Bereich"),
                    KeyText("TV", "RitzHoehe") } });
    t.push_back({ 139, "Komponente", "TMprItemKomponente", true, true,
                  { MprKeyRow("IN", "Name", W::Text, R::Special), KeyText("XA", "PositionX"),
                    KeyText("YA", "PositionY"), KeyText("ZA", "PositionZ"),
                    MprKeyRow("EM", "Einbetten", W::Bool, R::One),
                    MprKeyRow("PR", "Privat", W::Bool, R::One),
                    KeySpecial("VA", "VariablenWerte", R::Special),
                    KeyText("KO", "Koordinatensystem") } });
    t.push_back(MprPlaceholderKeys(140, "TMprItemVektorFraesen"));
    t.push_back({ 141, "VTasche", "TMprItemVTasche", false, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("A_", "A_Winkel"), KeyText("C_", "C_Winkel"),
                    KeyText("Z_", "PositionZ"), KeyText("LA", "DimX"), KeyText("BR", "DimY"),
                    KeyText("RD", "Eckenradius"), KeyText("WI", "Drehung"),
                    KeyText("TI", "Tiefe"), KeyText("ZT", "ZustellTiefe"),
                    KeyText("XY", "ZustellFaktor"), KeyText("T_", "Werkzeug"),
                    KeyText("F_", "Vorschub"), KeyInt("DS", "Drehsinn"),
                    KeyText("MD", "Modus"), KeyText("KO", "Koordinatensystem") } });
    t.push_back(MprPlaceholderKeys(148, "TMprItemAusTransport"));
    t.push_back(MprPlaceholderKeys(149, "TMprItemKonturfraesenC"));
    t.push_back({ 151, "UflurTasche", "TMprItemUflurTasche", false, true,
                  { KeyText("XA", "PositionX"), KeyText("YA", "PositionY"),
                    KeyText("LA", "DimX"), KeyText("BR", "DimY"),
                    KeyText("RD", "Eckenradius"), KeyText("WI", "Drehung"),
                    KeyText("AWI", "C_Winkel"), KeyText("TI", "Tiefe"),
                    KeyText("ZA", "PositionZ"), KeyText("ZT", "ZustellTiefe"),
                    KeyText("AB", "Anfahrabstand"), KeyText("MD", "Modus"),
                    KeyInt("AM", "Anfahrmodus"), KeyText("XY", "ZustellFaktor"),
                    KeyText("T_", "Werkzeug"), KeyText("F_", "Vorschub"),
                    KeyInt("DS", "Drehsinn"), KeyText("KO", "Koordinatensystem") } });
    t.push_back({ 152, "Grafischer Kommentar", "TMprItemGrafischerKommentar", false, true,
                  { KeyText("NM", "Name"), KeyText("XA", "PositionX"),
                    KeyText("YA", "PositionY"), KeyText("BR", "DimX"), KeyText("HE", "DimY"),
                    KeyText("WI", "Drehung"), KeySpecial("ROT", "LinienFarbe"),
                    KeyText("STYLE", "LinienTyp"), KeyText("WIDTH", "LinienBreite"),
                    KeyText("KO", "Koordinatensystem"), KeySpecial("LOCAL", "Data") } });
    t.push_back({ 153, "Universal Makro", "TMprItemUniversalMakro", false, true,
                  { KeyText("NM", "Name"), KeyText("XA", "PositionX"),
                    KeyText("YA", "PositionY"), KeyText("ZA", "PositionZ"),
                    KeyText("WI", "Drehung"), KeyText("WZ", "Werkzeug"),
                    KeyText("F_", "Vorschub"), KeyText("S_", "Drehzahl"),
                    KeyInt("SM", "DrehzahlModus"), KeySpecial("P1", "Parameter"),
                    KeyText("KO", "Koordinatensystem"), KeySpecial("LOCAL", "Unterprogramm"),
                    KeySpecial("PA", "Lines"), KeyBool("PR", "Parsen") } });
    t.push_back(MprPlaceholderKeys(154, "TMprItemLaserAnzeige"));
    t.push_back(MprPlaceholderKeys(157, "TMprItemCF_Buendigfraesen"));
    t.push_back(MprPlaceholderKeys(158, "TMprItemCF_Fraesen"));
    t.push_back(MprPlaceholderKeys(159, "TMprItemCF_Leimen"));
    t.push_back(MprPlaceholderKeys(161, "TMprItemFK_Fraesen"));
    t.push_back(MprPlaceholderKeys(165, "TMprItemCF_Druck"));
    t.push_back(MprPlaceholderKeys(166, "TMprItemCF_Kappen"));
    t.push_back(MprPlaceholderKeys(167, "TMprItemCF_Schleifen"));
    t.push_back(MprPlaceholderKeys(169, "TMprItemCF_Station"));
    t.push_back(MprPlaceholderKeys(170, "TMprItemCF_KTRStation"));
    t.push_back(MprPlaceholderKeys(177, "TMprItemCF_Heisspraegen"));
    t.push_back(MprPlaceholderKeys(180, "TMprItemNeustr"));
    t.push_back({ 181, "FreiFormTasche", "TMprItemFreiFormTasche", false, true,
                  { KeyText("EA", "Element"), KeyText("AD", "Abstand"),
                    KeyText("AZ", "AnfahrabstandZ"), KeyText("ZU", "ZustellVorschub"),
                    KeyText("TI", "Tiefe"), KeyText("ZT", "ZustellTiefe"),
                    KeyText("XY", "ZustellFaktor"), KeyText("T_", "Werkzeug"),
                    KeyText("F_", "Vorschub"), KeyInt("DS", "Drehsinn"),
                    KeyText("HU", "Tasthub"), KeyBool("MT", "MechanischeTastung"),
                    KeyBool("ZTA", "Z_Taster") } });
    t.push_back(MprPlaceholderKeys(182, "TMprItemGebiet"));
    t.push_back(MprPlaceholderKeys(184, "TMprItemTransport"));
    return t;
}

struct TMprItemKeyIndex
{
    std::vector<TMprItemKeys> Tables = BuildMprItemKeyTables();
    std::unordered_map<int, const TMprItemKeys *> ByCode;
    std::unordered_map<std::string_view, const TMprItemKeys *> ByClass;
    TMprItemKeyIndex()
    {
        for (TMprItemKeys &k : Tables)
            for (TMprKeyRow &row : k.Rows) {
                row.KeyText = QString::fromLatin1(row.Key);
                if (row.EnumValues)
                    row.EnumTexts = QString::fromLatin1(row.EnumValues).split(u'|');
            }
        for (const TMprItemKeys &k : Tables) {
            ByCode.emplace(k.Code, &k);
            ByClass.emplace(k.ClassName, &k);
        }
    }
};

const TMprItemKeyIndex &MprItemKeyIndex()
{
    static const TMprItemKeyIndex index;
    return index;
}

} // namespace

QString TMprItemKeys::HeaderLine() const
{
    if (IsPlaceholder())
        return QStringLiteral("< \\\\");
    return QStringLiteral("<%1 \\%2\\").arg(Code).arg(QString::fromLatin1(HeaderName));
}

const TMprItemKeys *MprItemKeysByCode(int Code)
{
    const auto &byCode = MprItemKeyIndex().ByCode;
    auto it = byCode.find(Code);
    return it == byCode.end() ? nullptr : it->second;
}

const TMprItemKeys *MprItemKeysByClass(std::string_view ClassName)
{
    const auto &byClass = MprItemKeyIndex().ByClass;
    auto it = byClass.find(ClassName);
    return it == byClass.end() ? nullptr : it->second;
}

const std::vector<TMprItemKeys> &MprItemKeyTables()
{
    return MprItemKeyIndex().Tables;
}
