// The edge-banding family: gluing, flush milling, trimming, scoring, pressing, hot
// stamping and blowing off along a contour, with their edge and gluing parameters.

#include "ImportExport/MPR/MprClassTables.h"
#include "ImportExport/MPR/MprItems.h"

#include <iterator>

const std::vector<TMprClassSpec> &MprKanteClassSpecs()
{
    static const std::vector<TMprClassSpec> specs = {
        { "TMprVerleimParameter", "TBaseItem",
          "AbstandTastung KappsaegeSchwenken:b StossKorrektur StossVerleimung:b Tastweg "
          "VorderkanteKappen:b VorschubTastung" },
        { "TMprKantenParameter", "TBaseItem",
          "AbstandKantentransportAus AbstandNachdruckrolleAus AbstandNachdruckrolleEin "
          "BeschickPosition:b DrehungVerleimteil:i Drehzahl DrehzahlRelativ:b KantenZugabe "
          "Kommentar LangsamerAuszug:b Name VerleimMakro Vorschub Wartezeit "
          "WartezeitNachdruckrolle Werkzeug" },
        { "TMprKante", "TMprKantenParameter",
          "DickeKante:b Heizleistung Heizleistung2 KappabstandEnde Kennung Modus "
          "StrahlerVerleimteil:b StrahlerVorkappstation:b VerleimteilMitSchwenkarm "
          "VorkappstationAbsenken:b VorkappstationMitStrahler:b" },
        { "TMprStegkante", "TMprKantenParameter",
          "AbstandDruckrolleAus AbstandDruckrolleEin AbstandKlebstoffEin AbstandNachpressen "
          "AggregatSchnittstelle KlebstoffAuftrag:b KlebstoffVorschub" },
        { "TMprItemLeimen", "TMprItemKonturbearbeitung",
          "Abstand C_AutoKorrektur:b C_Korrektur C_Winkel SicherheitsAbstand SplitLaenge" },
        { "TMprItemKanteVerleimen", "TMprItemLeimen",
          "Kantenkanal OhneKante:b PositionZ UeberWerkstueck:b "
          "VerleimParameter:R=TMprVerleimParameter" },
        { "TMprItemKonturverleimen", "TMprItemKanteVerleimen", "Kante:R=TMprKante" },
        { "TMprItemStegkante", "TMprItemKanteVerleimen",
          "Kante:R=TMprStegkante WerkzeugSeite:i" },
        { "TMprItemBuendigfraesen", "TMprItemKonturbearbeitung",
          "Abstand C_AutoKorrektur:b C_Korrektur C_Winkel Drehzahl KonturUeberschleifen:b "
          "Modus PositionZ Sicherheitsabstand Splitlaenge Vorschub Werkzeug WkzKorrektur:i" },
        { "TMprItemKappen", "TMprItemKonturbearbeitung",
          "AbstandHinterkante AbstandVorderkante C_OffsetFreischneideWinkel "
          "C_OffsetHinterkante C_OffsetVorderkante Drehzahl HinterkanteKappen:b Modus "
          "VorderkanteKappen:b VorderkanteVorHinterkante:b Vorschub Werkzeug WerkzeugSeite:i" },
        { "TMprItemAbblasen", "TMprItemKonturbearbeitung",
          "Abstand C_Winkel PositionZ Vorschub Werkzeug WerkzeugSeite" },
        { "TMprItemDrucken", "TMprItemKonturbearbeitung",
          "Abfahrabstand Abstand Anfahrabstand Heizleistung Modus PositionZ Vorheizzeit "
          "Vorschub Werkzeug WerkzeugSeite" },
        { "TMprItemHeisspraegen", "TMprItemKonturbearbeitung",
          "Abstand AbstandNachdruckRolleAus AbstandNachdruckRolleEin C_AutoKorrektur C_Faktor "
          "C_Winkel Heizleistung Hoehe Kennung Kommentar Name PositionZ Sicherheitsabstand "
          "Splitlaenge ST StrahlerLeistung StrahlerVorEndeAus S_ TNO UeberWerkstueck VM "
          "Vorschub WarteZeitPraegeRolleEin" },
        { "TMprItemRitzen", "TMprItemKonturbearbeitung",
          "Abstand Bereich Modus RitzHoehe StandardModus Vorschub Werkzeug WkzKorrektur:i" },
        { "TMprItemCF_Buendigfraesen", "TMprItemKonturbearbeitung",
          "Abstand Bezugskante C_AutoKorrektur C_Korrektur C_Winkel Sicherheitsabstand "
          "Splitlaenge SplitlaengeQOpti TastTiefe TastungEin Werkzeug" },
        { "TMprItemCF_Leimen", "TMprItemLeimen",
          "Bezugskante DickeKante KantenTransportAus KantenUeberstandHinten "
          "KantenUeberstandVorn KantenZugabe Strahler Werkzeug" },
        { "TMprItemCF_Druck", "TMprItemKonturbearbeitung", "Abstand PositionZ Werkzeug" },
        { "TMprItemCF_Kappen", "TMprItemKonturbearbeitung",
          "AbstandHinterkante AbstandVorderkante HinterkanteFase HinterkanteKappen "
          "VorderkanteFase VorderkanteKappen Werkzeug" },
        { "TMprItemCF_Heisspraegen", "TMprItemKonturbearbeitung",
          "Abstand AbstandNachfuhrRolle FolienUeberstandHinten FolienUeberstandVorn "
          "OffsetFuehrungsRolleAus OffsetFuehrungsRolleEin OffsetPraegeRolleAus "
          "OffsetPraegeRolleEin StrahlerLeistung Werkzeug" },
    };
    return specs;
}

namespace
{

const char *const MprKanteRegistrationOrder[] = {
    "TMprItemAbblasen", "TMprItemBuendigfraesen", "TMprItemCF_Buendigfraesen",
    "TMprItemCF_Druck", "TMprItemCF_Fraesen", "TMprItemCF_Heisspraegen", "TMprItemCF_Kappen",
    "TMprItemCF_Leimen", "TMprItemDrucken", "TMprItemHeisspraegen", "TMprItemKanteVerleimen",
    "TMprItemKappen", "TMprItemKonturverleimen", "TMprItemLeimen", "TMprItemRitzen",
    "TMprItemStegkante", "TMprKante", "TMprKantenParameter", "TMprStegkante",
    "TMprVerleimParameter",
};

} // namespace

const char *const *MprKanteClassNames(int &Count)
{
    Count = int(std::size(MprKanteRegistrationOrder));
    return MprKanteRegistrationOrder;
}
