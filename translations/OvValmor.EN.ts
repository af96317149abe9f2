<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>QObject</name>
    <message>
        <source>Das Dokument verweist auf eine Datei außerhalb seines Ordners:
%1
Datei trotzdem laden?</source>
        <translation>The document refers to a file outside its folder:
%1
Load the file anyway?</translation>
    </message>
</context>
<context>
    <name>TFormBackup</name>
    <message>
        <source>Fehler aufgetreten</source>
        <translation>An error occurred</translation>
    </message>
    <message>
        <source>Datensicherung</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source> was sichern? </source>
        <translation> What to back up? </translation>
    </message>
    <message>
        <source>Konfigurationsdaten</source>
        <translation>Configuration data</translation>
    </message>
    <message>
        <source>Anwenderdaten</source>
        <translation>User data</translation>
    </message>
    <message>
        <source> wohin sichern? </source>
        <translation> Where to back up? </translation>
    </message>
    <message>
        <source>Backup-Verzeichnis</source>
        <translation>Backup folder</translation>
    </message>
    <message>
        <source>mit Datum</source>
        <translation>with date</translation>
    </message>
    <message>
        <source>mit Uhrzeit</source>
        <translation>with time</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Pfad %1 nicht gefunden</source>
        <translation>Path %1 not found</translation>
    </message>
    <message>
        <source>Datei %1 existiert bereits. Überschreiben?</source>
        <translation>File %1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Datei %1 existiert bereits!</source>
        <translation>File %1 already exists!</translation>
    </message>
    <message>
        <source>Es konnten nicht alle aktuellen Daten gespeichert werden.
Datensicherung trotzdem durchführen?</source>
        <translation>Not all current data could be saved.
Back up anyway?</translation>
    </message>
    <message>
        <source>Datensicherung abgebrochen!</source>
        <translation>Backup cancelled!</translation>
    </message>
    <message>
        <source>Abbruch durch Benutzer</source>
        <translation>Cancelled by the user</translation>
    </message>
    <message>
        <source>Datensicherung war erfolgreich!</source>
        <translation>Backup completed successfully!</translation>
    </message>
    <message>
        <source>Fehler bei Datensicherung</source>
        <translation>Backup failed</translation>
    </message>
</context>
<context>
    <name>TFormGlbEdit</name>
    <message>
        <source>Arbeitsumgebung</source>
        <translation>Working environment</translation>
    </message>
    <message>
        <source>Maschinenmanager</source>
        <translation>Machine manager</translation>
    </message>
    <message>
        <source>Import / Export</source>
        <translation>Import / Export</translation>
    </message>
    <message>
        <source>%1 Konfiguration</source>
        <translation>%1 Configuration</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Anwenden</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>TFormRestore</name>
    <message>
        <source>Datei &quot;%1&quot; überschreiben?</source>
        <translation>Overwrite file &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Datenrücksicherung</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>lesen...</source>
        <translation>reading...</translation>
    </message>
    <message>
        <source>Abbruch durch Benutzer</source>
        <translation>Cancelled by the user</translation>
    </message>
    <message>
        <source>Das Archiv enthält weder Konfigurations- noch Anwenderdaten.</source>
        <translation>The archive holds neither configuration data nor user data.</translation>
    </message>
    <message>
        <source>Datenrücksicherung mit Fehlern beendet!</source>
        <translation>Restore finished with errors!</translation>
    </message>
    <message>
        <source>Datenrücksicherung war erfolgreich!</source>
        <translation>Restore completed successfully!</translation>
    </message>
</context>
<context>
    <name>TFrBasePalette</name>
    <message>
        <source>Neue Seite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seite löschen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seite umbenennen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ausschneiden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anpassen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ansehen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seite &quot;%1&quot; löschen?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;unbenannt&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Änderungen speichern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button &quot;%1&quot; löschen?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFrCustomPalette</name>
    <message>
        <source>Palette laden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette speichern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette einfügen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seite speichern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palettenseite speichern</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgDxf</name>
    <message>
        <source>Dxf-Importer</source>
        <translation>DXF importer</translation>
    </message>
    <message>
        <source>Faktor</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>min. Plattenstärke</source>
        <translation>min. panel thickness</translation>
    </message>
    <message>
        <source>Grundplatte</source>
        <translation>Raw panel</translation>
    </message>
    <message>
        <source>vert. Bohrungen</source>
        <translation>vert. drillings</translation>
    </message>
    <message>
        <source>horiz. Bohrungen</source>
        <translation>horiz. drillings</translation>
    </message>
    <message>
        <source>Nuten</source>
        <translation>Grooves</translation>
    </message>
    <message>
        <source>Taschen</source>
        <translation>Pockets</translation>
    </message>
    <message>
        <source>Fräslinien/Bögen</source>
        <translation>Routing lines/arcs</translation>
    </message>
    <message>
        <source>Startpunkt</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>Blöcke erzeugen</source>
        <translation>Create blocks</translation>
    </message>
    <message>
        <source>Korrektur umkehren</source>
        <translation>Reverse correction</translation>
    </message>
    <message>
        <source>Farbinterpretation</source>
        <translation>Colour interpretation</translation>
    </message>
    <message>
        <source>&lt;andere&gt;, Rot, Gelb, Grün, Cyan, Blau, Magenta, Weiß</source>
        <translation>&lt;other&gt;, Red, Yellow, Green, Cyan, Blue, Magenta, White</translation>
    </message>
    <message>
        <source>Dxf-Import / Export</source>
        <translation>DXF import / export</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgItemColors</name>
    <message>
        <source>Rahmen Grundplatte: </source>
        <translation>Raw panel frame: </translation>
    </message>
    <message>
        <source>Oberseite Grundplatte:</source>
        <translation>Raw panel top:</translation>
    </message>
    <message>
        <source>Nebenseiten Grundplatte:</source>
        <translation>Raw panel sides:</translation>
    </message>
    <message>
        <source>Fräslinie:</source>
        <translation>Routing line:</translation>
    </message>
    <message>
        <source>Startpunkt:</source>
        <translation>Start point:</translation>
    </message>
    <message>
        <source>Nuten:</source>
        <translation>Grooves:</translation>
    </message>
    <message>
        <source>Bohrung:</source>
        <translation>Drilling:</translation>
    </message>
    <message>
        <source>Selektierte Elemente:</source>
        <translation>Selected items:</translation>
    </message>
    <message>
        <source>Tasche:</source>
        <translation>Pocket:</translation>
    </message>
    <message>
        <source>Fehler:</source>
        <translation>Errors:</translation>
    </message>
    <message>
        <source>Gradient A Start: </source>
        <translation>Gradient A start: </translation>
    </message>
    <message>
        <source>Gradient A Ende:</source>
        <translation>Gradient A end:</translation>
    </message>
    <message>
        <source>Gradient B Start:</source>
        <translation>Gradient B start:</translation>
    </message>
    <message>
        <source>Gradient B Ende:</source>
        <translation>Gradient B end:</translation>
    </message>
    <message>
        <source>Hervorgehoben:</source>
        <translation>Highlighted:</translation>
    </message>
    <message>
        <source>Visuelles Design: </source>
        <translation>Visual style: </translation>
    </message>
    <message>
        <source>Farbpalette:</source>
        <translation>Colour palette:</translation>
    </message>
    <message>
        <source>Elementfarben</source>
        <translation>Item colours</translation>
    </message>
    <message>
        <source>Programmfarben</source>
        <translation>Program colours</translation>
    </message>
    <message>
        <source>Farbeinstellungen</source>
        <translation>Colour settings</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgMachine</name>
    <message>
        <source>Maschinendatei:</source>
        <translation>Machine file:</translation>
    </message>
    <message>
        <source>Maschinendaten</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>Werkzeugliste:</source>
        <translation>Tool list:</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Bestückungsliste:</source>
        <translation>Tool fitting list:</translation>
    </message>
    <message>
        <source>Bestückung</source>
        <translation>Tool fitting</translation>
    </message>
    <message>
        <source>Ini-Datei</source>
        <translation>INI file</translation>
    </message>
    <message>
        <source>Maschinenoptionen</source>
        <translation>Machine options</translation>
    </message>
    <message>
        <source>Maschinen-Transfer-Dateien</source>
        <translation>Machine transfer files</translation>
    </message>
    <message>
        <source>Alle Dateien</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Maschinen-Transfer-Datei öffnen</source>
        <translation>Open machine transfer file</translation>
    </message>
    <message>
        <source>Maschinen-Transfer-Datei speichern</source>
        <translation>Save machine transfer file</translation>
    </message>
    <message>
        <source>Verfügbare Maschinen</source>
        <translation>Available machines</translation>
    </message>
    <message>
        <source>&amp;Hinzufügen</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Umbenennen</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>Importieren...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Maschine importieren</source>
        <translation>Import a machine</translation>
    </message>
    <message>
        <source>Exportieren...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Maschine exportieren</source>
        <translation>Export the machine</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Postprozessor</source>
        <translation>Post-processor</translation>
    </message>
    <message>
        <source>NC-Ausgabe-Pfad</source>
        <translation>NC output path</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>Maschinen-Name</source>
        <translation>Machine name</translation>
    </message>
    <message>
        <source>Geben Sie den Maschinen-Namen ein!</source>
        <translation>Enter the machine name!</translation>
    </message>
    <message>
        <source>Ungültige Bezeichnung: %1</source>
        <translation>Invalid name: %1</translation>
    </message>
    <message>
        <source>Maschine mit Namen %1 bereits vorhanden!</source>
        <translation>A machine named %1 already exists!</translation>
    </message>
    <message>
        <source>Keine Eintrag markiert!</source>
        <translation>No entry selected!</translation>
    </message>
    <message>
        <source>Geben Sie einen Maschinen-Namen ein!</source>
        <translation>Enter a machine name!</translation>
    </message>
    <message>
        <source>Ungültige Bezeichnung</source>
        <translation>Invalid name</translation>
    </message>
    <message>
        <source>Maschinen</source>
        <translation>Machines</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgPanel</name>
    <message>
        <source>Größe:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Offset:</translation>
    </message>
    <message>
        <source>oben:</source>
        <translation>top:</translation>
    </message>
    <message>
        <source>links:</source>
        <translation>left:</translation>
    </message>
    <message>
        <source>vorn:</source>
        <translation>front:</translation>
    </message>
    <message>
        <source>rechts:</source>
        <translation>right:</translation>
    </message>
    <message>
        <source>hinten:</source>
        <translation>back:</translation>
    </message>
    <message>
        <source>Maße</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Standard Z Offset:</source>
        <translation>Standard Z offset:</translation>
    </message>
    <message>
        <source>Überfahrhöhe</source>
        <translation>Clearance height</translation>
    </message>
    <message>
        <source>Grundplatte</source>
        <translation>Raw panel</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgPathes</name>
    <message>
        <source>Basis</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Sicherung</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Konfiguration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Konfig. DXF</source>
        <translation>Config. DXF</translation>
    </message>
    <message>
        <source>Temporär</source>
        <translation>Temporary</translation>
    </message>
    <message>
        <source>Werkzeug-Bitmaps</source>
        <translation>Tool bitmaps</translation>
    </message>
    <message>
        <source>Paletten-Bitmaps</source>
        <translation>Palette bitmaps</translation>
    </message>
    <message>
        <source>LDF-Dateien</source>
        <translation>LDF files</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Gruppen</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Skripts</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>Arbeitslisten</source>
        <translation>Work lists</translation>
    </message>
    <message>
        <source>Arbeitslisten (*.dat)</source>
        <translation>Work lists (*.dat)</translation>
    </message>
    <message>
        <source>Palettendatei</source>
        <translation>Palette file</translation>
    </message>
    <message>
        <source>Paletten (*.plt)</source>
        <translation>Palettes (*.plt)</translation>
    </message>
    <message>
        <source>Funktionen</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>Globale Funktionen (*.pas)</source>
        <translation>Global functions (*.pas)</translation>
    </message>
    <message>
        <source>Variablen</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>Globale Variablen (*.glb)</source>
        <translation>Global variables (*.glb)</translation>
    </message>
    <message>
        <source>Barcode Script</source>
        <translation>Barcode script</translation>
    </message>
    <message>
        <source>Barcode Script (*.pas)</source>
        <translation>Barcode script (*.pas)</translation>
    </message>
    <message>
        <source>Std. Stylesheet</source>
        <translation>Std. style sheet</translation>
    </message>
    <message>
        <source>XSL-Stylesheet (*.xsl)</source>
        <translation>XSL style sheet (*.xsl)</translation>
    </message>
    <message>
        <source>Materialliste</source>
        <translation>Material list</translation>
    </message>
    <message>
        <source>Materialliste (*.csv)</source>
        <translation>Material list (*.csv)</translation>
    </message>
    <message>
        <source>Verzeichnisse</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Folgende Verzeichnisse existieren nicht:</source>
        <translation>The following folders do not exist:</translation>
    </message>
    <message>
        <source>Diese Verzeichnisse werden angelegt.</source>
        <translation>These folders will be created.</translation>
    </message>
    <message>
        <source>Umgebungspfade</source>
        <translation>Folders and files</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgPrinting</name>
    <message>
        <source>Druckränder: Programm</source>
        <translation>Print margins: program</translation>
    </message>
    <message>
        <source>Druckränder: Bestückungsliste</source>
        <translation>Print margins: tool fitting list</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Oben</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Unten</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Druckereinstellungen</source>
        <translation>Printer settings</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgSystem</name>
    <message>
        <source>Flyout-Tabs</source>
        <translation>Flyout tabs</translation>
    </message>
    <message>
        <source>NC-Pfad abfragen</source>
        <translation>Ask for the NC path</translation>
    </message>
    <message>
        <source>Vorschau anzeigen</source>
        <translation>Show preview</translation>
    </message>
    <message>
        <source>Im Öffnen-Dialog eine Datei-Vorschau anzeigen</source>
        <translation>Show a file preview in the open dialog</translation>
    </message>
    <message>
        <source>Mausrad invertieren</source>
        <translation>Invert mouse wheel</translation>
    </message>
    <message>
        <source>Die Drehrichtung des Mausrad beim Scrollen wird umgekehrt</source>
        <translation>Reverses the direction of the mouse wheel when scrolling</translation>
    </message>
    <message>
        <source>Fast-Scroll invertieren</source>
        <translation>Invert fast scroll</translation>
    </message>
    <message>
        <source>Beim Scrollen wird die Funktion der Strg-Taste umgekehrt</source>
        <translation>Reverses the function of the Ctrl key when scrolling</translation>
    </message>
    <message>
        <source>Priorität bei Vorgabe übernehmen</source>
        <translation>Keep the priority of templates</translation>
    </message>
    <message>
        <source>Bei Elementen, die über einen Paletten-Button definiert sind, wird die Priorität mit gespeichert.</source>
        <translation>Items defined through a palette button store their priority as well.</translation>
    </message>
    <message>
        <source>Enter als Tab</source>
        <translation>Enter as Tab</translation>
    </message>
    <message>
        <source>Mit der Enter-Taste ins nächste Feld springen<byte value="xd"/>anstatt die Eingabe mit OK zu beenden.</source>
        <translation>The Enter key moves to the next field<byte value="xd"/>instead of confirming the input with OK.</translation>
    </message>
    <message>
        <source>Bearbeiten Auto OK</source>
        <translation>Auto OK when editing</translation>
    </message>
    <message>
        <source>Beim Wechsel des ausgewählten Elements werden<byte value="xd"/>Änderungen automatisch übernommen.</source>
        <translation>Changes are applied automatically<byte value="xd"/>when another item is selected.</translation>
    </message>
    <message>
        <source>Einfügen als Externe Gruppe</source>
        <translation>Insert as external group</translation>
    </message>
    <message>
        <source>Beim Einfügen einer Gruppe wird eine Externe Gruppe gebildet.</source>
        <translation>Inserting a group creates an external group.</translation>
    </message>
    <message>
        <source>Hinzufügen in Gruppe</source>
        <translation>Add to group</translation>
    </message>
    <message>
        <source>Beim Zufügen eines Elements wird es in die aktuellen Gruppenstruktur eingefügt.</source>
        <translation>An added item is inserted into the current group structure.</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Fangradius</source>
        <translation>Snap radius</translation>
    </message>
    <message>
        <source>max. Anzahl Undos</source>
        <translation>max. number of undos</translation>
    </message>
    <message>
        <source>Default-Priorität</source>
        <translation>Default priority</translation>
    </message>
    <message>
        <source>Maßeinheit</source>
        <translation>Unit of measure</translation>
    </message>
    <message>
        <source>Vorschub</source>
        <translation>Feed rate</translation>
    </message>
    <message>
        <source>m/min</source>
        <translation>m/min</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>maximal</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>max. Dateiversion:</source>
        <translation>max. file version:</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
</context>
<context>
    <name>TFrGlbCfgWorkListManager</name>
    <message>
        <source>Nummer</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Arbeitsschritte</source>
        <translation>Work steps</translation>
    </message>
    <message>
        <source>Arbeitsliste erstellen</source>
        <translation>Create work list</translation>
    </message>
    <message>
        <source>Arbeitsschritt erstellen</source>
        <translation>Create work step</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Werkzeugtyp</source>
        <translation>Tool type</translation>
    </message>
    <message>
        <source>Werkzeugdurchmesser</source>
        <translation>Tool diameter</translation>
    </message>
    <message>
        <source>Priorität</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>Halt vor Kontur</source>
        <translation>Stop before contour</translation>
    </message>
    <message>
        <source>Halt nach Kontur</source>
        <translation>Stop after contour</translation>
    </message>
    <message>
        <source>Einstellung des Startpunktes</source>
        <translation>Setting of the start point</translation>
    </message>
    <message>
        <source>Z-Wert additiv zu Zeichnungselementen</source>
        <translation>Z value added to drawing items</translation>
    </message>
    <message>
        <source>Z-Wert additiv zu Startpunkt</source>
        <translation>Z value added to start point</translation>
    </message>
    <message>
        <source>Unbeachtet. Fixed-Z wird verwendet</source>
        <translation>Ignored. Fixed Z is used</translation>
    </message>
    <message>
        <source>Verarbeitung des Offset-Z Wertes:</source>
        <translation>Handling of the Z offset value:</translation>
    </message>
    <message>
        <source>Offset-Z</source>
        <translation>Offset Z</translation>
    </message>
    <message>
        <source>Fixed-Z</source>
        <translation>Fixed Z</translation>
    </message>
    <message>
        <source>Offset-XY</source>
        <translation>Offset XY</translation>
    </message>
    <message>
        <source>Vorschub</source>
        <translation>Feed rate</translation>
    </message>
    <message>
        <source>&lt;variabel&gt;</source>
        <translation>&lt;variable&gt;</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Ungültige Eingabe</source>
        <translation>Invalid input</translation>
    </message>
    <message>
        <source>Arbeitslisten</source>
        <translation>Work lists</translation>
    </message>
</context>
<context>
    <name>TFrStandardStatus</name>
    <message>
        <source>Fehler melden</source>
        <translation>Report an error</translation>
    </message>
</context>
<context>
    <name>TGlbCfgColorBox</name>
    <message>
        <source>Benutzerdefiniert...</source>
        <translation>Custom...</translation>
    </message>
</context>
<context>
    <name>TOwnerDrawOpenDialog</name>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPasswordDlg</name>
    <message>
        <source>Paßwort-Dialog</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Paßwort eingeben:</source>
        <translation>Enter password:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TStubForm</name>
    <message>
        <source>CAD/CAM-Editor</source>
        <translation>CAD/CAM editor</translation>
    </message>
    <message>
        <source>Auftragsliste</source>
        <translation>Job list</translation>
    </message>
    <message>
        <source>Handbetrieb</source>
        <translation>Manual mode</translation>
    </message>
</context>
<context>
    <name>TdmGlobalStore</name>
    <message>
        <source>Die Hilfedatei %1 wurde nicht gefunden.</source>
        <translation>The help file %1 was not found.</translation>
    </message>
    <message>
        <source>I&amp;nhalt</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>Inhalt der Hilfe</source>
        <translation>Contents of the help</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Info über Orvano</source>
        <translation>About Orvano</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Globale Programmoptionen ändern</source>
        <translation>Change the global program options</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Jobliste</source>
        <translation>Job list</translation>
    </message>
    <message>
        <source>Einrichten</source>
        <translation>Set-up</translation>
    </message>
    <message>
        <source>Maschine einrichten</source>
        <translation>Set up the machine</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Anwendung beenden</source>
        <translation>Exit the application</translation>
    </message>
    <message>
        <source>Datensicherung...</source>
        <translation>Backup...</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Datenrücksicherung...</source>
        <translation>Restore...</translation>
    </message>
    <message>
        <source>Direkthilfe</source>
        <translation>What&apos;s This?</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Sprachen</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
</context>
</TS>
