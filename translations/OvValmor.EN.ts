<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>ENcRangeError</name>
    <message>
        <source>Wert außerhalb des zulässigen Bereichs</source>
        <translation>Value out of range</translation>
    </message>
</context>
<context>
    <name>EditorHintErrorText</name>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Richtung</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Drehsinn</source>
        <translation>Direction of rotation</translation>
    </message>
    <message>
        <source>Durchmesser</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>X-Achse Minus</source>
        <translation>X axis minus</translation>
    </message>
    <message>
        <source>Y-Achse Minus</source>
        <translation>Y axis minus</translation>
    </message>
    <message>
        <source>Z-Achse Minus</source>
        <translation>Z axis minus</translation>
    </message>
    <message>
        <source>X-Achse Plus</source>
        <translation>X axis plus</translation>
    </message>
    <message>
        <source>Y-Achse Plus</source>
        <translation>Y axis plus</translation>
    </message>
    <message>
        <source>Z-Achse Plus</source>
        <translation>Z axis plus</translation>
    </message>
    <message>
        <source>Nutzlänge</source>
        <translation>Usable length</translation>
    </message>
    <message>
        <source>keine Werkzeuge</source>
        <translation>no tools</translation>
    </message>
</context>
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
    <message>
        <source>Das Programm arbeitet schreibgeschützt: in diese Ordner kann nicht geschrieben werden, Änderungen darin werden nicht gespeichert:
%1</source>
        <translation>The program works read-only: these folders cannot be written, changes in them are not saved:
%1</translation>
    </message>
</context>
<context>
    <name>Softkeys</name>
    <message>
        <source>Spannen T1</source>
        <translation>Clamp T1</translation>
    </message>
    <message>
        <source>Spannen T2</source>
        <translation>Clamp T2</translation>
    </message>
    <message>
        <source>Vakuum T1</source>
        <translation>Vacuum T1</translation>
    </message>
    <message>
        <source>Vakuum T2</source>
        <translation>Vacuum T2</translation>
    </message>
    <message>
        <source>Anschlaege</source>
        <translation>Stops</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>Absaugung</source>
        <translation>Extraction</translation>
    </message>
    <message>
        <source>Haube</source>
        <translation>Hood</translation>
    </message>
</context>
<context>
    <name>TAbstractMachine</name>
    <message>
        <source>Aggregat</source>
        <translation>Aggregate</translation>
    </message>
    <message>
        <source>Maschinendaten</source>
        <translation>Machine data</translation>
    </message>
</context>
<context>
    <name>TAccessLevelAction</name>
    <message>
        <source>Zugriffsstufe</source>
        <translation>Access level</translation>
    </message>
    <message>
        <source>Das Passwort wurde nicht angenommen; die Zugriffsstufe bleibt %1.</source>
        <translation>The password was not accepted; the access level stays %1.</translation>
    </message>
    <message>
        <source>Die Steuerung hat keine andere Zugriffsstufe gemeldet: sie kennt dieses Passwort nicht, oder es gehört zur jetzigen Stufe.</source>
        <translation>The control reported no other access level: it does not know this password, or the password belongs to the current level.</translation>
    </message>
</context>
<context>
    <name>TAlarmListForm</name>
    <message>
        <source>Alarmliste</source>
        <translation>Alarm list</translation>
    </message>
</context>
<context>
    <name>TBackupArchive</name>
    <message>
        <source>Kein Fehler</source>
        <translation>No error</translation>
    </message>
    <message>
        <source>Mehrteilige ZIP-Archive werden nicht unterstützt</source>
        <translation>Multi-disk ZIP archives are not supported</translation>
    </message>
    <message>
        <source>Temporäre Datei kann nicht umbenannt werden</source>
        <translation>The temporary file cannot be renamed</translation>
    </message>
    <message>
        <source>ZIP-Archiv kann nicht geschlossen werden</source>
        <translation>The ZIP archive cannot be closed</translation>
    </message>
    <message>
        <source>Positionierfehler</source>
        <translation>Seek error</translation>
    </message>
    <message>
        <source>Lesefehler</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>Schreibfehler</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Prüfsummenfehler (CRC)</source>
        <translation>Checksum error (CRC)</translation>
    </message>
    <message>
        <source>Das ZIP-Archiv wurde geschlossen</source>
        <translation>The ZIP archive was closed</translation>
    </message>
    <message>
        <source>Datei nicht vorhanden</source>
        <translation>No such file</translation>
    </message>
    <message>
        <source>Datei existiert bereits</source>
        <translation>File already exists</translation>
    </message>
    <message>
        <source>Datei kann nicht geöffnet werden</source>
        <translation>The file cannot be opened</translation>
    </message>
    <message>
        <source>Temporäre Datei kann nicht angelegt werden</source>
        <translation>The temporary file cannot be created</translation>
    </message>
    <message>
        <source>Fehler beim Packen oder Entpacken (zlib)</source>
        <translation>Compression error (zlib)</translation>
    </message>
    <message>
        <source>Nicht genügend Speicher</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Eintrag wurde geändert</source>
        <translation>The entry has been changed</translation>
    </message>
    <message>
        <source>Kompressionsverfahren wird nicht unterstützt</source>
        <translation>Compression method not supported</translation>
    </message>
    <message>
        <source>Unerwartetes Dateiende</source>
        <translation>Premature end of file</translation>
    </message>
    <message>
        <source>Ungültiges Argument</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>Kein ZIP-Archiv</source>
        <translation>Not a ZIP archive</translation>
    </message>
    <message>
        <source>Interner Fehler</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source>ZIP-Archiv ist beschädigt</source>
        <translation>The ZIP archive is damaged</translation>
    </message>
    <message>
        <source>Datei kann nicht gelöscht werden</source>
        <translation>The file cannot be removed</translation>
    </message>
    <message>
        <source>Eintrag wurde gelöscht</source>
        <translation>The entry has been deleted</translation>
    </message>
    <message>
        <source>Verschlüsselungsverfahren wird nicht unterstützt</source>
        <translation>Encryption method not supported</translation>
    </message>
    <message>
        <source>Archiv ist schreibgeschützt</source>
        <translation>The archive is read-only</translation>
    </message>
    <message>
        <source>Kein Kennwort angegeben</source>
        <translation>No password given</translation>
    </message>
    <message>
        <source>Falsches Kennwort</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>Vorgang wird nicht unterstützt</source>
        <translation>Operation not supported</translation>
    </message>
    <message>
        <source>Ressource wird noch benutzt</source>
        <translation>Resource still in use</translation>
    </message>
    <message>
        <source>Position kann nicht bestimmt werden</source>
        <translation>The position cannot be determined</translation>
    </message>
    <message>
        <source>Komprimierte Daten sind ungültig</source>
        <translation>Compressed data invalid</translation>
    </message>
    <message>
        <source>Vorgang abgebrochen</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Fehler %1 der ZIP-Bibliothek</source>
        <translation>ZIP library error %1</translation>
    </message>
    <message>
        <source>Pfad %1 nicht gefunden</source>
        <translation>Path %1 not found</translation>
    </message>
    <message>
        <source>die Einträge %1 und %2 ergäben dieselbe Datei %3; ein solches Archiv wird nicht zurückgesichert</source>
        <translation>the entries %1 and %2 would make the same file %3; such an archive is not restored</translation>
    </message>
    <message>
        <source>das Archiv hätte %1 Einträge; mehr als %2 werden nicht zurückgesichert</source>
        <translation>the archive would hold %1 entries; more than %2 are not restored</translation>
    </message>
    <message>
        <source>der Eintrag %1 steht mehrmals im Archiv; ein solches Archiv wird nicht zurückgesichert</source>
        <translation>the entry %1 is in the archive more than once; such an archive is not restored</translation>
    </message>
    <message>
        <source>Programmdateien werden nicht zurückgesichert</source>
        <translation>program files are not restored</translation>
    </message>
    <message>
        <source>so benannte Dateien werden nicht zurückgesichert</source>
        <translation>files named so are not restored</translation>
    </message>
    <message>
        <source>der Name ist zu lang</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>der Eintrag wäre %1 MB groß; mehr als %2 MB je Datei werden nicht zurückgesichert</source>
        <translation>the entry would be %1 MB; more than %2 MB per file are not restored</translation>
    </message>
    <message>
        <source>der Eintrag entpackt %1 Bytes zu %2 MB (mehr als %3:1); so stark gepackte Dateien werden nicht zurückgesichert</source>
        <translation>the entry unpacks %1 bytes to %2 MB (more than %3:1); files packed that tightly are not restored</translation>
    </message>
    <message>
        <source>die Dateien des Archivs wären zusammen mehr als %1 MB groß; so viel wird nicht zurückgesichert</source>
        <translation>the archive's files would be more than %1 MB in all; that much is not restored</translation>
    </message>
    <message>
        <source>der Eintrag ist größer, als das Inhaltsverzeichnis des Archivs angibt (%1 Bytes)</source>
        <translation>the entry is larger than the archive's directory states (%1 bytes)</translation>
    </message>
    <message>
        <source>Nicht genügend Speicherplatz in %1: die Dateien des Archivs brauchen %2 MB, frei sind %3 MB</source>
        <translation>Not enough space in %1: the archive's files need %2 MB, %3 MB are free</translation>
    </message>
    <message>
        <source>keine Berechtigung</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>schreibgeschütztes Dateisystem</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>In den Ordner %1 darf nicht geschrieben werden (%2); es wurde nichts zurückgesichert.</source>
        <translation>The folder %1 may not be written (%2); nothing was restored.</translation>
    </message>
</context>
<context>
    <name>TBarcodeHandler</name>
    <message>
        <source>Datei %1 nicht gefunden</source>
        <translation>File %1 not found</translation>
    </message>
    <message>
        <source>Der Name %1 nennt einen Ordner; nur Dokumente des Dokumentenordners können aufgelegt werden</source>
        <translation>The name %1 names a folder; only documents of the documents folder can be placed</translation>
    </message>
    <message>
        <source>%1 auf &quot;%2&quot;: noch %3 Stück</source>
        <translation>%1 on &quot;%2&quot;: %3 pieces left</translation>
    </message>
    <message>
        <source>Tisch %1 ist fertig und wurde abgeräumt; diese Teile haben ihre Stückzahl nicht erreicht:
%2</source>
        <translation>Table %1 is finished and was cleared; these parts did not reach their quantity:
%2</translation>
    </message>
    <message>
        <source>Barcode %1</source>
        <translation>Barcode %1</translation>
    </message>
    <message>
        <source>%1: %2: %3; nichts wurde aufgelegt</source>
        <translation>%1: %2: %3; nothing was placed</translation>
    </message>
    <message>
        <source>%1: %2 liegt auf Tisch %3, %4, nicht auf Tisch %5 (%6)</source>
        <translation>%1: %2 lies on table %3, %4, not on table %5 (%6)</translation>
    </message>
    <message>
        <source>Nullpunkt</source>
        <translation>Zero point</translation>
    </message>
    <message>
        <source>%1; Tisch %2 wurde nicht eingeschaltet</source>
        <translation>%1; table %2 was not switched on</translation>
    </message>
    <message>
        <source>Teil auflegen</source>
        <translation>Place part</translation>
    </message>
    <message>
        <source>Tisch %1 hat keine Nullpunkte</source>
        <translation>table %1 has no zero points</translation>
    </message>
    <message>
        <source>Tisch %1 ist eingeschaltet</source>
        <translation>table %1 is switched on</translation>
    </message>
    <message>
        <source>Tisch %1 läuft noch</source>
        <translation>table %1 is still running</translation>
    </message>
    <message>
        <source>auf Tisch %1 sind alle Nullpunkte belegt</source>
        <translation>all zero points of table %1 are taken</translation>
    </message>
    <message>
        <source>auf Tisch %1 passt kein freier Nullpunkt zur Lage des Teils</source>
        <translation>no free zero point of table %1 suits the part's side</translation>
    </message>
    <message>
        <source>die Maschine hat keinen %1</source>
        <translation>the machine has no %1</translation>
    </message>
    <message>
        <source>%1 ist belegt</source>
        <translation>%1 is taken</translation>
    </message>
    <message>
        <source>%1: kein freier Nullpunkt für %2 (%3); nichts wurde aufgelegt</source>
        <translation>%1: no free zero point for %2 (%3); nothing was placed</translation>
    </message>
</context>
<context>
    <name>TBase840D</name>
    <message>
        <source>Werkzeug %1: Übersetzung 0, keine Drehzahl möglich</source>
        <translation>Tool %1: gear ratio 0, no speed possible</translation>
    </message>
    <message>
        <source>MaxBitSpindle %1 außerhalb von 1 bis 32</source>
        <translation>MaxBitSpindle %1 outside 1 to 32</translation>
    </message>
    <message>
        <source>Spindel-Offset außerhalb des zulässigen Bereichs</source>
        <translation>Spindle offset out of range</translation>
    </message>
    <message>
        <source>Sägeschnitt mit %1° Neigung nicht möglich (höchstens 70°)</source>
        <translation>Saw cut with %1° inclination not possible (at most 70°)</translation>
    </message>
</context>
<context>
    <name>TCadActualValuesForm</name>
    <message>
        <source> Korrektur </source>
        <translation> Compensation </translation>
    </message>
    <message>
        <source>Tiefe:</source>
        <translation>Depth:</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z:</translation>
    </message>
    <message>
        <source>Vorschub:</source>
        <translation>Feed:</translation>
    </message>
    <message>
        <source>Typ:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Durchm.:</source>
        <translation>Diam.:</translation>
    </message>
    <message>
        <source>Abstand:</source>
        <translation>Distance:</translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation>Radius:</translation>
    </message>
    <message>
        <source>Breite:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Zyklus:</source>
        <translation>Cycle:</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>links</source>
        <translation>left</translation>
    </message>
    <message>
        <source>rechts</source>
        <translation>right</translation>
    </message>
</context>
<context>
    <name>TConstructor</name>
    <message>
        <source>Linie: Startpunkt</source>
        <translation>Line: start point</translation>
    </message>
    <message>
        <source>Linie: Endpunkt</source>
        <translation>Line: end point</translation>
    </message>
    <message>
        <source>Bogen: Startpunkt</source>
        <translation>Arc: start point</translation>
    </message>
    <message>
        <source>Bogen: Bogenpunkt</source>
        <translation>Arc: point on the arc</translation>
    </message>
    <message>
        <source>Bogen: Endpunkt</source>
        <translation>Arc: end point</translation>
    </message>
    <message>
        <source>Bogen: Mittelpunkt</source>
        <translation>Arc: centre</translation>
    </message>
    <message>
        <source>Bogen: Winkelpunkt</source>
        <translation>Arc: angle point</translation>
    </message>
    <message>
        <source>Nut: Startpunkt</source>
        <translation>Groove: start point</translation>
    </message>
    <message>
        <source>Nut: Endpunkt</source>
        <translation>Groove: end point</translation>
    </message>
    <message>
        <source>Bohrung: Position bestimmen</source>
        <translation>Drilling: give the position</translation>
    </message>
    <message>
        <source>Startpunkt: Position bestimmen</source>
        <translation>Start point: give the position</translation>
    </message>
    <message>
        <source>Parallele: Element/Seite auswählen</source>
        <translation>Parallel: choose the element/side</translation>
    </message>
</context>
<context>
    <name>TCoordinateBase</name>
    <message>
        <source>Absolut</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>Relativ</source>
        <translation>Relative</translation>
    </message>
    <message>
        <source>Polar</source>
        <translation>Polar</translation>
    </message>
    <message>
        <source>Lg:</source>
        <translation>Len:</translation>
    </message>
</context>
<context>
    <name>TLanguageManager</name>
    <message>
        <source>Deutsch</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>TEditorCadToolbars</name>
    <message>
        <source>Konstruktion</source>
        <translation>Construction</translation>
    </message>
    <message>
        <source>Fangfunktionen</source>
        <translation>Snap modes</translation>
    </message>
    <message>
        <source>Linie 2P</source>
        <translation>Line 2P</translation>
    </message>
    <message>
        <source>Linie über 2 Punkte</source>
        <translation>Line through 2 points</translation>
    </message>
    <message>
        <source>Bogen 3P</source>
        <translation>Arc 3P</translation>
    </message>
    <message>
        <source>Bogen über 3 Punkte</source>
        <translation>Arc through 3 points</translation>
    </message>
    <message>
        <source>Bogen Mitte-Start-Winkel</source>
        <translation>Arc centre-start-angle</translation>
    </message>
    <message>
        <source>Bogen über Mittelpunkt - Startpunkt - Öffnungswinkel</source>
        <translation>Arc by centre - start point - opening angle</translation>
    </message>
    <message>
        <source>tang. Bogen - Punkt</source>
        <translation>Tang. arc - point</translation>
    </message>
    <message>
        <source>tangentialer Bogen zu Punkt</source>
        <translation>Tangential arc to a point</translation>
    </message>
    <message>
        <source>tang. Linie</source>
        <translation>Tang. line</translation>
    </message>
    <message>
        <source>tangentiale Linie an zwei Bögen/Kreise</source>
        <translation>Line tangent to two arcs/circles</translation>
    </message>
    <message>
        <source>Nut 2P</source>
        <translation>Groove 2P</translation>
    </message>
    <message>
        <source>Nut über zwei Punkte</source>
        <translation>Groove through two points</translation>
    </message>
    <message>
        <source>vert. Bohrung</source>
        <translation>Vert. drilling</translation>
    </message>
    <message>
        <source>Vertikale Bohrung</source>
        <translation>Vertical drilling</translation>
    </message>
    <message>
        <source>Startpunkt</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>Konturstartpunkt an Ende eines Elements</source>
        <translation>Contour start point at the end of an element</translation>
    </message>
    <message>
        <source>Trimm 1</source>
        <translation>Trim 1</translation>
    </message>
    <message>
        <source>Trimmen 1 Element</source>
        <translation>Trim 1 element</translation>
    </message>
    <message>
        <source>Trimm 2</source>
        <translation>Trim 2</translation>
    </message>
    <message>
        <source>Trimmen 2 Elemente</source>
        <translation>Trim 2 elements</translation>
    </message>
    <message>
        <source>Ausrunden</source>
        <translation>Fillet</translation>
    </message>
    <message>
        <source>Parallele</source>
        <translation>Parallel</translation>
    </message>
    <message>
        <source>Paralleles Element</source>
        <translation>Parallel element</translation>
    </message>
    <message>
        <source>Direkt</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>direkter Mausclick (D)</source>
        <translation>Direct mouse click (D)</translation>
    </message>
    <message>
        <source>Endpunkt</source>
        <translation>End point</translation>
    </message>
    <message>
        <source>Endpunkt eines Elements (E)</source>
        <translation>End point of an element (E)</translation>
    </message>
    <message>
        <source>Zentrum</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Zentrum eines Elements (C)</source>
        <translation>Centre of an element (C)</translation>
    </message>
    <message>
        <source>Schnittpunkt</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>Schnittpunkt zweier Elemente (X)</source>
        <translation>Intersection of two elements (X)</translation>
    </message>
    <message>
        <source>Mitte 2P</source>
        <translation>Middle 2P</translation>
    </message>
    <message>
        <source>Mitte zwischen 2 Punkten (M)</source>
        <translation>Middle between 2 points (M)</translation>
    </message>
    <message>
        <source>Tangentenpunkt</source>
        <translation>Tangent point</translation>
    </message>
    <message>
        <source>Tangentenpunkt an Bogen/Kreis (T)</source>
        <translation>Tangent point on an arc/circle (T)</translation>
    </message>
    <message>
        <source>Lotpunkt</source>
        <translation>Perpendicular</translation>
    </message>
    <message>
        <source>Lotpunkt auf Element (L)</source>
        <translation>Perpendicular foot on an element (L)</translation>
    </message>
    <message>
        <source>Aktuell</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Aktueller Punkt (Y)</source>
        <translation>Current point (Y)</translation>
    </message>
    <message>
        <source>Neuer Punkt</source>
        <translation>New point</translation>
    </message>
    <message>
        <source>neuen Aktuellen Punkt bestimmen (N)</source>
        <translation>Set a new current point (N)</translation>
    </message>
    <message>
        <source>Absolut</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>absolute Koordinaten (A)</source>
        <translation>Absolute coordinates (A)</translation>
    </message>
    <message>
        <source>Relativ</source>
        <translation>Relative</translation>
    </message>
    <message>
        <source>relative Koordinaten zum Aktuellen Punkt (R)</source>
        <translation>Coordinates relative to the current point (R)</translation>
    </message>
    <message>
        <source>Polar</source>
        <translation>Polar</translation>
    </message>
    <message>
        <source>relative Polarkoordinaten zum aktuellen Punkt (P)</source>
        <translation>Polar coordinates relative to the current point (P)</translation>
    </message>
</context>
<context>
    <name>TEditorPlainDialogs</name>
    <message>
        <source>Platte laden</source>
        <translation>Load panel</translation>
    </message>
    <message>
        <source>Platte speichern</source>
        <translation>Save panel</translation>
    </message>
    <message>
        <source>Gruppe einfügen</source>
        <translation>Insert group</translation>
    </message>
</context>
<context>
    <name>TEditorStructureModel</name>
    <message>
        <source>Ausdruck &quot;%1&quot; nicht auswertbar</source>
        <translation>expression &quot;%1&quot; cannot be evaluated</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>TEditorVariablesForm</name>
    <message>
        <source>Variablen</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>Diese Variablen werden mit dem Werkstück gespeichert.
Die Größe einer Platte kann durch die Variablen DX, DY und DZ angesprochen werden, der Offset analog mit OX, OY und OZ.</source>
        <translation>These variables are saved with the workpiece.
The size of a panel is given by the variables DX, DY and DZ, its offset likewise by OX, OY and OZ.</translation>
    </message>
    <message>
        <source>Platten-Variablen</source>
        <translation>Panel variables</translation>
    </message>
    <message>
        <source>Diese Variablen stehen für jedes Werkstück zur Verfügung. 
Die Plattengröße und der Offset sind hier deshalb nicht verwendbar.</source>
        <translation>These variables are available to every workpiece. 
The panel size and the offset can therefore not be used here.</translation>
    </message>
    <message>
        <source>Globale Variablen</source>
        <translation>Global variables</translation>
    </message>
    <message>
        <source>Funktionen</source>
        <translation>Functions</translation>
    </message>
</context>
<context>
    <name>TEkMRU</name>
    <message>
        <source>Kann MRU-Liste nicht laden </source>
        <translation>Cannot load the list of recent files </translation>
    </message>
</context>
<context>
    <name>TExportOmission</name>
    <message>
        <source>Werkzeugdurchmesser nicht geschrieben: ohne Werkzeugtyp wird die Tasche nicht gefräst</source>
        <translation>tool diameter not written: without a tool type the pocket is not milled</translation>
    </message>
    <message>
        <source>Vorschub nicht im Format (nur 10 bis 100 % in Zehnern): er wird anders gelesen</source>
        <translation>feed not in the format (only 10 to 100 % in tens): it is read otherwise</translation>
    </message>
    <message>
        <source>Bohrzyklus nicht im Format: die Bohrung wird mit dem voreingestellten Zyklus gelesen</source>
        <translation>drilling cycle not in the format: the drilling is read with the default cycle</translation>
    </message>
    <message>
        <source>Vorschub 2 und 3 nicht im Format: sie werden als voller Vorschub gelesen</source>
        <translation>feeds 2 and 3 not in the format: they are read as the full feed</translation>
    </message>
    <message>
        <source>Vorschub unter 10 % nicht im Format: er wird als voller Vorschub gelesen</source>
        <translation>feed below 10 % not in the format: it is read as the full feed</translation>
    </message>
    <message>
        <source>Vorschub der Konturelemente nicht im Format: sie werden mit vollem Vorschub gelesen</source>
        <translation>feed of the contour elements not in the format: they are read with the full feed</translation>
    </message>
    <message>
        <source>Werkzeugdurchmesser nicht geschrieben: das Werkzeug wird nach Werkzeugtyp gewählt</source>
        <translation>tool diameter not written: the tool is chosen by its tool type</translation>
    </message>
    <message>
        <source>nur der Rand gefräst: als ausgeräumte Tasche geschrieben</source>
        <translation>only its wall milled: written as a cleared pocket</translation>
    </message>
    <message>
        <source>Konturelement ohne Kontur nicht exportiert</source>
        <translation>contour element without a contour not exported</translation>
    </message>
    <message>
        <source>runder Sauger nicht exportiert</source>
        <translation>round suction cup not exported</translation>
    </message>
    <message>
        <source>rechteckiger Sauger nicht exportiert</source>
        <translation>rectangular suction cup not exported</translation>
    </message>
    <message>
        <source>Konsole nicht exportiert</source>
        <translation>console not exported</translation>
    </message>
    <message>
        <source>DIN-Code nicht exportiert</source>
        <translation>DIN code not exported</translation>
    </message>
    <message>
        <source>3D-Ebene mit ihren Elementen nicht exportiert</source>
        <translation>3D plane not exported with its items</translation>
    </message>
    <message>
        <source>mit ihren Elementen nicht exportiert</source>
        <translation>not exported with its items</translation>
    </message>
    <message>
        <source>Taster nicht exportiert</source>
        <translation>probe not exported</translation>
    </message>
    <message>
        <source>Bohrung in geneigter Ebene</source>
        <translation>drilling in a tilted plane</translation>
    </message>
    <message>
        <source>Nut nicht auf Seite 0</source>
        <translation>groove not on face 0</translation>
    </message>
    <message>
        <source>ISO-Code</source>
        <translation>ISO code</translation>
    </message>
    <message>
        <source>Sauger</source>
        <translation>suction cup</translation>
    </message>
    <message>
        <source>Konsole</source>
        <translation>console</translation>
    </message>
    <message>
        <source>Messung</source>
        <translation>measurement</translation>
    </message>
    <message>
        <source>kein XML-Element</source>
        <translation>no XML element</translation>
    </message>
    <message>
        <source>not implemented</source>
        <translation>not implemented</translation>
    </message>
    <message>
        <source>Schleife: jeder Durchlauf einzeln geschrieben</source>
        <translation>loop: each pass written on its own</translation>
    </message>
    <message>
        <source>Variable nicht geschrieben, ihr Wert steht an ihrer Stelle</source>
        <translation>variable not written, its value stands in its place</translation>
    </message>
    <message>
        <source>externe Gruppe: ihr Inhalt geschrieben, nicht ihre Datei</source>
        <translation>external group: its content written, not its file</translation>
    </message>
    <message>
        <source>Gruppe aufgelöst, ihre Elemente einzeln geschrieben</source>
        <translation>group dissolved, its items written one by one</translation>
    </message>
    <message>
        <source>Bohrreihe als einzelne Bohrungen geschrieben</source>
        <translation>drilling row written as single drillings</translation>
    </message>
    <message>
        <source>Bedingung erfüllt: ohne Bedingung geschrieben</source>
        <translation>condition holds: written without it</translation>
    </message>
    <message>
        <source>Bedingung nicht erfüllt: nicht geschrieben</source>
        <translation>condition false: not written</translation>
    </message>
    <message>
        <source>ausgeschaltet: nicht geschrieben</source>
        <translation>switched off: not written</translation>
    </message>
    <message>
        <source>ausgeschaltet: eingeschaltet geschrieben</source>
        <translation>switched off: written switched on</translation>
    </message>
    <message>
        <source>An- und Abfahren nicht geschrieben: senkrecht gefahren</source>
        <translation>approach and departure not written: moved vertically</translation>
    </message>
    <message>
        <source>Anfahrart nicht im Format: senkrecht geschrieben</source>
        <translation>approach kind not in the format: written vertical</translation>
    </message>
    <message>
        <source>Abfahrart nicht im Format: senkrecht geschrieben</source>
        <translation>departure kind not in the format: written vertical</translation>
    </message>
    <message>
        <source>fliegendes Abfahren nicht im Format: nicht fliegend geschrieben</source>
        <translation>flying departure not in the format: written not flying</translation>
    </message>
    <message>
        <source>Abfahrabstand wie der Anfahrabstand geschrieben (AB gilt für beide)</source>
        <translation>departure distance written as the approach distance (AB holds for both)</translation>
    </message>
    <message>
        <source>Kontur mit einem Element auf einer anderen Seite nicht exportiert</source>
        <translation>contour with an element on another side not exported</translation>
    </message>
    <message>
        <source>Kontur nicht auf der Oberseite nicht exportiert</source>
        <translation>contour not on the top not exported</translation>
    </message>
    <message>
        <source>Bogen mit Steigung eben auf der Tiefe seines Endes geschrieben</source>
        <translation>helical arc written flat at the depth of its end</translation>
    </message>
    <message>
        <source>Spiegelbilder als einzelne Bohrungen geschrieben</source>
        <translation>mirror images written as single drillings</translation>
    </message>
    <message>
        <source>Text als Kontur seiner Buchstaben geschrieben</source>
        <translation>text written as the contour of its letters</translation>
    </message>
    <message>
        <source>Ellipse als Bögen geschrieben</source>
        <translation>ellipse written as arcs</translation>
    </message>
    <message>
        <source>Karnies als Bögen geschrieben</source>
        <translation>cornice written as arcs</translation>
    </message>
    <message>
        <source>Polylinie als Linien geschrieben</source>
        <translation>polyline written as lines</translation>
    </message>
    <message>
        <source>Durchgangsbohrung mit Bohrmodus LSL geschrieben</source>
        <translation>through drilling written with drilling mode LSL</translation>
    </message>
    <message>
        <source>Werkzeugtyp nicht geschrieben: die Bohrung wird mit Werkzeugtyp 1 gelesen</source>
        <translation>tool type not written: the drilling is read back with tool type 1</translation>
    </message>
    <message>
        <source>Tasche als Kontur geschrieben: nur ihr Umriss wird gefräst</source>
        <translation>pocket written as a contour: only its outline is milled</translation>
    </message>
    <message>
        <source>Korrektur nicht im Format: ohne Korrektur geschrieben</source>
        <translation>correction not in the format: written without correction</translation>
    </message>
    <message>
        <source>Fräsrichtung nicht im Format: ohne Fräsrichtung geschrieben</source>
        <translation>milling direction not in the format: written without milling direction</translation>
    </message>
    <message>
        <source>Tiefe an Anfang und Ende verschieden: durchgehend mit der geringeren Tiefe geschrieben</source>
        <translation>start and end depth differ: written at the lesser depth all along</translation>
    </message>
    <message>
        <source>Nut mit Neigung zur anderen Seite umgekehrt geschrieben: Anfang und Ende getauscht</source>
        <translation>groove tilted to the other side written reversed: start and end exchanged</translation>
    </message>
    <message>
        <source>geneigte Nut nicht exportiert: das Format kennt keine Nutneigung</source>
        <translation>inclined saw groove not exported: the format has no groove slope</translation>
    </message>
    <message>
        <source>Nut als Umriss geschrieben: sie wird an ihrer Kante mit Korrektur rechts genutet</source>
        <translation>groove written as its outline: it is cut along its edge with correction right</translation>
    </message>
    <message>
        <source>Werkzeug-ID nicht geschrieben: das Werkzeug wird nach Werkzeugtyp und Durchmesser gewählt</source>
        <translation>Tool ID not written: the tool is chosen by tool type and diameter</translation>
    </message>
</context>
<context>
    <name>TFileDialogTexts</name>
    <message numerus="yes">
        <source>%n Byte</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm</source>
        <translation>dd/MM/yyyy HH:mm</translation>
    </message>
</context>
<context>
    <name>TFileTypeNames</name>
    <message>
        <source>LDF-Werkstück</source>
        <translation>LDF workpiece</translation>
    </message>
    <message>
        <source>XML-Werkstück</source>
        <translation>XML workpiece</translation>
    </message>
    <message>
        <source>WoodWOP MPR-Datei</source>
        <translation>WoodWOP MPR file</translation>
    </message>
    <message>
        <source>DXF-Zeichnung</source>
        <translation>DXF drawing</translation>
    </message>
    <message>
        <source>XML-Dokument</source>
        <translation>XML document</translation>
    </message>
    <message>
        <source>Jobliste</source>
        <translation>Job list</translation>
    </message>
    <message>
        <source>Einstellungsdatei</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Maschinendaten</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>Maschinen-Transfer-Datei</source>
        <translation>Machine transfer file</translation>
    </message>
    <message>
        <source>Werkzeugliste</source>
        <translation>Tool list</translation>
    </message>
    <message>
        <source>Werkzeugbestückung</source>
        <translation>Tool fitting</translation>
    </message>
    <message>
        <source>Aggregate</source>
        <translation>Aggregates</translation>
    </message>
    <message>
        <source>Saugerdefinitionen</source>
        <translation>Suction-cup definitions</translation>
    </message>
    <message>
        <source>ZIP-Archiv</source>
        <translation>ZIP archive</translation>
    </message>
    <message>
        <source>Teileliste</source>
        <translation>Parts list</translation>
    </message>
    <message>
        <source>Schnittplan</source>
        <translation>Cutting plan</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Textdatei</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Laufwerk</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1-Datei</source>
        <extracomment>A file of a kind the program has no name for; %1 is its suffix in capitals (&quot;CSV&quot;).</extracomment>
        <translation>%1 file</translation>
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
    <message>
        <source>Datensicherung mit Fehlern beendet!</source>
        <translation>Backup finished with errors!</translation>
    </message>
    <message>
        <source>Nicht gesichert:</source>
        <translation>Not backed up:</translation>
    </message>
</context>
<context>
    <name>TFormCfgCustomEdit</name>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Die Änderungen wurden nicht übernommen. %1</source>
        <translation>The changes were not taken. %1</translation>
    </message>
</context>
<context>
    <name>TFormCfgEditAction</name>
    <message>
        <source>Werkzeugbeschreibung</source>
        <translation>Tool description</translation>
    </message>
    <message>
        <source>Wer&amp;kzeugart:</source>
        <translation>Tool &amp;kind:</translation>
    </message>
    <message>
        <source>Die Änderungen wurden nicht übernommen. %1</source>
        <translation>The changes were not taken. %1</translation>
    </message>
</context>
<context>
    <name>TFormCfgEditor</name>
    <message>
        <source>Nur bei Zugriffsstufe 0 bis %1 (jetzt Stufe %2)</source>
        <translation>Only at access levels 0 to %1 (now level %2)</translation>
    </message>
    <message>
        <source>Schreibgeschützt: %1 Änderungen können nicht gespeichert werden.</source>
        <translation>Read-only: %1 Changes cannot be saved.</translation>
    </message>
    <message>
        <source>Maschinenkonfiguration</source>
        <translation>Machine configuration</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Neue Konfiguration erstellen</source>
        <translation>Create a new configuration</translation>
    </message>
    <message>
        <source>Öffnen...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Konfiguration laden</source>
        <translation>Load configuration</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Konfiguration speichern</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>Speichern unter...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Konfiguration unter neuem Namen speichern</source>
        <translation>Save the configuration under a new name</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Maschinenkonfiguration verlassen</source>
        <translation>Exit the machine configuration</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Keine Maschine geladen!</source>
        <translation>No machine loaded!</translation>
    </message>
    <message>
        <source>Maschine:</source>
        <translation>Machine:</translation>
    </message>
    <message>
        <source>Werkzeuge:</source>
        <translation>Tools:</translation>
    </message>
    <message>
        <source>Bestückung:</source>
        <translation>Tool fitting:</translation>
    </message>
    <message>
        <source>Sprachen</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Fokussieren</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Die Maschinenkonfiguration wurde noch nicht gespeichert.
&#13;Möchten Sie speichern?</source>
        <translation>The machine configuration has not been saved yet.
&#13;Do you want to save it?</translation>
    </message>
    <message>
        <source>Gesperrt: %1 Bis dahin wird nichts gespeichert.</source>
        <translation>Locked: %1 Until then nothing is saved.</translation>
    </message>
    <message>
        <source>Erst wenn die Steuerung antwortet</source>
        <translation>Only once the control answers</translation>
    </message>
    <message>
        <source>Die Maschinenkonfiguration wurde nicht gespeichert. %1</source>
        <translation>The machine configuration was not saved. %1</translation>
    </message>
</context>
<context>
    <name>TFormCfgImageDataView</name>
    <message>
        <source>Visualisierung</source>
        <translation>Visualization</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TFormEditActionCreate</name>
    <message>
        <source>Auto OK</source>
        <translation>Auto OK</translation>
    </message>
    <message>
        <source>Vorgabewerte</source>
        <translation>Default values</translation>
    </message>
    <message>
        <source>Element erzeugen</source>
        <translation>Create element</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>Element</translation>
    </message>
</context>
<context>
    <name>TFormEditActionInsert</name>
    <message>
        <source>Gruppieren</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Datei einfügen</source>
        <translation>Insert file</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>File name:</translation>
    </message>
</context>
<context>
    <name>TFormEditActionMacro</name>
    <message>
        <source>Makro aufrufen</source>
        <translation>Call macro</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Makroname:</source>
        <translation>Macro name:</translation>
    </message>
    <message>
        <source>Scripts (*.pas *.vbs);;Alle Dateien (*)</source>
        <translation>Scripts (*.pas *.vbs);;All files (*)</translation>
    </message>
</context>
<context>
    <name>TFormGlbEdit</name>
    <message>
        <source>Die Einstellungen wurden nicht gespeichert, sie gelten nur bis zum Programmende: %1 kann nicht geschrieben werden (%2).</source>
        <translation>The settings were not saved; they last only until the program ends: %1 cannot be written (%2).</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden nicht gespeichert.</source>
        <translation>The settings were not saved.</translation>
    </message>
    <message>
        <source>Die Einstellungen sind schreibgeschützt: %1 kann nicht geschrieben werden (%2). Anwenden gilt nur bis zum Programmende.</source>
        <translation>The settings are read-only: %1 cannot be written (%2). Apply lasts only until the program ends.</translation>
    </message>
    <message>
        <source>Die Einstellungen sind schreibgeschützt: %1 wird nicht geschrieben. Anwenden gilt nur bis zum Programmende. &quot;Eigene Einstellungen anlegen&quot; speichert sie als %2, mit den Ordnern dieser Installation; sie gelten nach einem Neustart des Programms.</source>
        <translation>The settings are read-only: %1 is not written. Apply lasts only until the program ends. &quot;Create own settings&quot; saves them as %2, with the folders of this installation; they apply after a restart of the program.</translation>
    </message>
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
    <message>
        <source>Die Einstellungen wurden nicht geändert. %1</source>
        <translation>The settings were not changed. %1</translation>
    </message>
    <message>
        <source>Die Einstellungen sind gesperrt: %1 Abbruch schließt das Fenster, ohne etwas zu ändern.</source>
        <translation>The settings are locked: %1 Cancel closes the window without changing anything.</translation>
    </message>
    <message>
        <source>Eigene Einstellungen anlegen</source>
        <translation>Create own settings</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden als %1 gespeichert. Sie gelten nach einem Neustart des Programms.</source>
        <translation>The settings were saved as %1. They apply after a restart of the program.</translation>
    </message>
    <message>
        <source>Die Einstellungen sind als %1 gespeichert und gelten nach einem Neustart des Programms; bis dahin wird %2 nicht geschrieben.</source>
        <translation>The settings are saved as %1 and apply after a restart of the program; until then %2 is not written.</translation>
    </message>
</context>
<context>
    <name>TFormItemEditor</name>
    <message>
        <source>Änderungen übernehmen</source>
        <translation>Apply changes</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Änderungen verwerfen</source>
        <translation>Discard changes</translation>
    </message>
</context>
<context>
    <name>TFormJoblistBase</name>
    <message>
        <source>Jobliste</source>
        <translation>Job list</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Bereich</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Laseranwahl</source>
        <translation>Laser selection</translation>
    </message>
    <message>
        <source>Sprachen</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Das Programm kann nur bei Zugriffsstufe 0 bis 2 beendet werden (jetzt Stufe %1). Bitte zuerst anmelden.</source>
        <translation>The program can be closed only at access level 0 to 2 (now level %1). Please log in first.</translation>
    </message>
</context>
<context>
    <name>TFormJoblistCommon</name>
    <message>
        <source>Alarmliste</source>
        <translation>Alarm list</translation>
    </message>
    <message>
        <source>Alarmprotokoll</source>
        <translation>Alarm log</translation>
    </message>
    <message>
        <source>SPS-Zustand</source>
        <translation>PLC state</translation>
    </message>
</context>
<context>
    <name>TFormJoblistValmorMMC</name>
    <message>
        <source>Softkeys rechts</source>
        <translation>Soft keys on the right</translation>
    </message>
</context>
<context>
    <name>TFormManual</name>
    <message>
        <source>Einrichten</source>
        <translation>Set-up</translation>
    </message>
    <message>
        <source>Bohrspindeln</source>
        <translation>Drill spindles</translation>
    </message>
    <message>
        <source>Bohrspindeln ein- und ausfahren</source>
        <translation>Extend and retract the drill spindles</translation>
    </message>
    <message>
        <source>Alarme</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>Alarmprotokoll</source>
        <translation>Alarm log</translation>
    </message>
    <message>
        <source>SPS-Status</source>
        <translation>PLC status</translation>
    </message>
    <message>
        <source>Spindel 1</source>
        <translation>Spindle 1</translation>
    </message>
    <message>
        <source>Spindel 2</source>
        <translation>Spindle 2</translation>
    </message>
    <message>
        <source>Spindel 3</source>
        <translation>Spindle 3</translation>
    </message>
    <message>
        <source>Spindel 4</source>
        <translation>Spindle 4</translation>
    </message>
    <message>
        <source>Spindel 5</source>
        <translation>Spindle 5</translation>
    </message>
    <message>
        <source>Spindel 6</source>
        <translation>Spindle 6</translation>
    </message>
    <message>
        <source>Spindel 7</source>
        <translation>Spindle 7</translation>
    </message>
    <message>
        <source>Spindel 8</source>
        <translation>Spindle 8</translation>
    </message>
    <message>
        <source>Spindel 9</source>
        <translation>Spindle 9</translation>
    </message>
    <message>
        <source>Spindel 10</source>
        <translation>Spindle 10</translation>
    </message>
</context>
<context>
    <name>TFormManualValmorCommon</name>
    <message>
        <source>Zurück zur Jobliste (F9)</source>
        <translation>Back to the job list (F9)</translation>
    </message>
    <message>
        <source>Einrichtbetrieb</source>
        <translation>Setup mode</translation>
    </message>
</context>
<context>
    <name>TFormRestore</name>
    <message>
        <source>Nach der Rücksicherung nicht lesbar:</source>
        <translation>Not readable after the restore:</translation>
    </message>
    <message>
        <source>Nicht zurückgesichert:</source>
        <translation>Not restored:</translation>
    </message>
    <message>
        <source>… und %1 weitere</source>
        <translation>… and %1 more</translation>
    </message>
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
    <message>
        <source>Neu:</source>
        <translation>New:</translation>
    </message>
    <message>
        <source>Geändert:</source>
        <translation>Changed:</translation>
    </message>
    <message numerus="yes">
        <source>Unverändert: %n Datei(en)</source>
        <translation>
            <numerusform>Unchanged: %n file</numerusform>
            <numerusform>Unchanged: %n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFr3DGraphic</name>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>transparente Werkstückansicht</source>
        <translation>transparent workpiece view</translation>
    </message>
    <message>
        <source>Animiert</source>
        <translation>Animated</translation>
    </message>
    <message>
        <source>Ansichtänderung animieren</source>
        <translation>Animate view changes</translation>
    </message>
    <message>
        <source>Nullpunkt drehen</source>
        <translation>Rotate origin</translation>
    </message>
</context>
<context>
    <name>TFr3DRealWorld</name>
    <message>
        <source>Zoom ein/aus</source>
        <translation>Zoom on/off</translation>
    </message>
    <message>
        <source>Ausschnitt vergrößern</source>
        <translation>Enlarge section</translation>
    </message>
    <message>
        <source>Zoom zurück</source>
        <translation>Zoom back</translation>
    </message>
    <message>
        <source>letzten Ausschnitt anzeigen</source>
        <translation>show the previous section</translation>
    </message>
    <message>
        <source>neu skalieren</source>
        <translation>Rescale</translation>
    </message>
    <message>
        <source>Gesamtansicht anzeigen</source>
        <translation>Show the whole view</translation>
    </message>
    <message>
        <source>Zoom alles</source>
        <translation>Zoom all</translation>
    </message>
</context>
<context>
    <name>TFrActProgram</name>
    <message>
        <source>Aktuelles Programm</source>
        <translation>Current program</translation>
    </message>
</context>
<context>
    <name>TFrActTool</name>
    <message>
        <source>Werkzeug</source>
        <translation>Tool</translation>
    </message>
</context>
<context>
    <name>TFrAlarmList</name>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>TFrAlarmProtocol</name>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>TFrAxPosition</name>
    <message>
        <source>MKS</source>
        <translation>MCS</translation>
    </message>
    <message>
        <source>WKS</source>
        <translation>WCS</translation>
    </message>
    <message>
        <source>Restweg</source>
        <translation>Dist-to-go</translation>
    </message>
</context>
<context>
    <name>TFrStoragePalette</name>
    <message>
        <source>Seite %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>TFrBasePalette</name>
    <message>
        <source>Neue Seite</source>
        <translation>New page</translation>
    </message>
    <message>
        <source>Seite löschen</source>
        <translation>Delete page</translation>
    </message>
    <message>
        <source>Seite umbenennen</source>
        <translation>Rename page</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Ausschneiden</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Anpassen</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>Ansehen</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Seite &quot;%1&quot; löschen?</source>
        <translation>Delete page &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>&lt;unbenannt&gt;</source>
        <translation>&lt;untitled&gt;</translation>
    </message>
    <message>
        <source>Änderungen speichern</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>Button &quot;%1&quot; löschen?</source>
        <translation>Delete button &quot;%1&quot;?</translation>
    </message>
</context>
<context>
    <name>TFrCfgAxes</name>
    <message>
        <source>Achse %1 und %2 sind vom gleichen Typ!</source>
        <translation>Axes %1 and %2 are of the same type!</translation>
    </message>
    <message>
        <source>Bez.</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Achsentyp</source>
        <translation>Axis type</translation>
    </message>
    <message>
        <source>Rundachse</source>
        <translation>Rotary axis</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Modulo</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
</context>
<context>
    <name>TFrCfgAxisControl</name>
    <message>
        <source>kontrolliert von:</source>
        <translation>controlled by:</translation>
    </message>
    <message>
        <source>1. X-Achse</source>
        <translation>1st X axis</translation>
    </message>
    <message>
        <source>1. Y-Achse</source>
        <translation>1st Y axis</translation>
    </message>
    <message>
        <source>1. Z-Achse</source>
        <translation>1st Z axis</translation>
    </message>
    <message>
        <source>1. C-Achse</source>
        <translation>1st C axis</translation>
    </message>
    <message>
        <source>1. B-Achse</source>
        <translation>1st B axis</translation>
    </message>
    <message>
        <source>2. X-Achse</source>
        <translation>2nd X axis</translation>
    </message>
    <message>
        <source>2. Y-Achse</source>
        <translation>2nd Y axis</translation>
    </message>
    <message>
        <source>2. Z-Achse</source>
        <translation>2nd Z axis</translation>
    </message>
    <message>
        <source>2. C-Achse</source>
        <translation>2nd C axis</translation>
    </message>
    <message>
        <source>2. B-Achse</source>
        <translation>2nd B axis</translation>
    </message>
    <message>
        <source>1. Magazin</source>
        <translation>1st magazine</translation>
    </message>
    <message>
        <source>2. Magazin</source>
        <translation>2nd magazine</translation>
    </message>
    <message>
        <source>3. Magazin</source>
        <translation>3rd magazine</translation>
    </message>
    <message>
        <source>4. Magazin</source>
        <translation>4th magazine</translation>
    </message>
</context>
<context>
    <name>TFrCfgBaseTree</name>
    <message>
        <source>Werkzeug bearbeiten...</source>
        <translation>Edit tool...</translation>
    </message>
    <message>
        <source>Werkzeug auswählen</source>
        <translation>Select tool</translation>
    </message>
    <message>
        <source>Werkzeug entfernen</source>
        <translation>Remove tool</translation>
    </message>
    <message>
        <source>Aggregat bearbeiten...</source>
        <translation>Edit aggregate...</translation>
    </message>
    <message>
        <source>Aggregat umbenennen</source>
        <translation>Rename aggregate</translation>
    </message>
    <message>
        <source>Aggregat löschen</source>
        <translation>Delete aggregate</translation>
    </message>
    <message>
        <source>Aggregat exportieren...</source>
        <translation>Export aggregate...</translation>
    </message>
    <message>
        <source>Aggregat importieren...</source>
        <translation>Import aggregate...</translation>
    </message>
    <message>
        <source>Unteraggregat anfügen</source>
        <translation>Append sub-aggregate</translation>
    </message>
    <message>
        <source>Aggregat einfügen</source>
        <translation>Insert aggregate</translation>
    </message>
    <message>
        <source>Aggregat anfügen</source>
        <translation>Append aggregate</translation>
    </message>
    <message>
        <source>Einrichtmodus</source>
        <translation>Setup mode</translation>
    </message>
    <message>
        <source>aus Datei...</source>
        <translation>from file...</translation>
    </message>
    <message>
        <source>%1 bearbeiten...</source>
        <translation>Edit %1...</translation>
    </message>
    <message>
        <source>%s umbenennen</source>
        <translation>Rename %s</translation>
    </message>
    <message>
        <source>%s löschen</source>
        <translation>Delete %s</translation>
    </message>
    <message>
        <source>%s anfügen...</source>
        <translation>Append %s...</translation>
    </message>
    <message>
        <source>%s einfügen</source>
        <translation>Insert %s</translation>
    </message>
    <message>
        <source>%s anfügen</source>
        <translation>Append %s</translation>
    </message>
    <message>
        <source>Exportdateiname auswählen</source>
        <translation>Choose the export file name</translation>
    </message>
    <message>
        <source>Orvano Aggregate (*.OvAGG)</source>
        <translation>Orvano aggregates (*.OvAGG)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; wirklich löschen?</source>
        <translation>Really delete &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Eintrag</source>
        <translation>Entry</translation>
    </message>
    <message>
        <source>%1 exportieren...</source>
        <translation>Export %1...</translation>
    </message>
    <message>
        <source>Komponente</source>
        <translation>Component</translation>
    </message>
</context>
<context>
    <name>TFrCfgConsoles</name>
    <message>
        <source>Referenz-
punkt</source>
        <translation>Reference
point</translation>
    </message>
    <message>
        <source>Standard-
Position</source>
        <translation>Default
position</translation>
    </message>
    <message>
        <source>Anzeige-
Offset</source>
        <translation>Display
offset</translation>
    </message>
    <message>
        <source>Bereich
min.</source>
        <translation>Range
min.</translation>
    </message>
    <message>
        <source>Bereich
max.</source>
        <translation>Range
max.</translation>
    </message>
    <message>
        <source>Distanz
links</source>
        <translation>Distance
left</translation>
    </message>
    <message>
        <source>Distanz
rechts</source>
        <translation>Distance
right</translation>
    </message>
</context>
<context>
    <name>TFrCfgEdges</name>
    <message>
        <source>Bez.</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Position (X/Y/Z):</source>
        <translation>Position (X/Y/Z):</translation>
    </message>
    <message>
        <source>Anschlag</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Spiegeln</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>CodeID</source>
        <translation>CodeID</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>ModeID</source>
        <translation>ModeID</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditCustomMagazine</name>
    <message>
        <source>Grafik</source>
        <translation>Graphic</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditCustomTool</name>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Werkzeug-ID:</source>
        <translation>Tool ID:</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Schnittdaten</source>
        <translation>Cutting data</translation>
    </message>
    <message>
        <source>Zusatzdaten</source>
        <translation>Additional data</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditFacetPages</name>
    <message>
        <source>Visualisierung</source>
        <translation>Visualization</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Sonstiges</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>&amp;Allgemein</source>
        <translation>&amp;General</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditFacetTool</name>
    <message>
        <source>Geometrie</source>
        <translation>Geometry</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditLinearMagazine</name>
    <message>
        <source>Richtung:</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>Platzabstand:</source>
        <translation>Place distance:</translation>
    </message>
    <message>
        <source>Drehung:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Platz</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditMachine</name>
    <message>
        <source>Tisch </source>
        <translation>Table </translation>
    </message>
    <message>
        <source>Tisch hinzufügen</source>
        <translation>Add table</translation>
    </message>
    <message>
        <source>Tisch einfügen</source>
        <translation>Insert table</translation>
    </message>
    <message>
        <source>Tisch löschen</source>
        <translation>Delete table</translation>
    </message>
    <message>
        <source>Höher</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Tiefer</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Maschinendaten</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Achsen</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Felder</source>
        <translation>Fields</translation>
    </message>
    <message>
        <source>Anschläge</source>
        <translation>Stops</translation>
    </message>
    <message>
        <source>Konsolen</source>
        <translation>Consoles</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditStateSawAggregate</name>
    <message>
        <source>&amp;Korrektur ( X/ Y/ Z ):</source>
        <translation>&amp;Offset ( X/ Y/ Z ):</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Sonstiges</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Visualisierung</source>
        <translation>Visualization</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditTable</name>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Maximale Position (X/Y):</source>
        <translation>Maximum position (X/Y):</translation>
    </message>
    <message>
        <source>Maximal (X/Y):</source>
        <translation>Maximum (X/Y):</translation>
    </message>
    <message>
        <source>Distanz (X/Y):</source>
        <translation>Distance (X/Y):</translation>
    </message>
    <message>
        <source>Referenz:</source>
        <translation>Reference:</translation>
    </message>
    <message>
        <source>Minimale Position (X/Y):</source>
        <translation>Minimum position (X/Y):</translation>
    </message>
    <message>
        <source>Minimal (X/Y):</source>
        <translation>Minimum (X/Y):</translation>
    </message>
</context>
<context>
    <name>TFrCfgEditTiltedAggregate</name>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Sonstiges</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Visualisierung</source>
        <translation>Visualization</translation>
    </message>
</context>
<context>
    <name>TFrCfgFacet</name>
    <message>
        <source>Es ist kein Wert eingetragen.</source>
        <translation>No value is entered.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Zahl.</source>
        <translation>&quot;%1&quot; is not a number.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine ganze Zahl.</source>
        <translation>&quot;%1&quot; is not a whole number.</translation>
    </message>
    <message>
        <source>%1 liegt nicht zwischen %2 und %3.</source>
        <translation>%1 is not between %2 and %3.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>DXF-Dateien (*.dxf)</source>
        <translation>DXF files (*.dxf)</translation>
    </message>
    <message>
        <source>&amp;Abnutzung (L):</source>
        <translation>&amp;Wear (L):</translation>
    </message>
    <message>
        <source>&amp;Abnutzung (S):</source>
        <translation>&amp;Wear (S):</translation>
    </message>
    <message>
        <source>&amp;Abzughaube:</source>
        <translation>&amp;Dust hood:</translation>
    </message>
    <message>
        <source>&amp;Basis Offset:</source>
        <translation>&amp;Base offset:</translation>
    </message>
    <message>
        <source>&amp;Durchmesser (D):</source>
        <translation>&amp;Diameter (D):</translation>
    </message>
    <message>
        <source>&amp;Neigung:</source>
        <translation>&amp;Tilt:</translation>
    </message>
    <message>
        <source>&amp;Sicherheit axial:</source>
        <translation>Axial &amp;safety:</translation>
    </message>
    <message>
        <source>0° nach innen</source>
        <translation>0° inwards</translation>
    </message>
    <message>
        <source>Abn&amp;utzung (D):</source>
        <translation>W&amp;ear (D):</translation>
    </message>
    <message>
        <source>Aggregatnummer:</source>
        <translation>Aggregate number:</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Antriebs-Drehrichtung</source>
        <translation>Drive direction of rotation</translation>
    </message>
    <message>
        <source>Anzahl Schneiden:</source>
        <translation>Number of edges:</translation>
    </message>
    <message>
        <source>Ausspitzkorrektur</source>
        <translation>Tip correction</translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Blattkern (B):</source>
        <translation>Blade core (B):</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Drehrichtungsumkehr</source>
        <translation>Reverse rotation</translation>
    </message>
    <message>
        <source>Drehung:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Drehung im Magazin:</source>
        <translation>Rotation in magazine:</translation>
    </message>
    <message>
        <source>Hebemodus:</source>
        <translation>Lift mode:</translation>
    </message>
    <message>
        <source>Heben erlaubt</source>
        <translation>Lifting allowed</translation>
    </message>
    <message>
        <source>Heben nicht erlaubt</source>
        <translation>Lifting not allowed</translation>
    </message>
    <message>
        <source>Hebewinkel:</source>
        <translation>Lifting angle:</translation>
    </message>
    <message>
        <source>Höhe:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Kardankopf:</source>
        <translation>Cardan head:</translation>
    </message>
    <message>
        <source>Korrektur Seite:</source>
        <translation>Side correction:</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Magazin-Nr.:</source>
        <translation>Magazine no.:</translation>
    </message>
    <message>
        <source>Maschinenkoordinaten</source>
        <translation>Machine coordinates</translation>
    </message>
    <message>
        <source>Modus:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Neigung:</source>
        <translation>Tilt:</translation>
    </message>
    <message>
        <source>Nenn&amp;länge (L):</source>
        <translation>Nominal &amp;length (L):</translation>
    </message>
    <message>
        <source>Offset Länge:</source>
        <translation>Offset length:</translation>
    </message>
    <message>
        <source>Pivot-Punkt: </source>
        <translation>Pivot point: </translation>
    </message>
    <message>
        <source>Platz 1 X:</source>
        <translation>Place 1 X:</translation>
    </message>
    <message>
        <source>Platz 1 Y:</source>
        <translation>Place 1 Y:</translation>
    </message>
    <message>
        <source>Platz-Radius:</source>
        <translation>Place radius:</translation>
    </message>
    <message>
        <source>Plätze:</source>
        <translation>Places:</translation>
    </message>
    <message>
        <source>Raster-Einstellungen</source>
        <translation>Grid settings</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Rund</source>
        <translation>Rotary</translation>
    </message>
    <message>
        <source>Räumbreite:</source>
        <translation>Clearing width:</translation>
    </message>
    <message>
        <source>Schneidenbreite (S):</source>
        <translation>Edge width (S):</translation>
    </message>
    <message>
        <source>Schneidennummer:</source>
        <translation>Edge number:</translation>
    </message>
    <message>
        <source>Schneidenwinkel</source>
        <translation>Edge angle</translation>
    </message>
    <message>
        <source>Schnittgeschwindigkeit:</source>
        <translation>Cutting speed:</translation>
    </message>
    <message>
        <source>Sicherheit &amp;planar:</source>
        <translation>Planar sa&amp;fety:</translation>
    </message>
    <message>
        <source>Sichtbar</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Spanstärke:</source>
        <translation>Chip thickness:</translation>
    </message>
    <message>
        <source>Spindelnummer:</source>
        <translation>Spindle number:</translation>
    </message>
    <message>
        <source>Startwinkel:</source>
        <translation>Start angle:</translation>
    </message>
    <message>
        <source>T-Nummer:</source>
        <translation>T number:</translation>
    </message>
    <message>
        <source>Unterschneiden:</source>
        <translation>Undercut:</translation>
    </message>
    <message>
        <source>Werkzeug:</source>
        <translation>Tool:</translation>
    </message>
    <message>
        <source>Werkzeug ID:</source>
        <translation>Tool ID:</translation>
    </message>
    <message>
        <source>Werkzeug&amp;typ:</source>
        <translation>Tool &amp;type:</translation>
    </message>
    <message>
        <source>Z-Überstand:</source>
        <translation>Z overhang:</translation>
    </message>
    <message>
        <source>Zustellung:</source>
        <translation>Infeed:</translation>
    </message>
    <message>
        <source>Zählrichtung:</source>
        <translation>Counting direction:</translation>
    </message>
    <message>
        <source>erste T-Nr:</source>
        <translation>first T no.:</translation>
    </message>
    <message>
        <source>max. &amp;Tiefe (LN):</source>
        <translation>max. &amp;depth (LN):</translation>
    </message>
    <message>
        <source>max. &amp;Tiefe (T):</source>
        <translation>max. &amp;depth (T):</translation>
    </message>
    <message>
        <source>Überfahrabstand:</source>
        <translation>Clearance distance:</translation>
    </message>
    <message>
        <source>Übersetzung:</source>
        <translation>Transmission:</translation>
    </message>
    <message>
        <source>1. X-Achse</source>
        <translation>1st X axis</translation>
    </message>
    <message>
        <source>1. Y-Achse</source>
        <translation>1st Y axis</translation>
    </message>
    <message>
        <source>1. Z-Achse</source>
        <translation>1st Z axis</translation>
    </message>
    <message>
        <source>1. C-Achse</source>
        <translation>1st C axis</translation>
    </message>
    <message>
        <source>1. B-Achse</source>
        <translation>1st B axis</translation>
    </message>
    <message>
        <source>2. X-Achse</source>
        <translation>2nd X axis</translation>
    </message>
    <message>
        <source>2. Y-Achse</source>
        <translation>2nd Y axis</translation>
    </message>
    <message>
        <source>2. Z-Achse</source>
        <translation>2nd Z axis</translation>
    </message>
    <message>
        <source>2. C-Achse</source>
        <translation>2nd C axis</translation>
    </message>
    <message>
        <source>2. B-Achse</source>
        <translation>2nd B axis</translation>
    </message>
    <message>
        <source>1. Magazin</source>
        <translation>1st magazine</translation>
    </message>
    <message>
        <source>2. Magazin</source>
        <translation>2nd magazine</translation>
    </message>
    <message>
        <source>3. Magazin</source>
        <translation>3rd magazine</translation>
    </message>
    <message>
        <source>4. Magazin</source>
        <translation>4th magazine</translation>
    </message>
    <message>
        <source>&amp;Offset ( X/ Y):</source>
        <translation>&amp;Offset ( X/ Y):</translation>
    </message>
    <message>
        <source>&amp;Offset ( X/ Y/ Z ):</source>
        <translation>&amp;Offset ( X/ Y/ Z ):</translation>
    </message>
    <message>
        <source>&amp;Rotation:</source>
        <translation>&amp;Rotation:</translation>
    </message>
    <message>
        <source>1 :</source>
        <translation>1 :</translation>
    </message>
    <message>
        <source>&lt;dynamic&gt;</source>
        <translation>&lt;dynamic&gt;</translation>
    </message>
    <message>
        <source>&lt;undefined&gt;</source>
        <translation>&lt;undefined&gt;</translation>
    </message>
    <message>
        <source>Max:</source>
        <translation>Max:</translation>
    </message>
    <message>
        <source>Min:</source>
        <translation>Min:</translation>
    </message>
    <message>
        <source>Modulo</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Offset Z:</translation>
    </message>
    <message>
        <source>Position 0</source>
        <translation>Position 0</translation>
    </message>
    <message>
        <source>Position 1</source>
        <translation>Position 1</translation>
    </message>
    <message>
        <source>Position 2</source>
        <translation>Position 2</translation>
    </message>
    <message>
        <source>Position 3</source>
        <translation>Position 3</translation>
    </message>
    <message>
        <source>Position 4</source>
        <translation>Position 4</translation>
    </message>
    <message>
        <source>Position 5</source>
        <translation>Position 5</translation>
    </message>
    <message>
        <source>Position 6</source>
        <translation>Position 6</translation>
    </message>
    <message>
        <source>Position 7</source>
        <translation>Position 7</translation>
    </message>
    <message>
        <source>Position 8</source>
        <translation>Position 8</translation>
    </message>
    <message>
        <source>Position 9</source>
        <translation>Position 9</translation>
    </message>
</context>
<context>
    <name>TFrCfgFields</name>
    <message>
        <source>Bez.</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Sichtbar</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Minimale Position (X/Y)</source>
        <translation>Minimum position (X/Y)</translation>
    </message>
    <message>
        <source>Maximale Position (X/Y)</source>
        <translation>Maximum position (X/Y)</translation>
    </message>
    <message>
        <source>CodeID</source>
        <translation>CodeID</translation>
    </message>
</context>
<context>
    <name>TFrCfgFrameCollection</name>
    <message>
        <source>Hinzufügen</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Eine Zeile höher</source>
        <translation>One row up</translation>
    </message>
    <message>
        <source>Eine Zeile tiefer</source>
        <translation>One row down</translation>
    </message>
    <message>
        <source>Liste löschen</source>
        <translation>Clear list</translation>
    </message>
</context>
<context>
    <name>TFrCfgMachine</name>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Grafik</source>
        <translation>Graphic</translation>
    </message>
    <message>
        <source>Datei:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Drehung:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Offset X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Offset Y:</translation>
    </message>
</context>
<context>
    <name>TFrCfgMachineDrawing</name>
    <message>
        <source>Werkzeug bearbeiten</source>
        <translation>Edit tool</translation>
    </message>
    <message>
        <source>Werkzeug entfernen</source>
        <translation>Remove tool</translation>
    </message>
    <message>
        <source>T-Nr anzeigen</source>
        <translation>Show T numbers</translation>
    </message>
</context>
<context>
    <name>TFrCfgMagazineList</name>
    <message>
        <source>Magazine:</source>
        <translation>Magazines:</translation>
    </message>
    <message>
        <source>&lt;unknown&gt;</source>
        <translation>&lt;unknown&gt;</translation>
    </message>
</context>
<context>
    <name>TFrCfgRotImageData</name>
    <message>
        <source>Rotationswinkel:</source>
        <translation>Rotation angle:</translation>
    </message>
</context>
<context>
    <name>TFrCfgToolHost</name>
    <message>
        <source>Werkzeug:</source>
        <translation>Tool:</translation>
    </message>
    <message>
        <source>Werkzeug editieren...</source>
        <translation>Edit tool...</translation>
    </message>
    <message>
        <source>Werkzeug auswählen</source>
        <translation>Select tool</translation>
    </message>
    <message>
        <source>Werkzeug entfernen</source>
        <translation>Remove tool</translation>
    </message>
</context>
<context>
    <name>TFrCfgToolSpeed</name>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>max </source>
        <translation>max </translation>
    </message>
    <message>
        <source>Dre&amp;hzahl:</source>
        <translation>Spee&amp;d:</translation>
    </message>
    <message>
        <source>&amp;Vorschub:</source>
        <translation>&amp;Feed:</translation>
    </message>
    <message>
        <source>Axialvorschub:</source>
        <translation>Axial feed:</translation>
    </message>
    <message>
        <source>Kein Durchmesser angegeben!</source>
        <translation>No diameter given!</translation>
    </message>
    <message>
        <source>Keine Schnittgeschwindigkeit angegeben!</source>
        <translation>No cutting speed given!</translation>
    </message>
    <message>
        <source>Drehzahl: %1</source>
        <translation>Speed: %1</translation>
    </message>
    <message>
        <source>Schnittgeschwindigkeit: %1 m/s</source>
        <translation>Cutting speed: %1 m/s</translation>
    </message>
    <message>
        <source>Keine Drehzahl oder Schnittgeschwindigkeit angegeben!</source>
        <translation>No speed or cutting speed given!</translation>
    </message>
    <message>
        <source>Keine Schneidenanzahl angegeben!</source>
        <translation>No number of edges given!</translation>
    </message>
    <message>
        <source>Keine Spanstärke angegeben!</source>
        <translation>No chip thickness given!</translation>
    </message>
    <message>
        <source>Vorschub: %1 %2</source>
        <translation>Feed: %1 %2</translation>
    </message>
    <message>
        <source>Spanstärke: %1 mm</source>
        <translation>Chip thickness: %1 mm</translation>
    </message>
    <message>
        <source>U/Min</source>
        <translation>rpm</translation>
    </message>
</context>
<context>
    <name>TFrCfgToolUserData</name>
    <message>
        <source>Zurücksetzen</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Keine Daten geladen!</source>
        <translation>No data loaded!</translation>
    </message>
    <message>
        <source>Möchten Sie den Wert wirklich zurücksetzen?</source>
        <translation>Do you really want to reset the value?</translation>
    </message>
    <message>
        <source>Möchten Sie wirklich alle Werte zurücksetzen?</source>
        <translation>Do you really want to reset all values?</translation>
    </message>
</context>
<context>
    <name>TFrCfgVisualization</name>
    <message>
        <source>Basis-Grafik</source>
        <translation>Base picture</translation>
    </message>
    <message>
        <source>Rotations-Grafik</source>
        <translation>Rotation picture</translation>
    </message>
</context>
<context>
    <name>TFrCustomPalette</name>
    <message>
        <source>Palette laden</source>
        <translation>Load palette</translation>
    </message>
    <message>
        <source>Palette speichern</source>
        <translation>Save palette</translation>
    </message>
    <message>
        <source>Palette einfügen</source>
        <translation>Insert palette</translation>
    </message>
    <message>
        <source>Seite speichern</source>
        <translation>Save page</translation>
    </message>
    <message>
        <source>Palettenseite speichern</source>
        <translation>Save palette page</translation>
    </message>
</context>
<context>
    <name>TFrEditVariable</name>
    <message>
        <source>neue Variable hinzufügen</source>
        <translation>add new variable</translation>
    </message>
    <message>
        <source>neue Variable einfügen</source>
        <translation>insert new variable</translation>
    </message>
    <message>
        <source>Variable löschen</source>
        <translation>Delete variable</translation>
    </message>
    <message>
        <source>Variable &quot;%1&quot; löschen</source>
        <translation>Delete variable &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ausdruck</source>
        <translation>Expression</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>neue Variable hinzufügen (Strg+Unten)</source>
        <translation>add new variable (Ctrl+Down)</translation>
    </message>
    <message>
        <source>neue Variable einfügen (Strg+Einfg)</source>
        <translation>insert new variable (Ctrl+Ins)</translation>
    </message>
    <message>
        <source>Variable löschen (Strg+Entf)</source>
        <translation>Delete variable (Ctrl+Del)</translation>
    </message>
</context>
<context>
    <name>TFrEditor3DGraphic</name>
    <message>
        <source>Maschine</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>ganze Maschine anzeigen</source>
        <translation>show the whole machine</translation>
    </message>
    <message>
        <source>Simulation in 3D-Ansicht</source>
        <translation>Simulation in 3D view</translation>
    </message>
</context>
<context>
    <name>TFrEditorItems</name>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Vorgabe</source>
        <translation>&amp;Default</translation>
    </message>
    <message>
        <source>&amp;Zufügen</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFrEditorNesting</name>
    <message>
        <source>%1 × %2 (%3, %4 mm)</source>
        <translation>%1 × %2 (%3, %4 mm)</translation>
    </message>
    <message>
        <source>ohne Material</source>
        <translation>without material</translation>
    </message>
    <message>
        <source>Für diese Teile hat die Materialliste keine Platte ihres Materials und ihrer Dicke; sie liegen auf der Vorgabeplatte %1 × %2 mm der Einstellungen (Seite Nesting):
%3</source>
        <translation>The material list has no sheet of these parts&apos; material and thickness; they lie on the default sheet %1 × %2 mm of the settings (page Nesting):
%3</translation>
    </message>
    <message>
        <source>Datei %1 konnte nicht geladen werden</source>
        <translation>File %1 could not be loaded</translation>
    </message>
    <message>
        <source>Die Teileliste ist leer. Die Datei %1 mit einer leeren Liste überschreiben?</source>
        <translation>The parts list is empty. Overwrite the file %1 with an empty list?</translation>
    </message>
    <message>
        <source>Der neue Schnittplan %1 ersetzt den früheren; diese Blätter des früheren Plans wurden entfernt:
%2</source>
        <translation>The new cutting plan %1 replaces the earlier one; these sheets of the earlier plan were removed:
%2</translation>
    </message>
    <message>
        <source>Diese Blätter des früheren Plans gehören nicht zum neuen und sind noch da:
%1</source>
        <translation>These sheets of the earlier plan do not belong to the new one and are still there:
%1</translation>
    </message>
    <message>
        <source>%1 × %2 (%3 × %4 mm, %5): passt auf keine Platte dieses Materials</source>
        <translation>%1 × %2 (%3 × %4 mm, %5): fits no sheet of this material</translation>
    </message>
    <message>
        <source>Diese Teile wurden nicht verschachtelt:
%1</source>
        <translation>These parts were not nested:
%1</translation>
    </message>
    <message>
        <source>Teileliste</source>
        <translation>Parts list</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>unbekanntes Datenformat: &quot;%1&quot;</source>
        <translation>unknown data format: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Teilelisten (*.xprt);;CSV-Dateien (*.csv)</source>
        <translation>Parts lists (*.xprt);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Teilelisten (*.xprt);;CSV-Dateien (*.csv);;Schnittpläne (*.xpln)</source>
        <translation>Parts lists (*.xprt);;CSV files (*.csv);;Cutting plans (*.xpln)</translation>
    </message>
    <message>
        <source>Länge</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Dicke</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Maserung</source>
        <translation>Grain</translation>
    </message>
    <message>
        <source>Teileprogramm</source>
        <translation>Part program</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Neue Teileliste anlegen</source>
        <translation>Create a new parts list</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Vorhandene Teileliste öffnen</source>
        <translation>Open an existing parts list</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Aktive Teileliste speichern</source>
        <translation>Save the active parts list</translation>
    </message>
    <message>
        <source>Speichern als...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Aktive Teileliste unter einem neuen Namen speichern</source>
        <translation>Save the active parts list under a new name</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Vorhandene Teileliste einfügen</source>
        <translation>Insert an existing parts list</translation>
    </message>
    <message>
        <source>Änderungen speichern?</source>
        <translation>Save changes?</translation>
    </message>
    <message>
        <source>Fehler beim Nesting</source>
        <translation>Nesting failed</translation>
    </message>
    <message>
        <source>Diese Dateien gibt es schon:
%1
Ersetzen?</source>
        <translation>These files already exist:
%1
Replace them?</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; ist keine ganze Zahl von 1 bis %3</source>
        <translation>%1: &quot;%2&quot; is not a whole number from 1 to %3</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; ist keine Zahl von 0 bis %3 mm</source>
        <translation>%1: &quot;%2&quot; is not a number from 0 to %3 mm</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>ein Teil ohne Name (geben Sie ihm einen Namen oder leeren Sie die Zeile)</source>
        <translation>a part without a name (give it a name or clear the row)</translation>
    </message>
    <message>
        <source>Zeile %1 (%2): %3 fehlt</source>
        <translation>Row %1 (%2): %3 missing</translation>
    </message>
    <message>
        <source>Die Teileliste wurde gespeichert, aber nicht genestet:
%1</source>
        <translation>The parts list was saved but not nested:
%1</translation>
    </message>
    <message>
        <source>Die Teileliste wurde nicht gespeichert:
%1</source>
        <translation>The parts list was not saved:
%1</translation>
    </message>
</context>
<context>
    <name>TFrEditorPalette</name>
    <message>
        <source>Palette speichern als...</source>
        <translation>Save palette as...</translation>
    </message>
    <message>
        <source>Element erstellen</source>
        <translation>Create element</translation>
    </message>
    <message>
        <source>Datei einfügen</source>
        <translation>Insert file</translation>
    </message>
    <message>
        <source>Makro ausführen</source>
        <translation>Run macro</translation>
    </message>
    <message>
        <source>Orvano Palette (*.plt *.pal);;Alle Dateien (*.*)</source>
        <translation>Orvano palette (*.plt *.pal);;All files (*.*)</translation>
    </message>
</context>
<context>
    <name>TFrEditorStructure</name>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>TFrEditorPanel</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Grundplattenmaße</source>
        <translation>Base panel dimensions</translation>
    </message>
    <message>
        <source>Maße </source>
        <translation>Dimensions </translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Anschlag</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Überfahrhöhe</source>
        <translation>Clearance height</translation>
    </message>
    <message>
        <source>Maserung</source>
        <translation>Grain</translation>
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
        <source>unten:</source>
        <translation>bottom:</translation>
    </message>
    <message>
        <source>Standard Z-Offset = %1</source>
        <translation>Standard Z offset = %1</translation>
    </message>
    <message>
        <source>keine Maserung</source>
        <translation>No grain</translation>
    </message>
    <message>
        <source>Maserung in X-Richtung</source>
        <translation>Grain in X direction</translation>
    </message>
    <message>
        <source>Maserung in Y-Richtung</source>
        <translation>Grain in Y direction</translation>
    </message>
    <message>
        <source>Länge</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Dicke</source>
        <translation>Thickness</translation>
    </message>
</context>
<context>
    <name>TFrFeedSpeed</name>
    <message>
        <source>Soll</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Ist</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>Vorschub</source>
        <translation>Feed rate</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>UPM</source>
        <translation>rpm</translation>
    </message>
</context>
<context>
    <name>TFrFileSelect</name>
    <message>
        <source>Teil auflegen</source>
        <translation>Place part</translation>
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
    <name>TFrGlbCfgNesting</name>
    <message>
        <source>Größe:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Besäumen:</source>
        <translation>Edge trim:</translation>
    </message>
    <message>
        <source>Hinterer Rand:</source>
        <translation>Rear margin:</translation>
    </message>
    <message>
        <source>Durchmesser:</source>
        <translation>Diameter:</translation>
    </message>
    <message>
        <source>Werkzeugtyp:</source>
        <translation>Tool type:</translation>
    </message>
    <message>
        <source>Dateiformat:</source>
        <translation>File format:</translation>
    </message>
    <message>
        <source>Standardwerte</source>
        <translation>Default values</translation>
    </message>
    <message>
        <source>Aufteil-Werkzeug</source>
        <translation>Splitting tool</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Material-Liste</source>
        <translation>Material list</translation>
    </message>
    <message>
        <source>relative Pfade verwenden</source>
        <translation>use relative paths</translation>
    </message>
    <message>
        <source>Nesting</source>
        <translation>Nesting</translation>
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
    <message>
        <source>%1: Verzeichnis kann nicht angelegt werden</source>
        <translation>%1: the folder cannot be created</translation>
    </message>
    <message>
        <source>an der Stelle des Verzeichnisses %1 steht eine Datei</source>
        <translation>a file stands where the folder %1 should be</translation>
    </message>
    <message>
        <source>%1: Verzeichnis kann nicht angelegt werden: %2 (%3)</source>
        <translation>%1: folder cannot be created: %2 (%3)</translation>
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
    <name>TBoundedSpinBox</name>
    <message>
        <source>%1 ist nicht erlaubt: %2 bis %3</source>
        <translation>%1 is not allowed: %2 to %3</translation>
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
    <name>TFrItemArc</name>
    <message>
        <source>Startpunkt, Endpunkt, Radius</source>
        <translation>Start point, end point, radius</translation>
    </message>
    <message>
        <source>Startpunkt, Mittelpunkt, Öffnungswinkel</source>
        <translation>Start point, centre, opening angle</translation>
    </message>
    <message>
        <source>Mittelpunkt, Radius, Startwinkel, Endwinkel</source>
        <translation>Centre, radius, start angle, end angle</translation>
    </message>
    <message>
        <source>Drei Punkte</source>
        <translation>Three points</translation>
    </message>
    <message>
        <source>Definition:</source>
        <translation>Definition:</translation>
    </message>
    <message>
        <source>rechts rum</source>
        <translation>clockwise</translation>
    </message>
    <message>
        <source>links rum</source>
        <translation>anticlockwise</translation>
    </message>
    <message>
        <source>Bogen dreht im Uhrzeigersinn</source>
        <translation>Arc turns clockwise</translation>
    </message>
    <message>
        <source>Bogen dreht gegen den Uhrzeigersinn</source>
        <translation>Arc turns anticlockwise</translation>
    </message>
    <message>
        <source>Öffnungswinkel kleiner als 180°</source>
        <translation>Opening angle smaller than 180°</translation>
    </message>
    <message>
        <source>Öffnungswinkel größer als 180°</source>
        <translation>Opening angle greater than 180°</translation>
    </message>
    <message>
        <source>Startpunkt</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>Endpunkt</source>
        <translation>End point</translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation>Radius:</translation>
    </message>
    <message>
        <source>Mittelpunkt</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Winkel:</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>Endtiefe</source>
        <translation>End depth</translation>
    </message>
    <message>
        <source>Starttiefe</source>
        <translation>Start depth</translation>
    </message>
    <message>
        <source>Startwinkel:</source>
        <translation>Start angle:</translation>
    </message>
    <message>
        <source>Endwinkel:</source>
        <translation>End angle:</translation>
    </message>
    <message>
        <source>Bogenpunkt</source>
        <translation>Point on the arc</translation>
    </message>
    <message>
        <source>&lt; 180°</source>
        <translation>&lt; 180°</translation>
    </message>
    <message>
        <source>&gt; 180°</source>
        <translation>&gt; 180°</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
</context>
<context>
    <name>TFrItemDrillingRow</name>
    <message>
        <source>Rand</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>Länge angeben</source>
        <translation>Give the length</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Anzahl angeben</source>
        <translation>Give the count</translation>
    </message>
    <message>
        <source>Startwert:</source>
        <translation>Start value:</translation>
    </message>
    <message>
        <source>Rasterweite:</source>
        <translation>Grid spacing:</translation>
    </message>
    <message>
        <source>Z-Position:</source>
        <translation>Z position:</translation>
    </message>
    <message>
        <source>Abstand:</source>
        <translation>Distance:</translation>
    </message>
    <message>
        <source>von links</source>
        <translation>from the left</translation>
    </message>
    <message>
        <source>von Mitte</source>
        <translation>from the centre</translation>
    </message>
    <message>
        <source>von rechts</source>
        <translation>from the right</translation>
    </message>
    <message>
        <source>von vorn</source>
        <translation>from the front</translation>
    </message>
    <message>
        <source>von hinten</source>
        <translation>from the rear</translation>
    </message>
    <message>
        <source>von links nach rechts</source>
        <translation>from left to right</translation>
    </message>
    <message>
        <source>mittig horizontal</source>
        <translation>centred horizontally</translation>
    </message>
    <message>
        <source>von rechts nach links</source>
        <translation>from right to left</translation>
    </message>
    <message>
        <source>von unten nach oben</source>
        <translation>from bottom to top</translation>
    </message>
    <message>
        <source>mittig vertikal</source>
        <translation>centred vertically</translation>
    </message>
    <message>
        <source>von oben nach unten</source>
        <translation>from top to bottom</translation>
    </message>
    <message>
        <source>links</source>
        <translation>left</translation>
    </message>
    <message>
        <source>Mitte</source>
        <translation>middle</translation>
    </message>
    <message>
        <source>rechts</source>
        <translation>right</translation>
    </message>
    <message>
        <source>vorn</source>
        <translation>front</translation>
    </message>
    <message>
        <source>hinten</source>
        <translation>back</translation>
    </message>
    <message>
        <source>|→ links</source>
        <translation>|→ left</translation>
    </message>
    <message>
        <source>↔ mittig</source>
        <translation>↔ centred</translation>
    </message>
    <message>
        <source>rechts ←|</source>
        <translation>right ←|</translation>
    </message>
    <message>
        <source>↑ unten</source>
        <translation>↑ bottom</translation>
    </message>
    <message>
        <source>↕ mittig</source>
        <translation>↕ centred</translation>
    </message>
    <message>
        <source>↓ oben</source>
        <translation>↓ top</translation>
    </message>
    <message>
        <source>Rasterweite</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Abstand A:</source>
        <translation>Distance A:</translation>
    </message>
    <message>
        <source>Abstand B:</source>
        <translation>Distance B:</translation>
    </message>
    <message>
        <source>Abstand C:</source>
        <translation>Distance C:</translation>
    </message>
    <message>
        <source>Z-Position A:</source>
        <translation>Z position A:</translation>
    </message>
    <message>
        <source>Z-Position B:</source>
        <translation>Z position B:</translation>
    </message>
    <message>
        <source>Z-Position C:</source>
        <translation>Z position C:</translation>
    </message>
    <message>
        <source>%1 = %2 mm</source>
        <translation>%1 = %2 mm</translation>
    </message>
    <message>
        <source>keine Reihe eingeschaltet: %1 = %2 mm</source>
        <translation>no row switched on: %1 = %2 mm</translation>
    </message>
</context>
<context>
    <name>TFrItemTable</name>
    <message>
        <source>Vorschub:</source>
        <translation>Feed:</translation>
    </message>
    <message>
        <source>Schriftart:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Dateiname:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Auto-Reload</source>
        <translation>Auto reload</translation>
    </message>
    <message>
        <source>rückwärts</source>
        <translation>backwards</translation>
    </message>
    <message>
        <source>Variablenname:</source>
        <translation>Variable name:</translation>
    </message>
    <message>
        <source>Abfahren:</source>
        <translation>Departure:</translation>
    </message>
    <message>
        <source>fliegendes Austauchen</source>
        <translation>lift out on the fly</translation>
    </message>
    <message>
        <source>programmierter Halt nach der Kontur</source>
        <translation>programmed stop after the contour</translation>
    </message>
    <message>
        <source>Tiefe konstant</source>
        <translation>Constant depth</translation>
    </message>
    <message>
        <source>Tasche:</source>
        <translation>Pocket:</translation>
    </message>
    <message>
        <source>Tasche fräsen</source>
        <translation>Mill pocket</translation>
    </message>
    <message>
        <source>Korrektur:</source>
        <translation>Compensation:</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>links</source>
        <translation>left</translation>
    </message>
    <message>
        <source>rechts</source>
        <translation>right</translation>
    </message>
    <message>
        <source>keine Korrektur</source>
        <translation>No compensation</translation>
    </message>
    <message>
        <source>Korrektur links</source>
        <translation>Compensation left</translation>
    </message>
    <message>
        <source>Korrektur rechts</source>
        <translation>Compensation right</translation>
    </message>
    <message>
        <source>Umkehrbar:</source>
        <translation>Reversible:</translation>
    </message>
    <message>
        <source>Kontur umkehrbar</source>
        <translation>Contour reversible</translation>
    </message>
    <message>
        <source>Fräsrichtung:</source>
        <translation>Milling direction:</translation>
    </message>
    <message>
        <source>beliebig</source>
        <translation>any</translation>
    </message>
    <message>
        <source>Gleichlauf</source>
        <translation>Climb milling</translation>
    </message>
    <message>
        <source>Gegenlauf</source>
        <translation>Conventional milling</translation>
    </message>
    <message>
        <source>Werkzeug</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>Technologie</source>
        <translation>Technology</translation>
    </message>
    <message>
        <source>Anfahr-Vorschub:</source>
        <translation>Approach feed:</translation>
    </message>
    <message>
        <source>Schnittrichtung</source>
        <translation>Cutting direction</translation>
    </message>
    <message>
        <source>Nutlage/Nutbreite</source>
        <translation>Groove position/groove width</translation>
    </message>
    <message>
        <source>Breite:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Nutneigung</source>
        <translation>Groove slope</translation>
    </message>
    <message>
        <source>Neigung:</source>
        <translation>Slope:</translation>
    </message>
    <message>
        <source>Neigung links</source>
        <translation>Slope left</translation>
    </message>
    <message>
        <source>Neigung rechts</source>
        <translation>Slope right</translation>
    </message>
    <message>
        <source>Tiefe:</source>
        <translation>Depth:</translation>
    </message>
    <message>
        <source>Geometrie</source>
        <translation>Geometry</translation>
    </message>
    <message>
        <source>Durchmesser:</source>
        <translation>Diameter:</translation>
    </message>
    <message>
        <source>Höhe:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Rundung:</source>
        <translation>Corner radius:</translation>
    </message>
    <message>
        <source>Drehung:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Drehung</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Schrifthöhe:</source>
        <translation>Text height:</translation>
    </message>
    <message>
        <source>Schreibrichtung:</source>
        <translation>Text direction:</translation>
    </message>
    <message>
        <source>Radien:</source>
        <translation>Radii:</translation>
    </message>
    <message>
        <source>Kollisionsabstand:</source>
        <translation>Collision distance:</translation>
    </message>
    <message>
        <source>Saugertyp</source>
        <translation>Suction cup type</translation>
    </message>
    <message>
        <source>Mittelpunkt</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Radius 1:</source>
        <translation>Radius 1:</translation>
    </message>
    <message>
        <source>Radius 2:</source>
        <translation>Radius 2:</translation>
    </message>
    <message>
        <source>Anfangswert:</source>
        <translation>Initial value:</translation>
    </message>
    <message>
        <source>Endwert:</source>
        <translation>Final value:</translation>
    </message>
    <message>
        <source>Schrittwert:</source>
        <translation>Step value:</translation>
    </message>
    <message>
        <source>von links</source>
        <translation>from the left</translation>
    </message>
    <message>
        <source>von vorn</source>
        <translation>from the front</translation>
    </message>
    <message>
        <source>von rechts</source>
        <translation>from the right</translation>
    </message>
    <message>
        <source>von hinten</source>
        <translation>from the rear</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Magic Point</source>
        <translation>Magic Point</translation>
    </message>
    <message>
        <source>Magic Point 1</source>
        <translation>Magic Point 1</translation>
    </message>
    <message>
        <source>Magic Point 2</source>
        <translation>Magic Point 2</translation>
    </message>
    <message>
        <source>Magic Points</source>
        <translation>Magic Points</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Vacuum_125x75_l</source>
        <translation>Vacuum_125x75_l</translation>
    </message>
    <message>
        <source>Vacuum_125x75_q</source>
        <translation>Vacuum_125x75_q</translation>
    </message>
    <message>
        <source>Vacuum_130x30_l</source>
        <translation>Vacuum_130x30_l</translation>
    </message>
    <message>
        <source>Vacuum_130x30_q</source>
        <translation>Vacuum_130x30_q</translation>
    </message>
    <message>
        <source>Vacuum_140x114</source>
        <translation>Vacuum_140x114</translation>
    </message>
    <message>
        <source>Z-Override:</source>
        <translation>Z-Override:</translation>
    </message>
    <message>
        <source>Schrittwert</source>
        <translation>Step</translation>
    </message>
</context>
<context>
    <name>TFrItmAttach</name>
    <message>
        <source>&lt;ohne&gt;</source>
        <translation>&lt;none&gt;</translation>
    </message>
    <message>
        <source>Gerade senkrecht</source>
        <translation>Straight line, perpendicular</translation>
    </message>
    <message>
        <source>Gerade tangential</source>
        <translation>Straight line, tangential</translation>
    </message>
    <message>
        <source>Viertelkreis</source>
        <translation>Quarter circle</translation>
    </message>
    <message>
        <source>Halbkreis</source>
        <translation>Semicircle</translation>
    </message>
    <message>
        <source>Abstand:</source>
        <translation>Distance:</translation>
    </message>
    <message>
        <source>fliegend</source>
        <translation>on the fly</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Anfahren:</source>
        <translation>Approach:</translation>
    </message>
    <message>
        <source>fliegendes Eintauchen</source>
        <translation>plunge on the fly</translation>
    </message>
    <message>
        <source>programmierter Halt vor der Kontur</source>
        <translation>programmed stop before the contour</translation>
    </message>
    <message>
        <source>Abstand</source>
        <translation>Distance</translation>
    </message>
</context>
<context>
    <name>TFrItmCommon</name>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Bedingung:</source>
        <translation>Condition:</translation>
    </message>
    <message>
        <source>Name für Bearbeitung <byte value="xd"/>(erscheint im Strukturbaum)</source>
        <translation>Name of the machining <byte value="xd"/>(shown in the structure tree)</translation>
    </message>
    <message>
        <source>Bezeichnung:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Priorität:</source>
        <translation>Priority:</translation>
    </message>
    <message>
        <source>Bedingung unter der die Bearbeitung gemacht werden soll. <byte value="xd"/><byte value="xd"/>Beispiel:  (_DimY &gt;= 500) and (_DimY &lt;=800)</source>
        <translation>Condition under which the machining is done. <byte value="xd"/><byte value="xd"/>Example:  (_DimY &gt;= 500) and (_DimY &lt;=800)</translation>
    </message>
</context>
<context>
    <name>TFrItmDepthSteps</name>
    <message>
        <source>Schrittweite:</source>
        <translation>Step width:</translation>
    </message>
    <message>
        <source>Anzahl Schritte:</source>
        <translation>Number of steps:</translation>
    </message>
    <message>
        <source>Schrittweite</source>
        <translation>Step width</translation>
    </message>
    <message>
        <source>Anzahl Schritte</source>
        <translation>Number of steps</translation>
    </message>
</context>
<context>
    <name>TFrItmDrillingDepth</name>
    <message>
        <source>Bohrtiefe:</source>
        <translation>Drilling depth:</translation>
    </message>
    <message>
        <source>durchbohren</source>
        <translation>drill through</translation>
    </message>
    <message>
        <source>Bohrtiefe</source>
        <translation>Drilling depth</translation>
    </message>
    <message>
        <source>die Plattendicke</source>
        <translation>the panel thickness</translation>
    </message>
    <message>
        <source>die Plattenlänge</source>
        <translation>the panel length</translation>
    </message>
    <message>
        <source>die Plattenbreite</source>
        <translation>the panel width</translation>
    </message>
</context>
<context>
    <name>TFrItmDrillingMirror</name>
    <message>
        <source>Bohrung in %1 spiegeln</source>
        <translation>Mirror drilling in %1</translation>
    </message>
</context>
<context>
    <name>TFrItmDrillingRotSlope</name>
    <message>
        <source>Drehung:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Neigung:</source>
        <translation>Inclination:</translation>
    </message>
</context>
<context>
    <name>TFrItmDrillingTechnology</name>
    <message>
        <source>Zyklus:</source>
        <translation>Cycle:</translation>
    </message>
    <message>
        <source>Vorschub %1:</source>
        <translation>Feed %1:</translation>
    </message>
</context>
<context>
    <name>TFrItmToolSelect</name>
    <message>
        <source>Werkzeug:</source>
        <translation>Tool:</translation>
    </message>
    <message>
        <source>Werkzeugtyp:</source>
        <translation>Tool type:</translation>
    </message>
    <message>
        <source>Durchmesser:</source>
        <translation>Diameter:</translation>
    </message>
    <message>
        <source>&lt;variabel&gt;</source>
        <translation>&lt;variable&gt;</translation>
    </message>
</context>
<context>
    <name>TFrNcCodeViewer</name>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Step Back</source>
        <translation>Step Back</translation>
    </message>
    <message>
        <source>Step Forward</source>
        <translation>Step Forward</translation>
    </message>
    <message>
        <source>Rewind To Cursor</source>
        <translation>Rewind To Cursor</translation>
    </message>
    <message>
        <source>Fast Forward To Cursor</source>
        <translation>Fast Forward To Cursor</translation>
    </message>
    <message>
        <source> Sec</source>
        <translation> Sec</translation>
    </message>
</context>
<context>
    <name>TFrPaletteActionEdit</name>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Hinweis:</source>
        <translation>Hint:</translation>
    </message>
    <message>
        <source>Bild:</source>
        <translation>Picture:</translation>
    </message>
    <message>
        <source>Bilddatei auswählen</source>
        <translation>Choose picture file</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
</context>
<context>
    <name>TFrPlcStateSheet</name>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Adress</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Dez/Float</source>
        <translation>Dec/Float</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
</context>
<context>
    <name>TFrPointRefBase</name>
    <message>
        <source>Position ab vorne links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the front left (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab vorne messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the front (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab vorne rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the front right (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the left (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab Mitte messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the centre (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the right (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab hinten links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the rear left (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab hinten messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the rear (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab hinten rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the rear right (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab oben messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the top (right click: change only the reference, the place stays)</translation>
    </message>
    <message>
        <source>Position ab unten messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)</source>
        <translation>Measure the position from the bottom (right click: change only the reference, the place stays)</translation>
    </message>
</context>
<context>
    <name>TFrPointRefRot</name>
    <message>
        <source>Winkel:</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>Drehung</source>
        <translation>Rotation</translation>
    </message>
</context>
<context>
    <name>TFrRealWorld</name>
    <message>
        <source>Zoom ein/aus</source>
        <translation>Zoom on/off</translation>
    </message>
    <message>
        <source>Zoom zurück</source>
        <translation>Zoom back</translation>
    </message>
    <message>
        <source>letzten Ausschnitt anzeigen</source>
        <translation>show the previous section</translation>
    </message>
    <message>
        <source>Zoom alles</source>
        <translation>Zoom all</translation>
    </message>
    <message>
        <source>gesamte Grafik anzeigen</source>
        <translation>show the whole graphic</translation>
    </message>
</context>
<context>
    <name>TFrSimpleGraphic</name>
    <message>
        <source>Nullpunkt drehen</source>
        <translation>Rotate origin</translation>
    </message>
</context>
<context>
    <name>TFrSoftkeysJoblist</name>
    <message>
        <source>Handbetrieb</source>
        <translation>Manual</translation>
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
    <name>TFrToolPalette</name>
    <message>
        <source>Neues Werkzeug</source>
        <translation>New tool</translation>
    </message>
    <message>
        <source>Werkzeug löschen</source>
        <translation>Delete tool</translation>
    </message>
    <message>
        <source>Werkzeug bearbeiten</source>
        <translation>Edit tool</translation>
    </message>
    <message>
        <source>Werkzeug ausschneiden</source>
        <translation>Cut tool</translation>
    </message>
    <message>
        <source>Werkzeug kopieren</source>
        <translation>Copy tool</translation>
    </message>
    <message>
        <source>Werkzeug einfügen</source>
        <translation>Paste tool</translation>
    </message>
    <message>
        <source>Werkzeug ansehen</source>
        <translation>View tool</translation>
    </message>
    <message>
        <source>Werkzeugliste laden</source>
        <translation>Load tool list</translation>
    </message>
    <message>
        <source>Werkzeugliste speichern unter...</source>
        <translation>Save tool list as...</translation>
    </message>
    <message>
        <source>Werkzeugliste einfügen</source>
        <translation>Insert tool list</translation>
    </message>
    <message>
        <source>Werkzeuge (*.OvTLS)</source>
        <translation>Tools (*.OvTLS)</translation>
    </message>
    <message>
        <source>alle Dateien (*.*)</source>
        <translation>all files (*.*)</translation>
    </message>
    <message>
        <source>Werkzeugpalette laden</source>
        <translation>Load tool palette</translation>
    </message>
    <message>
        <source>Werkzeuge altes Format (*.WKZ)</source>
        <translation>Tools, old format (*.WKZ)</translation>
    </message>
    <message>
        <source>Werkzeugpalette speichern</source>
        <translation>Save tool palette</translation>
    </message>
    <message>
        <source>Werkzeugpalettenseite speichern</source>
        <translation>Save tool palette page</translation>
    </message>
</context>
<context>
    <name>TGenerationRec</name>
    <message>
        <source>gehört zu keinem Konturanfang: nicht bearbeitet</source>
        <translation>belongs to no contour start: not machined</translation>
    </message>
    <message>
        <source>kein Element an ihrem Startpunkt: nicht bearbeitet</source>
        <translation>no element at its start point: not machined</translation>
    </message>
    <message>
        <source>gehört zu keinem Konturanfang: nicht bearbeitet, ebenso %1 daran anschließende Linien und Bögen</source>
        <translation>belongs to no contour start: not machined, nor are %1 lines and arcs joined to it</translation>
    </message>
    <message>
        <source>Keine Maschine mit registriertem Postprozessor gewählt: kein NC-Programm erzeugt</source>
        <translation>No machine with a registered postprocessor chosen: no NC program generated</translation>
    </message>
    <message>
        <source>Keine Platte im Dokument: kein NC-Programm erzeugt</source>
        <translation>No panel in the document: no NC program generated</translation>
    </message>
    <message>
        <source>Die Platte ist nicht aktiv (ausgeschaltet oder ihre Bedingung ist falsch): kein NC-Programm erzeugt</source>
        <translation>The panel is not active (switched off or its condition is false): no NC program generated</translation>
    </message>
    <message>
        <source>Teil %1, %2</source>
        <translation>Part %1, %2</translation>
    </message>
    <message>
        <source>kein passendes Werkzeug mit Werkzeugtyp %1; zuordnen: in der Maschinenkonfiguration einem Werkzeug den Werkzeugtyp %1 geben</source>
        <translation>no fitting tool of tool type %1; to map it, give a tool the tool type %1 in the machine configuration</translation>
    </message>
    <message>
        <source>kein Bohrer mit Durchmesser %1 mm und Werkzeugtyp %2</source>
        <translation>no drill of diameter %1 mm and tool type %2</translation>
    </message>
    <message>
        <source>kein Bohrer mit Durchmesser %1 mm</source>
        <translation>no drill of diameter %1 mm</translation>
    </message>
    <message>
        <source>kein Fräser mit Durchmesser %1 mm</source>
        <translation>no router of diameter %1 mm</translation>
    </message>
    <message>
        <source>kein Fräser passt in die Tasche mit Durchmesser %1 mm</source>
        <translation>no router fits the pocket of diameter %1 mm</translation>
    </message>
    <message>
        <source>kein Fräser passt in die Tasche %1 x %2 mm</source>
        <translation>no router fits the pocket of %1 x %2 mm</translation>
    </message>
    <message>
        <source>kein Werkzeug für die Nutbreite %1 mm</source>
        <translation>no tool for the groove width of %1 mm</translation>
    </message>
    <message>
        <source>kein Werkzeug für Seite %1</source>
        <translation>no tool for side %1</translation>
    </message>
    <message>
        <source>kein Werkzeug in Richtung (%1, %2, %3)</source>
        <translation>no tool in direction (%1, %2, %3)</translation>
    </message>
    <message>
        <source>kein Bohrer lang genug, um durch die Platte zu bohren</source>
        <translation>no drill long enough to drill through the board</translation>
    </message>
    <message>
        <source>kein Bohrer lang genug für die Tiefe %1 mm</source>
        <translation>no drill long enough for the depth of %1 mm</translation>
    </message>
    <message>
        <source>%1 bei X %2, Y %3</source>
        <translation>%1 at X %2, Y %3</translation>
    </message>
    <message>
        <source>weder Werkzeugtyp noch Werkzeugdurchmesser angegeben</source>
        <translation>neither a tool type nor a tool diameter given</translation>
    </message>
    <message>
        <source>außerhalb der Reichweite der Maschine; Kontur ab X %1, Y %2</source>
        <translation>beyond the machine's reach; contour from X %1, Y %2</translation>
    </message>
    <message>
        <source>außerhalb der Reichweite der Maschine</source>
        <translation>beyond the machine's reach</translation>
    </message>
    <message>
        <source>NC-Programm unvollständig: Erzeugung abgebrochen</source>
        <translation>NC program incomplete: generation cancelled</translation>
    </message>
    <message>
        <source>Ordner kann nicht angelegt werden: %1</source>
        <translation>Folder cannot be created: %1</translation>
    </message>
    <message>
        <source>NC-Datei kann nicht geschrieben werden: %1 (%2)</source>
        <translation>NC file cannot be written: %1 (%2)</translation>
    </message>
    <message>
        <source>Die Platte hat ein Maß, das nicht gefertigt werden kann: kein NC-Programm erzeugt</source>
        <translation>The board has a size that cannot be machined: no NC program generated</translation>
    </message>
    <message>
        <source>Die Platte hat einen Wert, der nicht ausgewertet werden kann: kein NC-Programm erzeugt</source>
        <translation>The panel has a value that cannot be evaluated: no NC program generated</translation>
    </message>
</context>
<context>
    <name>TGlbCfgList</name>
    <message>
        <source>die Einstellungen sind schreibgeschützt geöffnet</source>
        <translation>the settings were opened read-only</translation>
    </message>
    <message>
        <source>die Einstellungen werden nur gelesen</source>
        <translation>the settings are only read</translation>
    </message>
    <message>
        <source>die Datei ist schreibgeschützt</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <source>der Ordner %1 ist schreibgeschützt</source>
        <translation>the folder %1 is write-protected</translation>
    </message>
</context>
<context>
    <name>TGlbCfgColorBox</name>
    <message>
        <source>Benutzerdefiniert...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>Schwarz</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Kastanienbraun</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Oliv</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Marineblau</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Purpur</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Blaugrün</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Grau</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Silber</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Hellgrün</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Gelb</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Fuchsie</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aquamarin</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>Weiß</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Fenster</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>3D-Licht</source>
        <translation>3DLight</translation>
    </message>
    <message>
        <source>Markierung</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>Schaltfläche</source>
        <translation>BtnFace</translation>
    </message>
    <message>
        <source>Schaltflächenschatten</source>
        <translation>BtnShadow</translation>
    </message>
    <message>
        <source>Schaltflächenlicht</source>
        <translation>BtnHighlight</translation>
    </message>
    <message>
        <source>3D-Dunkelschatten</source>
        <translation>3DDkShadow</translation>
    </message>
    <message>
        <source>Hervorhebung</source>
        <translation>HotLight</translation>
    </message>
</context>
<context>
    <name>TGlobalMachine</name>
    <message>
        <source>Werkzeugbestückung</source>
        <translation>Tool fitting</translation>
    </message>
    <message>
        <source>%1: die Maschinendateien wurden ersetzt und konnten nicht gelesen werden (%2); sie werden nicht überschrieben. Bitte das Programm neu starten.</source>
        <translation>%1: the machine files were replaced and could not be read (%2); they are not overwritten. Please restart the program.</translation>
    </message>
</context>
<context>
    <name>TImageDataList</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Grafik</source>
        <translation>Graphic</translation>
    </message>
</context>
<context>
    <name>TItemCaption</name>
    <message>
        <source>2D-Laserdaten</source>
        <translation>2D laser data</translation>
    </message>
    <message>
        <source>3D Ebene</source>
        <translation>3D plane</translation>
    </message>
    <message>
        <source>Bohrung</source>
        <translation>Drilling</translation>
    </message>
    <message>
        <source>DIN-Code</source>
        <translation>DIN code</translation>
    </message>
    <message>
        <source>Ellipsenbogen</source>
        <translation>Elliptical arc</translation>
    </message>
    <message>
        <source>Externe Gruppe</source>
        <translation>External group</translation>
    </message>
    <message>
        <source>Fräsbogen</source>
        <translation>Routing arc</translation>
    </message>
    <message>
        <source>Fräslinie</source>
        <translation>Routing line</translation>
    </message>
    <message>
        <source>Gruppe</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Karnisbogen</source>
        <translation>Ogee arc</translation>
    </message>
    <message>
        <source>Konsole (einfach)</source>
        <translation>Console (simple)</translation>
    </message>
    <message>
        <source>Konsole</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>Konturstartpunkt</source>
        <translation>Contour start point</translation>
    </message>
    <message>
        <source>Kreistasche</source>
        <translation>Circular pocket</translation>
    </message>
    <message>
        <source>Lochreihe</source>
        <translation>Drilling row</translation>
    </message>
    <message>
        <source>Nut/Schnitt</source>
        <translation>Groove/Cut</translation>
    </message>
    <message>
        <source>Platte</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Polyline</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>Rechtecktasche</source>
        <translation>Rectangular pocket</translation>
    </message>
    <message>
        <source>Sauger eckig</source>
        <translation>Suction cup, rectangular</translation>
    </message>
    <message>
        <source>Sauger rund</source>
        <translation>Suction cup, round</translation>
    </message>
    <message>
        <source>Sauger</source>
        <translation>Suction cup</translation>
    </message>
    <message>
        <source>Tastung</source>
        <translation>Probing</translation>
    </message>
    <message>
        <source>Textfräsung</source>
        <translation>Text routing</translation>
    </message>
    <message>
        <source>Werkstück</source>
        <translation>Workpiece</translation>
    </message>
    <message>
        <source>Wiederholung</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>Vertikalbohrung</source>
        <translation>Vertical drilling</translation>
    </message>
    <message>
        <source>Horizontalbohrung</source>
        <translation>Horizontal drilling</translation>
    </message>
    <message>
        <source>Vertikale Lochreihe</source>
        <translation>Vertical drilling row</translation>
    </message>
    <message>
        <source>Horizontale Lochreihe</source>
        <translation>Horizontal drilling row</translation>
    </message>
</context>
<context>
    <name>TConsoleOptimizer</name>
    <message>
        <source>Werkstück %1</source>
        <translation>workpiece %1</translation>
    </message>
    <message>
        <source>Saugnapf %1 von %2 bei X %3 liegt außerhalb des Bereichs der Konsolen %4 .. %5</source>
        <translation>Suction cup %1 of %2 at X %3 lies outside the consoles&apos; range %4 .. %5</translation>
    </message>
</context>
<context>
    <name>TdmValmor</name>
    <message>
        <source>keine Verbindung zur Steuerung</source>
        <translation>no connection to the control</translation>
    </message>
    <message>
        <source>PLC-Signal DB%1.DBX%2.%3 nicht gesendet: %4</source>
        <translation>PLC signal DB%1.DBX%2.%3 not sent: %4</translation>
    </message>
    <message>
        <source>Tisch %1 einschalten</source>
        <translation>Switch on table %1</translation>
    </message>
    <message>
        <source>Laserbetrieb umschalten</source>
        <translation>Switch laser mode</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>%1: Der Befehl hat die Maschine nicht erreicht (%2). Bitte prüfen, ob die Steuerung läuft und die Verbindung zu ihr eingeschaltet ist (OvValmor.OPC), dann den Befehl wiederholen.</source>
        <translation>%1: The command did not reach the machine (%2). Please check that the control is running and the link to it is switched on (OvValmor.OPC), then repeat the command.</translation>
    </message>
</context>
<context>
    <name>TJobControl</name>
    <message>
        <source>Tisch %1: Verbindung zur Steuerung verloren, das Ende des Laufs ist nicht zu sehen</source>
        <translation>Table %1: link to the control lost, the end of the run cannot be seen</translation>
    </message>
    <message>
        <source>Tisch %1: Auftrag unterbrochen (Verbindung zur Steuerung verloren) und nicht gezählt. Tisch wieder aktivieren, um ihn neu zu starten, oder das Teil entfernen.</source>
        <translation>Table %1: job interrupted (link to the control lost) and not counted. Switch the table active again to restart it, or remove the part.</translation>
    </message>
    <message>
        <source>Tisch %1 ausgeschaltet, während er läuft: die Maschine fährt den Lauf zu Ende, und sein Ende wird gezählt; danach startet der Tisch nicht wieder.</source>
        <translation>Table %1 switched off while it runs: the machine runs the run to its end, and its end is counted; the table does not start again afterwards.</translation>
    </message>
    <message>
        <source>Tisch %1 ausgeschaltet, während er läuft: die Maschine fährt den Lauf zu Ende; er gehört zu keinem Auftrag dieses Programms und wird nicht gezählt.</source>
        <translation>Table %1 switched off while it runs: the machine runs the run to its end; it belongs to no job of this program and is not counted.</translation>
    </message>
    <message>
        <source>Tisch %1: der Lauf nach dem Ausschalten ist zu Ende und wurde gezählt.</source>
        <translation>Table %1: the run after switching off has ended and was counted.</translation>
    </message>
</context>
<context>
    <name>TMprFileFilter</name>
    <message>
        <source>WoodWOP MPR-Dateien</source>
        <translation>WoodWOP MPR files</translation>
    </message>
</context>
<context>
    <name>TNcGenerator</name>
    <message>
        <source>Unbekannter Fehler bei der NC-Erzeugung</source>
        <translation>Unknown error in NC generation</translation>
    </message>
</context>
<context>
    <name>TItemGenerator</name>
    <message>
        <source>Koordinate ist keine endliche Zahl</source>
        <translation>a coordinate is no finite number</translation>
    </message>
    <message>
        <source>%1: Nut in einer geneigten Ebene: Nuten werden nur auf der Oberseite bearbeitet, nicht bearbeitet</source>
        <translation>%1: groove in a tilted plane: grooves are cut on the top side only, not machined</translation>
    </message>
    <message>
        <source>%1: Bohrung auf Seite %2 bei X %3, Y %4 liegt außerhalb der Platte (%5 x %6): nicht gebohrt</source>
        <translation>%1: drilling on side %2 at X %3, Y %4 lies outside the panel (%5 x %6): not drilled</translation>
    </message>
    <message>
        <source>%1: Nut auf Seite %2: Nuten werden nur auf der Oberseite bearbeitet, nicht bearbeitet</source>
        <translation>%1: groove on side %2: grooves are cut on the top side only, not machined</translation>
    </message>
    <message>
        <source>%1: nicht bearbeitet</source>
        <translation>%1: not machined</translation>
    </message>
    <message>
        <source>Externe Gruppe: Datei %1 nicht gefunden: ihre Bearbeitungen fehlen</source>
        <translation>External group: file %1 not found: its machining is missing</translation>
    </message>
    <message>
        <source>%1: kein NC-Programm erzeugt</source>
        <translation>%1: no NC program generated</translation>
    </message>
    <message>
        <source>%1 in %2: die Kontur wird nicht bearbeitet</source>
        <translation>%1 in %2: the contour is not machined</translation>
    </message>
    <message>
        <source>%1: %2 auf Seite %3 in einer Kontur auf Seite %4: die Kontur wird nicht bearbeitet</source>
        <translation>%1: %2 on side %3 in a contour on side %4: the contour is not machined</translation>
    </message>
    <message>
        <source>Ausdruck &quot;%1&quot; nicht auswertbar</source>
        <translation>expression &quot;%1&quot; cannot be evaluated</translation>
    </message>
</context>
<context>
    <name>TItemVisitorOffPanel</name>
    <message>
        <source>%1: Seite %2 bei X %3, Y %4</source>
        <translation>%1: side %2 at X %3, Y %4</translation>
    </message>
</context>
<context>
    <name>TNC_WP</name>
    <message>
        <source>Tiefe %1 mm: die Nut trägt nichts ab: nicht bearbeitet</source>
        <translation>depth %1 mm: the groove removes nothing: not machined</translation>
    </message>
    <message>
        <source>Tiefe %1 mm liegt über der Fläche: die Bearbeitung trägt nichts ab</source>
        <translation>depth %1 mm lies above the face: the machining removes nothing</translation>
    </message>
    <message>
        <source>Tiefe %1 mm: die Bearbeitung trägt nichts ab</source>
        <translation>depth %1 mm: the machining removes nothing</translation>
    </message>
    <message>
        <source>Tiefe %1 mm liegt über der Fläche: nicht bearbeitet</source>
        <translation>Depth %1 mm lies above the face: not machined</translation>
    </message>
    <message>
        <source>Tiefe %1 mm reicht %2 mm über die Platte hinaus (Platte %3 mm, Z-Überstand des Werkzeugs %4 mm): das Werkzeug führe in Konsolen, Sauger oder Tisch: nicht bearbeitet</source>
        <translation>depth %1 mm goes %2 mm beyond the panel (panel %3 mm, Z overhang of the tool %4 mm): the tool would run into consoles, suction cups or the table: not machined</translation>
    </message>
    <message>
        <source>Tiefe %1 mm reicht %2 mm über die Platte hinaus (Platte %3 mm, Z-Überstand des Werkzeugs %4 mm): das Werkzeug fährt in Konsolen, Sauger oder Tisch</source>
        <translation>depth %1 mm goes %2 mm beyond the panel (panel %3 mm, Z overhang of the tool %4 mm): the tool runs into consoles, suction cups or the table</translation>
    </message>
</context>
<context>
    <name>TMachX</name>
    <message>
        <source>Seite %1 bei X %2, Y %3 ist von außen nicht erreichbar (vor ihr liegt Material der Platte, wie bei einem verschachtelten Teil vor dem Zuschnitt): nicht gebohrt</source>
        <translation>Side %1 at X %2, Y %3 cannot be reached from outside (panel material lies in front of it, as with a part nested on a sheet before it is cut): not drilled</translation>
    </message>
</context>
<context>
    <name>TNcGrooveHandler</name>
    <message>
        <source>Nut auf Seite %1 nur mit Fünfachs-Säge</source>
        <translation>Groove on side %1 only with a five-axis saw</translation>
    </message>
    <message>
        <source>Sägeschnitt von unten nicht möglich</source>
        <translation>Saw cut from below not possible</translation>
    </message>
</context>
<context>
    <name>TNcKonturHandler</name>
    <message>
        <source>Werkzeug größer als die Kontur</source>
        <translation>Tool larger than the contour</translation>
    </message>
    <message>
        <source>Eckenradius kleiner als der Werkzeugradius</source>
        <translation>Corner radius smaller than the tool radius</translation>
    </message>
    <message>
        <source>Kein Anfahren an die Kontur ohne Verletzung der Wand möglich</source>
        <translation>No approach to the contour possible without cutting into the wall</translation>
    </message>
    <message>
        <source>Kein Abfahren von der Kontur ohne Verletzung der Wand möglich</source>
        <translation>No departure from the contour possible without cutting into the wall</translation>
    </message>
</context>
<context>
    <name>TNcPocketHandler</name>
    <message>
        <source>Tasche kleiner als das Werkzeug</source>
        <translation>Pocket smaller than the tool</translation>
    </message>
    <message>
        <source>Zustellung</source>
        <translation>Infeed</translation>
    </message>
    <message>
        <source>Räumbreite</source>
        <translation>Clearing width</translation>
    </message>
    <message>
        <source>%1 Zustellungen × %2 Bahnen: %3</source>
        <translation>%1 infeeds × %2 passes: %3</translation>
    </message>
</context>
<context>
    <name>TNcToolError</name>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Richtung</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Drehsinn</source>
        <translation>Sense of rotation</translation>
    </message>
    <message>
        <source>Durchmesser</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>X-Achse Minus</source>
        <translation>X axis minus</translation>
    </message>
    <message>
        <source>Y-Achse Minus</source>
        <translation>Y axis minus</translation>
    </message>
    <message>
        <source>Z-Achse Minus</source>
        <translation>Z axis minus</translation>
    </message>
    <message>
        <source>X-Achse Plus</source>
        <translation>X axis plus</translation>
    </message>
    <message>
        <source>Y-Achse Plus</source>
        <translation>Y axis plus</translation>
    </message>
    <message>
        <source>Z-Achse Plus</source>
        <translation>Z axis plus</translation>
    </message>
    <message>
        <source>Nutzlänge</source>
        <translation>Usable length</translation>
    </message>
    <message>
        <source>keine Werkzeuge</source>
        <translation>no tools</translation>
    </message>
    <message>
        <source>kein Werkstück</source>
        <translation>no workpiece</translation>
    </message>
    <message>
        <source>Maß</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Tiefe</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>Ausdruck</source>
        <translation>Expression</translation>
    </message>
</context>
<context>
    <name>TOrvanoEditor</name>
    <message>
        <source>Verlassen</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Editor beenden</source>
        <translation>Exit the editor</translation>
    </message>
    <message>
        <source>NC-Code erzeugen</source>
        <translation>Generate NC code</translation>
    </message>
    <message>
        <source>Plattenparameter anzeigen</source>
        <translation>Show panel parameters</translation>
    </message>
    <message>
        <source>NC-Code anzeigen</source>
        <translation>Show NC code</translation>
    </message>
    <message>
        <source>Struktur anzeigen</source>
        <translation>Show structure</translation>
    </message>
    <message>
        <source>Strukturbaum anzeigen</source>
        <translation>Show structure tree</translation>
    </message>
    <message>
        <source>Variablen anzeigen</source>
        <translation>Show variables</translation>
    </message>
    <message>
        <source>Nesting</source>
        <translation>Nesting</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Zuletzt geöffnet</source>
        <translation>Recently opened</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Spiegeln</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Kippen</source>
        <translation>Tilt</translation>
    </message>
    <message>
        <source>Drehen</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Symbolleisten</source>
        <translation>Toolbars</translation>
    </message>
    <message>
        <source>Bereich</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Bohren</source>
        <translation>Drilling</translation>
    </message>
    <message>
        <source>Fräsen</source>
        <translation>Routing</translation>
    </message>
    <message>
        <source>Spannen</source>
        <translation>Clamping</translation>
    </message>
    <message>
        <source>Sonderelemente</source>
        <translation>Special elements</translation>
    </message>
    <message>
        <source>Sprachen</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Dateiverwaltung</source>
        <translation>File handling</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message>
        <source>&lt;unbenannt&gt;</source>
        <translation>&lt;untitled&gt;</translation>
    </message>
    <message>
        <source>CNC-Zielpfad auswählen</source>
        <translation>Choose the CNC target folder</translation>
    </message>
    <message>
        <source>Plattendaten anzeigen</source>
        <translation>Show panel data</translation>
    </message>
</context>
<context>
    <name>TOwnerDrawOpenDialog</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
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
    <name>TPpSinumerik</name>
    <message>
        <source>Säge im Fünfachs-Kopf nicht unterstützt</source>
        <translation>Saw in the five-axis head not supported</translation>
    </message>
</context>
<context>
    <name>TPpValmor</name>
    <message>
        <source>Bohrzyklus SETDRILLS nicht definiert: Bohrung nicht geschrieben</source>
        <translation>Drilling cycle SETDRILLS not defined: drilling not written</translation>
    </message>
</context>
<context>
    <name>TSoftkeyLedLabel</name>
    <message>
        <source>A aktiv;Laser</source>
        <translation>A active;Laser</translation>
    </message>
    <message>
        <source>B aktiv;Laser</source>
        <translation>B active;Laser</translation>
    </message>
    <message>
        <source>C aktiv;Laser</source>
        <translation>C active;Laser</translation>
    </message>
    <message>
        <source>D aktiv;Laser</source>
        <translation>D active;Laser</translation>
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
    <name>TZelvDocPreview</name>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>%1: kein Werkstück lesbar</source>
        <translation>%1: no readable workpiece</translation>
    </message>
</context>
<context>
    <name>TdmBarcodeModule</name>
    <message>
        <source>Barcode eingeben</source>
        <translation>Enter barcode</translation>
    </message>
    <message>
        <source>Barcode:</source>
        <translation>Barcode:</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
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
    <message>
        <source>Die Einstellungen können nur bei Zugriffsstufe 0 bis %1 geändert werden (jetzt Stufe %2).</source>
        <translation>The settings can only be changed at access levels 0 to %1 (now level %2).</translation>
    </message>
    <message>
        <source>Die Einstellungen können erst geändert werden, wenn die Steuerung antwortet und dort ein Benutzer mit Zugriffsstufe 0 bis %1 angemeldet ist (jetzt Stufe %2).</source>
        <translation>The settings can only be changed once the control answers and a user of access level 0 to %1 has logged in there (now level %2).</translation>
    </message>
    <message>
        <source>Die Einstellungen können nicht geändert werden, solange ein Tisch aktiv ist oder Programme erzeugt werden.</source>
        <translation>The settings cannot be changed while a table is active or programs are being generated.</translation>
    </message>
    <message>
        <source>Die Maschinenkonfiguration kann nur bei Zugriffsstufe 0 bis %1 geändert werden (jetzt Stufe %2).</source>
        <translation>The machine configuration can only be changed at access levels 0 to %1 (now level %2).</translation>
    </message>
    <message>
        <source>Die Maschinenkonfiguration kann erst geändert werden, wenn die Steuerung antwortet und dort ein Benutzer mit Zugriffsstufe 0 bis %1 angemeldet ist (jetzt Stufe %2).</source>
        <translation>The machine configuration can only be changed once the control answers and a user of access level 0 to %1 has logged in there (now level %2).</translation>
    </message>
    <message>
        <source>Die Maschinenkonfiguration kann nicht geöffnet werden, solange ein Tisch aktiv ist oder läuft, Programme erzeugt werden oder die Werkzeuge nicht mit der Steuerung abgeglichen sind.</source>
        <translation>The machine configuration cannot be opened while a table is active or running, programs are being generated or the tools are not in step with the control.</translation>
    </message>
</context>
<context>
    <name>TdmJoblistModule</name>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Öffnen...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Speichern...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Speichern als...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Tisch-Optimierung</source>
        <translation>Table optimization</translation>
    </message>
    <message>
        <source>Raster</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Sauger-Positionen</source>
        <translation>Suction cup positions</translation>
    </message>
    <message>
        <source>Orvano Jobliste (*.ovj)</source>
        <translation>Orvano job list (*.ovj)</translation>
    </message>
    <message>
        <source>Werkzeugkopf</source>
        <translation>Tool head</translation>
    </message>
    <message>
        <source>Programme erzeugen</source>
        <translation>Generate programs</translation>
    </message>
    <message>
        <source>Laseranwahl</source>
        <translation>Laser selection</translation>
    </message>
    <message>
        <source>System Shutdown</source>
        <translation>System Shutdown</translation>
    </message>
    <message>
        <source>%1 verlassen</source>
        <translation>Exit %1</translation>
    </message>
    <message>
        <source>Die Jobliste wurde geändert. Änderungen speichern?</source>
        <translation>The job list was changed. Save the changes?</translation>
    </message>
    <message>
        <source>Das System wurde nicht heruntergefahren: %1</source>
        <translation>The system was not shut down: %1</translation>
    </message>
    <message>
        <source>%1 auf &quot;%2&quot; (Stückzahl %3)</source>
        <translation>%1 on &quot;%2&quot; (quantity %3)</translation>
    </message>
    <message>
        <source>Tisch %1: %2</source>
        <translation>Table %1: %2</translation>
    </message>
    <message>
        <source>ohne Teile</source>
        <translation>without parts</translation>
    </message>
    <message>
        <source>Das Programm wurde zuletzt mitten in einem Lauf beendet. Dieser Lauf wurde abgebrochen und nicht gezählt; die Stückzahl steht wie vor dem Lauf. Bitte die Teile auf dem Tisch prüfen:
%1</source>
        <translation>The program last ended in the middle of a run. This run was cut short and not counted; the quantity stands as before the run. Please check the parts on the table:
%1</translation>
    </message>
    <message>
        <source>Die beim letzten Ende behaltene Jobliste %1 ist nicht mehr da.</source>
        <translation>The job list %1 kept at the last end is no longer there.</translation>
    </message>
    <message>
        <source>Das Programm wurde zuletzt beendet, ohne die geänderte Jobliste zu speichern. Sie wurde aus %1 wieder geöffnet; bitte prüfen und unter ihrem Namen speichern. Kein Tisch ist aktiv.</source>
        <translation>The program last ended without saving the changed job list. It was opened again from %1; please check it and save it under its name. No table is active.</translation>
    </message>
    <message>
        <source>Das Programm wurde zuletzt beendet, ohne die geänderte Jobliste %1 zu speichern. Sie wurde aus %2 wieder geöffnet; bitte prüfen und speichern: &quot;Speichern&quot; schreibt sie nach %1. Kein Tisch ist aktiv.</source>
        <translation>The program last ended without saving the changed job list %1. It was opened again from %2; please check it and save it: &quot;Save&quot; writes it to %1. No table is active.</translation>
    </message>
</context>
<context>
    <name>TdmLaserControlModule</name>
    <message>
        <source>Laserbetrieb</source>
        <translation>Laser mode</translation>
    </message>
</context>
<context>
    <name>TdmOrvanoEditor</name>
    <message>
        <source>Palettenknopf &quot;%1&quot;: Datei %2 konnte nicht geladen werden</source>
        <translation>Palette button &quot;%1&quot;: file %2 could not be loaded</translation>
    </message>
    <message>
        <source>%1: Die Datei gibt es nicht</source>
        <translation>%1: The file does not exist</translation>
    </message>
    <message>
        <source>%1: kein Werkstück; Dateien der Art &quot;%2&quot; öffnet der Editor nicht</source>
        <translation>%1: no workpiece; the editor does not open files of the kind &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: kein lesbares Werkstück (auch keines einer älteren oder neueren Programmversion)</source>
        <translation>%1: no readable workpiece (nor one of an older or newer program version)</translation>
    </message>
    <message>
        <source>kein Ordner zum Schreiben</source>
        <translation>no folder to write to</translation>
    </message>
    <message>
        <source>kein Exportfilter für .ldf</source>
        <translation>no export filter for .ldf</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>selektiertes Objekt bearbeiten</source>
        <translation>edit the selected object</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>selektierte Objekte löschen</source>
        <translation>delete the selected objects</translation>
    </message>
    <message>
        <source>Umdrehen</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>selektierte Objekte umdrehen</source>
        <translation>reverse the selected objects</translation>
    </message>
    <message>
        <source>aktiv</source>
        <translation>active</translation>
    </message>
    <message>
        <source>selektierte Objekte aktivieren</source>
        <translation>enable the selected objects</translation>
    </message>
    <message>
        <source>gesperrt</source>
        <translation>locked</translation>
    </message>
    <message>
        <source>selektierte Objekte sperren</source>
        <translation>lock the selected objects</translation>
    </message>
    <message>
        <source>gruppieren</source>
        <translation>group</translation>
    </message>
    <message>
        <source>selektierte Objekte gruppieren</source>
        <translation>group the selected objects</translation>
    </message>
    <message>
        <source>Gruppe auflösen</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>Neuer Layer</source>
        <translation>New layer</translation>
    </message>
    <message>
        <source>Neuen Layer anlegen</source>
        <translation>Create a new layer</translation>
    </message>
    <message>
        <source>Layer umschalten</source>
        <translation>Switch layer</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>letzte Änderung rückgängig machen</source>
        <translation>undo the last change</translation>
    </message>
    <message>
        <source>Wiederherstellen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>letzte Änderung wiederherstellen</source>
        <translation>redo the last change</translation>
    </message>
    <message>
        <source>auf aktuellen Layer</source>
        <translation>to the current layer</translation>
    </message>
    <message>
        <source>selektierte Objekte auf aktuellen Layer setzen</source>
        <translation>move the selected objects to the current layer</translation>
    </message>
    <message>
        <source>Prioritäten anzeigen</source>
        <translation>Show priorities</translation>
    </message>
    <message>
        <source>Generieren</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>NC-Code generieren</source>
        <translation>Generate NC code</translation>
    </message>
    <message>
        <source>Spiegeln X-Werte</source>
        <translation>Mirror X values</translation>
    </message>
    <message>
        <source>selektierte Objekte in X spiegeln</source>
        <translation>mirror the selected objects in X</translation>
    </message>
    <message>
        <source>Spiegeln Y-Werte</source>
        <translation>Mirror Y values</translation>
    </message>
    <message>
        <source>selektierte Objekte in Y spiegeln</source>
        <translation>mirror the selected objects in Y</translation>
    </message>
    <message>
        <source>Spiegeln X-Werte (Duplikat)</source>
        <translation>Mirror X values (duplicate)</translation>
    </message>
    <message>
        <source>selektierte Objekte in X gespiegelt hinzufügen</source>
        <translation>add the selected objects mirrored in X</translation>
    </message>
    <message>
        <source>Spiegeln Y-Werte (Duplikat)</source>
        <translation>Mirror Y values (duplicate)</translation>
    </message>
    <message>
        <source>selektierte Objekte in Y gespiegelt hinzufügen</source>
        <translation>add the selected objects mirrored in Y</translation>
    </message>
    <message>
        <source>Kippen nach links</source>
        <translation>Tilt left</translation>
    </message>
    <message>
        <source>nach links kippen</source>
        <translation>tilt left</translation>
    </message>
    <message>
        <source>Kippen nach rechts</source>
        <translation>Tilt right</translation>
    </message>
    <message>
        <source>nach rechts kippen</source>
        <translation>tilt right</translation>
    </message>
    <message>
        <source>Kippen nach oben</source>
        <translation>Tilt up</translation>
    </message>
    <message>
        <source>nach oben kippen</source>
        <translation>tilt up</translation>
    </message>
    <message>
        <source>Kippen nach unten</source>
        <translation>Tilt down</translation>
    </message>
    <message>
        <source>nach unten kippen</source>
        <translation>tilt down</translation>
    </message>
    <message>
        <source>Drehen nach links</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>nach links drehen</source>
        <translation>rotate left</translation>
    </message>
    <message>
        <source>Drehen nach rechts</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>nach rechts drehen</source>
        <translation>rotate right</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Neue Platte</source>
        <translation>New panel</translation>
    </message>
    <message>
        <source>Öffnen...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Platte laden</source>
        <translation>Load panel</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Platte speichern</source>
        <translation>Save panel</translation>
    </message>
    <message>
        <source>Speichern als...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Platte unter anderem Namen speichern</source>
        <translation>Save the panel under another name</translation>
    </message>
    <message>
        <source>Gruppe einfügen...</source>
        <translation>Insert group...</translation>
    </message>
    <message>
        <source>Gruppe einfügen</source>
        <translation>Insert group</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Alle schließen</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>Exportieren...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Selektion speichern</source>
        <translation>Save selection</translation>
    </message>
    <message>
        <source>Auslagern...</source>
        <translation>Extract...</translation>
    </message>
    <message>
        <source>Selektion als Gruppe auslagern</source>
        <translation>Extract the selection as a group</translation>
    </message>
    <message>
        <source>Grafik aktualisieren</source>
        <translation>Refresh graphic</translation>
    </message>
    <message>
        <source>Grafik neu zeichnen</source>
        <translation>Redraw graphic</translation>
    </message>
    <message>
        <source>Drucken...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Grafik drucken</source>
        <translation>Print graphic</translation>
    </message>
    <message>
        <source>auf Palette ablegen</source>
        <translation>put on the palette</translation>
    </message>
    <message>
        <source>auswerten</source>
        <translation>evaluate</translation>
    </message>
    <message>
        <source>Formeln und Variablen auswerten</source>
        <translation>Evaluate formulas and variables</translation>
    </message>
    <message>
        <source>Ebene anwählen</source>
        <translation>Select plane</translation>
    </message>
    <message>
        <source>Standardansicht</source>
        <translation>Standard view</translation>
    </message>
    <message>
        <source>Änderungen übernehmen</source>
        <translation>Apply changes</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Änderungen verwerfen</source>
        <translation>Discard changes</translation>
    </message>
    <message>
        <source>&amp;Vorgabe</source>
        <translation>&amp;Default</translation>
    </message>
    <message>
        <source>aktuelle Werte als Vorgabe speichern</source>
        <translation>save the current values as defaults</translation>
    </message>
    <message>
        <source>&amp;Zufügen</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>Aktuelles Element mit Änderungen kopieren</source>
        <translation>Copy the current element with its changes</translation>
    </message>
    <message>
        <source>Jobliste</source>
        <translation>Job list</translation>
    </message>
    <message>
        <source>Jobliste anzeigen</source>
        <translation>Show job list</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Werkzeuge bearbeiten</source>
        <translation>Edit tools</translation>
    </message>
    <message>
        <source>&lt;unbenannt&gt;</source>
        <translation>&lt;untitled&gt;</translation>
    </message>
    <message>
        <source>Änderungen speichern</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>Datei %1 konnte nicht geladen werden</source>
        <translation>File %1 could not be loaded</translation>
    </message>
    <message>
        <source>Datei %1 konnte nicht gespeichert werden</source>
        <translation>File %1 could not be saved</translation>
    </message>
    <message>
        <source>Nach dem Drehen liegen diese Bohrungen außerhalb der Platte (%1 x %2) und werden nicht gebohrt (&quot;Rückgängig&quot; holt sie zurück):</source>
        <translation>After the turn these drillings lie outside the panel (%1 x %2) and will not be drilled (&quot;Undo&quot; brings them back):</translation>
    </message>
    <message>
        <source>Die Auswahl wurde nicht ausgelagert; sie bleibt im Dokument.</source>
        <translation>The selection was not moved out; it stays in the document.</translation>
    </message>
    <message>
        <source>Datei %1 wurde geschrieben, doch diese Elemente fehlen darin oder stehen in anderer Form darin (das Format kann sie nicht so aufnehmen):</source>
        <translation>File %1 was written, but these items are left out of it or stand in it in another form (the format cannot hold them as they are):</translation>
    </message>
    <message>
        <source>... und %1 weitere</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>Meldungen der NC-Erzeugung:</source>
        <translation>Messages of the NC generation:</translation>
    </message>
</context>
<context>
    <name>TdmTableControlModule</name>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
</context>
<context>
    <name>TdmZelvDocFileDialogs</name>
    <message>
        <source>Datei öffnen</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Datei einfügen</source>
        <translation>Insert file</translation>
    </message>
    <message>
        <source>Datei speichern</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Den Ordner %1 gibt es nicht. Soll er angelegt werden?</source>
        <translation>The folder %1 does not exist. Create it?</translation>
    </message>
    <message>
        <source>Der Ordner %1 kann nicht angelegt werden.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
</context>
<context>
    <name>TCustomPaletteStorage</name>
    <message>
        <source>%1 (Zeile %2, Spalte %3): %4</source>
        <translation>%1 (line %2, column %3): %4</translation>
    </message>
    <message>
        <source>%1: Seite %2, Eintrag %3: %4</source>
        <translation>%1: page %2, entry %3: %4</translation>
    </message>
    <message>
        <source>Doppelter Abschnittsschlüssel %1</source>
        <translation>Duplicate section key %1</translation>
    </message>
    <message>
        <source>Abschnittsschlüssel %1 fehlt</source>
        <translation>Section key %1 is missing</translation>
    </message>
    <message>
        <source>ungültiger Datentyp</source>
        <translation>invalid data type</translation>
    </message>
    <message>
        <source>Ungültige Daten nach dem letzten Eintrag</source>
        <translation>Invalid data after the last entry</translation>
    </message>
</context>
<context>
    <name>EAssertionFailed</name>
    <message>
        <source>Assertion fehlgeschlagen (%1, Zeile %2)</source>
        <translation>Assertion failed (%1, line %2)</translation>
    </message>
</context>
<context>
    <name>TCrashReporter</name>
    <message>
        <source>Fehlerbericht</source>
        <translation>Bug report</translation>
    </message>
    <message>
        <source>Der Fehlerbericht wurde geschrieben:
%1</source>
        <translation>The bug report was written:
%1</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Unsere Website:</source>
        <translation>Our website:</translation>
    </message>
    <message>
        <source>Orvano Software-Entwicklung</source>
        <translation>Orvano software development</translation>
    </message>
    <message>
        <source> Testversion</source>
        <translation> Test version</translation>
    </message>
</context>
<context>
    <name>TFrObserver</name>
    <message>
        <source>Vorschub:</source>
        <translation>Feed:</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
</context>
<context>
    <name>FileRead</name>
    <message>
        <source>Datei &quot;%1&quot; ist keine reguläre Datei</source>
        <translation>File &quot;%1&quot; is not a regular file</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; ist zu groß (%2 Bytes, höchstens %3)</source>
        <translation>File &quot;%1&quot; is too large (%2 bytes, at most %3)</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht gelesen werden. %2</source>
        <translation>File &quot;%1&quot; cannot be read. %2</translation>
    </message>
    <message>
        <source>Die Datei existiert nicht</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot;, Zeile %2: Steuerzeichen (0x%3), keine Textdatei</source>
        <translation>File &quot;%1&quot;, line %2: control character (0x%3), not a text file</translation>
    </message>
</context>
<context>
    <name>SaveFileContent</name>
    <message>
        <source>Datei &quot;%1&quot; kann nicht gespeichert werden. %2</source>
        <translation>File &quot;%1&quot; cannot be saved. %2</translation>
    </message>
    <message>
        <source>Kein Dateiname</source>
        <translation>No file name</translation>
    </message>

    <message>
        <source>Die Datei ist schreibgeschützt.</source>
        <translation>The file is write-protected.</translation>
    </message>
    <message>
        <source>Der Ordner ist schreibgeschützt.</source>
        <translation>The folder is write-protected.</translation>
    </message>
</context>
<context>
    <name>InitUserData</name>
    <message>
        <source>Initialisiere Benutzerdaten...</source>
        <translation>Initialising user data...</translation>
    </message>
</context>
<context>
    <name>ReadFileLines</name>
    <message>
        <source>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</source>
        <translation>File &quot;%1&quot; cannot be opened. %2</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot; kann nicht gelesen werden. %2</source>
        <translation>File &quot;%1&quot; cannot be read. %2</translation>
    </message>
    <message>
        <source>Datei &quot;%1&quot;, Zeile %2: &quot;%3&quot; ist weder ein Abschnitt noch ein Eintrag (Name=Wert)</source>
        <translation>File &quot;%1&quot;, line %2: &quot;%3&quot; is neither a section nor an entry (name=value)</translation>
    </message>
</context>
<context>
    <name>TBaseObjects</name>
    <message>
        <source>inkompatible Dateiversion</source>
        <translation>incompatible file version</translation>
    </message>
    <message>
        <source>ungültige Klasse</source>
        <translation>invalid class</translation>
    </message>
    <message>
        <source>Index ausserhalb Bereich</source>
        <translation>index out of range</translation>
    </message>
    <message>
        <source>ungültiger Vorschub %1 an Position %2 (Datei beschädigt)</source>
        <translation>invalid feed %1 at position %2 (file damaged)</translation>
    </message>
</context>
<context>
    <name>TExtrasMenu</name>
    <message>
        <source>%1: gehört weder dem Benutzer noch dem Administrator</source>
        <translation>%1: belongs neither to the user nor to the administrator</translation>
    </message>
</context>
<context>
    <name>LanguageNameOf</name>
    <message>
        <source>Deutsch (Deutschland)</source>
        <translation>German (Germany)</translation>
    </message>
    <message>
        <source>Englisch (Vereinigte Staaten)</source>
        <translation>English (United States)</translation>
    </message>
    <message>
        <source>Englisch (Vereinigtes Königreich)</source>
        <translation>English (United Kingdom)</translation>
    </message>
    <message>
        <source>Französisch (Frankreich)</source>
        <translation>French (France)</translation>
    </message>
    <message>
        <source>Italienisch (Italien)</source>
        <translation>Italian (Italy)</translation>
    </message>
</context>
<context>
    <name>TMaschDef</name>
    <message>
        <source>Werkzeug %1 hat keine Werkzeugnummer und fehlt in der Erzeugung</source>
        <translation>Tool %1 has no tool number and is left out of the generation</translation>
    </message>
</context>
<context>
    <name>THorizontalDrillingSpindle</name>
    <message>
        <source>ungültige Daten bei Horizontalbohrspindel</source>
        <translation>invalid data for a horizontal drilling spindle</translation>
    </message>
</context>
<context>
    <name>TCfgClassNames</name>
    <message>
        <source>Bohraggregat</source>
        <translation>Drilling aggregate</translation>
    </message>
    <message>
        <source>Bohrer</source>
        <translation>Drill</translation>
    </message>
    <message>
        <source>Bohrermuster</source>
        <translation>Drill pattern</translation>
    </message>
    <message>
        <source>Feste Bohrspindel</source>
        <translation>Fixed drilling spindle</translation>
    </message>
    <message>
        <source>Feste Vertikalspindel</source>
        <translation>Fixed vertical spindle</translation>
    </message>
    <message>
        <source>Fräser</source>
        <translation>Router bit</translation>
    </message>
    <message>
        <source>Handwechsler</source>
        <translation>Manual changer</translation>
    </message>
    <message>
        <source>Horizontal-Bohrspindelplatz</source>
        <translation>Horizontal drilling spindle place</translation>
    </message>
    <message>
        <source>Horizontale Bohrspindel</source>
        <translation>Horizontal drilling spindle</translation>
    </message>
    <message>
        <source>Horizontalspindel</source>
        <translation>Horizontal spindle</translation>
    </message>
    <message>
        <source>Kipp-Aggregat</source>
        <translation>Tilting aggregate</translation>
    </message>
    <message>
        <source>Linearmagazin</source>
        <translation>Linear magazine</translation>
    </message>
    <message>
        <source>Mehrfachaggregat</source>
        <translation>Multiple aggregate</translation>
    </message>
    <message>
        <source>Mehrfachbohraggregat</source>
        <translation>Multiple drilling aggregate</translation>
    </message>
    <message>
        <source>Mehrplatz-Aggregat</source>
        <translation>Multi-place aggregate</translation>
    </message>
    <message>
        <source>Pickup-Wechsler</source>
        <translation>Pick-up changer</translation>
    </message>
    <message>
        <source>Punktlaser</source>
        <translation>Point laser</translation>
    </message>
    <message>
        <source>Sägeaggregat</source>
        <translation>Saw aggregate</translation>
    </message>
    <message>
        <source>Sägeblatt</source>
        <translation>Saw blade</translation>
    </message>
    <message>
        <source>Sägespindel</source>
        <translation>Saw spindle</translation>
    </message>
    <message>
        <source>Tellermagazin</source>
        <translation>Disc magazine</translation>
    </message>
    <message>
        <source>Träger</source>
        <translation>Carrier</translation>
    </message>
    <message>
        <source>Vertikale Bohrspindel</source>
        <translation>Vertical drilling spindle</translation>
    </message>
    <message>
        <source>Wechselspindel</source>
        <translation>Changing spindle</translation>
    </message>
    <message>
        <source>Werkzeugaufnahme</source>
        <translation>Tool holder</translation>
    </message>
    <message>
        <source>Werkzeugplatz</source>
        <translation>Tool place</translation>
    </message>
    <message>
        <source>Winkelaggregat (einfach)</source>
        <translation>Angle aggregate (single)</translation>
    </message>
    <message>
        <source>Winkelaggregat (mehrfach)</source>
        <translation>Angle aggregate (multiple)</translation>
    </message>
    <message>
        <source>dynamisch neigbares Winkelaggregat</source>
        <translation>dynamically tiltable angle aggregate</translation>
    </message>
    <message>
        <source>neigbares Mehrfachbohraggregat</source>
        <translation>tiltable multiple drilling aggregate</translation>
    </message>
    <message>
        <source>neigbares Winkelaggregat (einfach)</source>
        <translation>tiltable angle aggregate (single)</translation>
    </message>
    <message>
        <source>neigbares Winkelaggregat (mehrfach)</source>
        <translation>tiltable angle aggregate (multiple)</translation>
    </message>
    <message>
        <source>Komponente</source>
        <translation>Component</translation>
    </message>
    <message>
        <source>Machine data</source>
        <translation>Machine data</translation>
    </message>
    <message>
        <source>Magazinplatz</source>
        <translation>Magazine place</translation>
    </message>
</context>
<context>
    <name>ShutdownWindows</name>
    <message>
        <source>Ausschalten ist diesem Benutzer nicht erlaubt (%1).</source>
        <translation>This user may not power the machine off (%1).</translation>
    </message>
    <message>
        <source>Der Sitzungsdienst antwortet nicht.</source>
        <translation>The session service does not answer.</translation>
    </message>
</context>
<context>
    <name>ReadDomDocument</name>
    <message>
        <source>%1 (Zeile %2, Spalte %3): %4</source>
        <translation>%1 (line %2, column %3): %4</translation>
    </message>
    <message>
        <source>Elemente tiefer als %1 Ebenen verschachtelt</source>
        <translation>Elements nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>mehr als %1 %2</source>
        <translation>more than %1 %2</translation>
    </message>
</context>
<context>
    <name>ConfigurationWriteRefusal</name>
    <message>
        <source>Die Datei &quot;%1&quot; ist schreibgeschützt.</source>
        <translation>The file &quot;%1&quot; is read-only.</translation>
    </message>
    <message>
        <source>Der Ordner &quot;%1&quot; ist schreibgeschützt.</source>
        <translation>The folder &quot;%1&quot; is read-only.</translation>
    </message>
</context>
<context>
    <name>ovcfgeditor</name>
    <message>
        <source>&quot;%1&quot; liegt in der Kopie, die beim Beenden gelöscht wird; die Datei ginge verloren. Bitte einen anderen Ordner wählen.</source>
        <translation>&quot;%1&quot; lies in the copy, which is deleted at exit; the file would be lost. Please choose another folder.</translation>
    </message>
    <message>
        <source>%1 - Kopie von %2</source>
        <translation>%1 - copy of %2</translation>
    </message>
    <message>
        <source>Bearbeitet wird eine Kopie von &quot;%1&quot; in &quot;%2&quot;; sie wird beim Beenden gelöscht. &quot;Speichern&quot; und &quot;Speichern unter...&quot; schreiben nur die Bestückung, wohin gewählt wird: Änderungen an Maschine und Werkzeugen gehen mit der Kopie verloren.</source>
        <translation>Editing a copy of &quot;%1&quot; in &quot;%2&quot;; it is deleted at exit. &quot;Save&quot; and &quot;Save as...&quot; write only the tool fitting, where chosen: changes to the machine and the tools are lost with the copy.</translation>
    </message>
    <message>
        <source>Nur die Kopie &quot;%1&quot; enthält Änderungen an %2; sie wird beim Beenden gelöscht, die Änderungen gehen verloren.
Trotzdem beenden?</source>
        <translation>Only the copy &quot;%1&quot; holds changes of %2; it is deleted at exit, and the changes are lost.
Exit anyway?</translation>
    </message>
</context>
<context>
    <name>TLdfFileFilter</name>
    <message>
        <source>%1 Dateien</source>
        <translation>%1 files</translation>
    </message>
</context>
<context>
    <name>TFileFilterList</name>
    <message>
        <source>Alle Dateien</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>TXmlFileFilter</name>
    <message>
        <source>%1 XML-Dateien</source>
        <translation>%1 XML files</translation>
    </message>
</context>
<context>
    <name>TDxfFileFilter1</name>
    <message>
        <source>DXF Dateien</source>
        <translation>DXF files</translation>
    </message>
</context>
<context>
    <name>TMacroRunWatch</name>
    <message>
        <source>Makro &quot;%1&quot; läuft ...</source>
        <translation>Macro &quot;%1&quot; is running ...</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Makro</source>
        <translation>Macro</translation>
    </message>
    <message>
        <source>vom Benutzer angehalten</source>
        <translation>stopped by the user</translation>
    </message>
</context>
<context>
    <name>TFailedEvaluations</name>
    <message>
        <source>%1: Ausdruck &quot;%2&quot; nicht auswertbar</source>
        <translation>%1: expression &quot;%2&quot; cannot be evaluated</translation>
    </message>
    <message>
        <source>Variable %1: %2</source>
        <translation>Variable %1: %2</translation>
    </message>
    <message>
        <source>bezieht sich auf sich selbst (%1 = %2)</source>
        <translation>refers to itself (%1 = %2)</translation>
    </message>
    <message>
        <source>Zirkelbezug über %1 = &quot;%2&quot;</source>
        <translation>Circular Variable Reference: %1 = &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Variable &quot;%1&quot; ist nirgends festgelegt</source>
        <translation>variable &quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>Funktion &quot;%1&quot; ist nirgends festgelegt</source>
        <translation>function &quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>Variablen tiefer als %1 Ebenen verschachtelt</source>
        <translation>Variables nested deeper than %1 levels</translation>
    </message>
</context>
<context>
    <name>TVariableEditModel</name>
    <message>
        <source>Eine Variable &quot;%1&quot; gibt es schon.</source>
        <translation>A variable &quot;%1&quot; exists already.</translation>
    </message>
</context>
<context>
    <name>TdmOpcClient</name>
    <message>
        <source>Keine Verbindung zur Steuerung: der OPC-Server (%1) ist nicht erreichbar. Bitte prüfen, ob die Steuerung eingeschaltet ist und das Programm über OvStart gestartet wurde, das den OPC-Server startet; sonst den Service rufen. Die Verbindung wird alle %2 Sekunden neu versucht, die Einzelheiten stehen im Protokoll.</source>
        <translation>No connection to the control: the OPC server (%1) cannot be reached. Please check that the control is switched on and that the program was started through OvStart, which starts the OPC server; otherwise call the service. The connection is tried again every %2 seconds; the details are in the log.</translation>
    </message>
    <message>
        <source>Keine Verbindung zur Steuerung: der OPC-Server (%1) auf dem Rechner %2 ist nicht erreichbar. Bitte prüfen, ob der Rechner und die Steuerung eingeschaltet und über das Netz erreichbar sind; sonst den Service rufen. Die Verbindung wird alle %3 Sekunden neu versucht, die Einzelheiten stehen im Protokoll.</source>
        <translation>No connection to the control: the OPC server (%1) on the computer %2 cannot be reached. Please check that the computer and the control are switched on and reachable over the network; otherwise call the service. The connection is tried again every %3 seconds; the details are in the log.</translation>
    </message>
</context>
<context>
    <name>OvValmor</name>
    <message>
        <source>Steuerungsverbindung: %1</source>
        <translation>Control link: %1</translation>
    </message>
    <message>
        <source>Die Verbindung zur Steuerung ist unterbrochen: Zugriffsstufe %1 statt %2, bis die Steuerung wieder antwortet. Dann gilt wieder die an der Steuerung angemeldete Stufe (Stufe %2 nach einer Anmeldung dort). Bis dahin kann das Programm verlassen werden; die Einstellungen und die Maschinenkonfiguration warten auf die Steuerung.</source>
        <translation>The connection to the control is broken: access level %1 instead of %2 until the control answers again. Then the level logged in at the control applies again (level %2 after a log-in there). Until then the program can be left; the settings and the machine configuration wait for the control.</translation>
    </message>
    <message>
        <source>Die Verbindung zur Steuerung ist unterbrochen. Bis die Steuerung wieder antwortet, kann das Programm verlassen werden; die Einstellungen und die Maschinenkonfiguration warten auf die Steuerung.</source>
        <translation>The connection to the control is broken. Until the control answers again the program can be left; the settings and the machine configuration wait for the control.</translation>
    </message>
    <message>
        <source>Die Steuerung antwortet wieder. Es gilt die dort angemeldete Zugriffsstufe.</source>
        <translation>The control answers again. The access level logged in there applies.</translation>
    </message>
</context>
<context>
    <name>TExpObserver</name>
    <message>
        <source>Die Eingabe &quot;%1&quot; legt neue Variablen an:
%2</source>
        <translation>The entry &quot;%1&quot; makes new variables:
%2</translation>
    </message>
    <message>
        <source>Behalten? Nein nimmt die Eingabe zurück.</source>
        <translation>Keep them? No takes the entry back.</translation>
    </message>
    <message>
        <source>Die Anzahl</source>
        <translation>The count</translation>
    </message>
    <message>
        <source>%1 kann nicht negativ sein</source>
        <translation>%1 cannot be negative</translation>
    </message>
    <message>
        <source>%1 kann nicht 0 sein</source>
        <translation>%1 cannot be 0</translation>
    </message>
    <message>
        <source>%1 muss größer als 0 sein</source>
        <translation>%1 must be greater than 0</translation>
    </message>
    <message>
        <source>%1 kann nicht größer als %2 sein</source>
        <translation>%1 cannot be greater than %2</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; wird nicht übernommen.</source>
        <translation>%1: &quot;%2&quot; is not taken.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; ergibt %3 und wird nicht übernommen.</source>
        <translation>%1: &quot;%2&quot; gives %3 and is not taken.</translation>
    </message>
</context>
<context>
    <name>TExpLengObserver</name>
    <message>
        <source>Ein Durchmesser kann nicht negativ sein: &quot;%1&quot; wird nicht übernommen.</source>
        <translation>A diameter cannot be negative: &quot;%1&quot; is not taken.</translation>
    </message>
    <message>
        <source>Das Maß</source>
        <translation>The size</translation>
    </message>
    <message>
        <source>%1 kann nicht negativ sein: &quot;%2&quot; wird nicht übernommen.</source>
        <translation>%1 cannot be negative: &quot;%2&quot; is not taken.</translation>
    </message>
    <message>
        <source>%1 muss größer als 0 sein: &quot;%2&quot; wird nicht übernommen.</source>
        <translation>%1 must be greater than 0: &quot;%2&quot; is not taken.</translation>
    </message>
    <message>
        <source>%1 kann nicht negativ sein: &quot;%2&quot; ergibt %3 und wird nicht übernommen.</source>
        <translation>%1 cannot be negative: &quot;%2&quot; gives %3 and is not taken.</translation>
    </message>
    <message>
        <source>%1 muss größer als 0 sein: &quot;%2&quot; ergibt %3 und wird nicht übernommen.</source>
        <translation>%1 must be greater than 0: &quot;%2&quot; gives %3 and is not taken.</translation>
    </message>
    <message>
        <source>Durchmesser</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>%1 kann nicht größer als %2 (%3) sein: &quot;%4&quot; wird nicht übernommen.</source>
        <translation>%1 cannot be greater than %2 (%3): &quot;%4&quot; is not taken.</translation>
    </message>
    <message>
        <source>%1 kann nicht größer als %2 (%3) sein: &quot;%4&quot; ergibt %5 und wird nicht übernommen.</source>
        <translation>%1 cannot be greater than %2 (%3): &quot;%4&quot; gives %5 and is not taken.</translation>
    </message>
</context>
<context>
    <name>NewPrivateWorkDir</name>
    <message>
        <source>Kein privates temporäres Verzeichnis für Arbeitsdateien: %1</source>
        <translation>No private temporary folder for working files: %1</translation>
    </message>
</context>
<context>
    <name>TSimpleZelvDoc</name>
    <message>
        <source>Werkstück</source>
        <translation>Workpiece</translation>
    </message>
    <message>
        <source>Gruppe &quot;%1&quot;</source>
        <translation>Group &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1, Zeile %2 (&quot;%3&quot;)</source>
        <translation>%1, row %2 (&quot;%3&quot;)</translation>
    </message>
    <message>
        <source>%1: nicht gespeichert, Variablen ohne Namen (geben Sie ihnen einen Namen oder löschen Sie die Zeilen): %2</source>
        <translation>%1: not saved, variables without a name (give them a name or delete the rows): %2</translation>
    </message>
    <message>
        <source>die Einstellungen sind schreibgeschützt</source>
        <translation>the settings are write-protected</translation>
    </message>
    <message>
        <source>die Datei wurde geändert, seit dieses Werkstück sie gelesen hat</source>
        <translation>the file was changed since this workpiece read it</translation>
    </message>
    <message>
        <source>der Ordner %1 kann nicht angelegt werden</source>
        <translation>the folder %1 cannot be created</translation>
    </message>
    <message>
        <source>%1 werden nicht gespeichert (%2): %3</source>
        <translation>%1 are not saved (%2): %3</translation>
    </message>
    <message>
        <source>Die Funktionen</source>
        <translation>The functions</translation>
    </message>
    <message>
        <source>Die globalen Variablen</source>
        <translation>The global variables</translation>
    </message>
</context>
<context>
    <name>CheckSettingsFile</name>
    <message>
        <source>Datei &quot;%1&quot;, Zeile %2: die Zeile ist länger als %3 Zeichen, keine Einstellungsdatei</source>
        <translation>File &quot;%1&quot;, line %2: the line is longer than %3 characters; not a settings file</translation>
    </message>
</context>
<context>
    <name>Joblist</name>
    <message>
        <source>Tisch %1 reicht von X %2 bis %3, Y %4 bis %5</source>
        <translation>Table %1 reaches from X %2 to %3, Y %4 to %5</translation>
    </message>
    <message>
        <source>&quot;%1&quot; liegt außerhalb seines Tisches (X %2, Y %3; %4)</source>
        <translation>&quot;%1&quot; lies outside its table (X %2, Y %3; %4)</translation>
    </message>
    <message>
        <source>Das Teil %1 auf &quot;%2&quot; liegt nicht auf dem Tisch (X %3 bis %4, Y %5 bis %6; %7)</source>
        <translation>The part %1 on &quot;%2&quot; does not lie on the table (X %3 to %4, Y %5 to %6; %7)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Stückzahl (eine ganze Zahl von 0 bis %2; 0 fertigt ohne Ende)</source>
        <translation>&quot;%1&quot; is no quantity (a whole number from 0 to %2; 0 machines without end)</translation>
    </message>
    <message>
        <source>Die Stückzahl %1 wird nicht angenommen: erlaubt sind 0 bis %2 (0 fertigt ohne Ende)</source>
        <translation>The quantity %1 is not accepted: 0 to %2 are allowed (0 machines without end)</translation>
    </message>
    <message>
        <source>Die Plattengröße %1 mm wird nicht angenommen: erlaubt sind Werte größer als 0 bis %2 mm</source>
        <translation>The board size %1 mm is not accepted: values above 0 up to %2 mm are allowed</translation>
    </message>
    <message>
        <source>Größe X</source>
        <translation>Size X</translation>
    </message>
    <message>
        <source>Größe Y</source>
        <translation>Size Y</translation>
    </message>
    <message>
        <source>Größe Z</source>
        <translation>Size Z</translation>
    </message>
    <message>
        <source>Versatz X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>Versatz Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>Versatz Z</source>
        <translation>Offset Z</translation>
    </message>
    <message>
        <source>Der Versatz %1 mm wird nicht angenommen: erlaubt sind höchstens ±%2 mm</source>
        <translation>The offset %1 mm is not accepted: at most ±%2 mm is allowed</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Zahl</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
</context>
<context>
    <name>NcPassCount</name>
    <message>
        <source>Räumbreite</source>
        <translation>Clearing width</translation>
    </message>
    <message>
        <source>%1 %2 mm: %3</source>
        <translation>%1 %2 mm: %3</translation>
    </message>
    <message>
        <source>Zustellung</source>
        <translation>Infeed</translation>
    </message>
</context>
<context>
    <name>TEventLoopFailures</name>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Ein unerwarteter Fehler ist aufgetreten:

%1

Das Programm läuft weiter. Speichern Sie geänderte Dokumente.</source>
        <translation>An unexpected error occurred:

%1

The program keeps running. Save changed documents.</translation>
    </message>
    <message>
        <source>Fehlerbericht: %1</source>
        <translation>Error report: %1</translation>
    </message>
    <message>
        <source>Das Programm wird wegen eines Fehlers beendet:

%1</source>
        <translation>The program ends because of an error:

%1</translation>
    </message>
</context>
<context>
    <name>TFrJobListGrid</name>
    <message>
        <source>Nullpunkt</source>
        <translation>Zero point</translation>
    </message>
    <message>
        <source>%1, Spalte &quot;%2&quot;: %3</source>
        <translation>%1, column &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>Tisch %1 ist eingeschaltet oder läuft noch: nicht geändert; erst nach dem Ausschalten und dem Ende des Laufs änderbar</source>
        <translation>Table %1 is switched on or still running: not changed; it can be changed once the table is switched off and its run has ended</translation>
    </message>
</context>
<context>
    <name>TItemExternalGroup</name>
    <message>
        <source>%1 (Datei nicht gefunden: %2)</source>
        <translation>%1 (file not found: %2)</translation>
    </message>
</context>
<context>
    <name>TItemSizeCheck</name>
    <message>
        <source>%1 %2 mm kann nicht gefertigt werden</source>
        <translation>%1 %2 mm cannot be machined</translation>
    </message>
    <message>
        <source>Durchmesser</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>Rasterweite</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Rand</source>
        <translation>Edge distance</translation>
    </message>
    <message>
        <source>Breite</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Höhe</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Rundung</source>
        <translation>Corner radius</translation>
    </message>
    <message>
        <source>Werkzeugdurchmesser</source>
        <translation>Tool diameter</translation>
    </message>
    <message>
        <source>Schrittweite</source>
        <translation>Step width</translation>
    </message>
    <message>
        <source>Schrifthöhe</source>
        <translation>Text height</translation>
    </message>
    <message>
        <source>Anfahrabstand</source>
        <translation>Approach distance</translation>
    </message>
    <message>
        <source>Abfahrabstand</source>
        <translation>Retract distance</translation>
    </message>
    <message>
        <source>Radius 1</source>
        <translation>Radius 1</translation>
    </message>
    <message>
        <source>Radius 2</source>
        <translation>Radius 2</translation>
    </message>
    <message>
        <source>Länge</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Dicke</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>%1 %2 kann nicht gefertigt werden</source>
        <translation>%1 %2 cannot be machined</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Anzahl Schritte</source>
        <translation>Number of steps</translation>
    </message>
    <message>
        <source>Windungen</source>
        <translation>Turns</translation>
    </message>
    <message>
        <source>Schrittwert %1 von %2 bis %3 ergibt keinen Durchlauf</source>
        <translation>Step %1 from %2 to %3 gives no pass</translation>
    </message>
</context>
<context>
    <name>TJoblist</name>
    <message>
        <source>Das Dokument %1 kann nicht geladen werden: %2</source>
        <translation>The document %1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>%1 wurde aus der Jobliste genommen: Tisch %2 hat &quot;%3&quot; nicht mehr</source>
        <translation>%1 was taken off the job list: table %2 no longer has &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Datei %1 nicht gefunden</source>
        <translation>File %1 not found</translation>
    </message>
    <message>
        <source>sein Leser gab kein Dokument</source>
        <translation>its reader gave no document</translation>
    </message>
    <message>
        <source>kein Leser nimmt Dateien der Art &quot;%1&quot;</source>
        <translation>no reader takes files of type &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Für &quot;%1&quot; kann kein Dokument angelegt werden</source>
        <translation>No document can be made for &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>TJoblistFiler</name>
    <message>
        <source>%1: die Teile der Jobliste zusammen ergeben %2</source>
        <translation>%1: the parts of the job list together make %2</translation>
    </message>
    <message>
        <source>%1, Zeile %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>ungültiges Datenformat</source>
        <translation>invalid data format</translation>
    </message>
    <message>
        <source>ungültige Kantennummer</source>
        <translation>invalid edge number</translation>
    </message>
    <message>
        <source>ungültige Teilenummer</source>
        <translation>invalid part number</translation>
    </message>
    <message>
        <source>ungültige Lage &quot;%1&quot;</source>
        <translation>invalid position &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Die Jobliste %1 endet vorzeitig (nach %2 von %3 Kanten%4); die übrigen Kanten behalten, was auf ihnen lag.</source>
        <translation>The job list %1 ends early (after %2 of %3 edges%4); the other edges keep what lay on them.</translation>
    </message>
    <message>
        <source>, die letzte Zeile unvollständig</source>
        <translation>, the last line incomplete</translation>
    </message>
    <message>
        <source>Nach dem Speichern der Jobliste geändert, mit den eigenen Maßen geladen: %1</source>
        <translation>Changed after the job list was saved, loaded with its own sizes: %1</translation>
    </message>
</context>
<context>
    <name>TOperatorMessages</name>
    <message numerus="yes">
        <source>(%n ältere Meldung(en) ausgelassen)</source>
        <translation>
            <numerusform>(%n older message left out)</numerusform>
            <numerusform>(%n older messages left out)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TToolPaletteStorage</name>
    <message>
        <source>%1: die Werkzeugdatei wurde ersetzt und konnte nicht gelesen werden (%2); sie wird nicht überschrieben. Bitte das Programm neu starten.</source>
        <translation>%1: the tool file was replaced and could not be read (%2); it is not overwritten. Please restart the program.</translation>
    </message>
</context>
<context>
    <name>TNumberRead</name>
    <message>
        <source>keine Zahl</source>
        <translation>no number</translation>
    </message>
    <message>
        <source>keine endliche Zahl</source>
        <translation>no finite number</translation>
    </message>
    <message>
        <source>Wert außerhalb von ±%1</source>
        <translation>value outside ±%1</translation>
    </message>
    <message>
        <source>Wert außerhalb von %1 bis %2</source>
        <translation>value outside %1 to %2</translation>
    </message>
</context>
<context>
    <name>TGlbCfgDxf</name>
    <message>
        <source>%1: [Dxf] Factor=%2: %3, der Faktor 1 gilt</source>
        <translation>%1: [Dxf] Factor=%2: %3, the factor 1 applies</translation>
    </message>
</context>
<context>
    <name>TCutSolutionResolver</name>
    <message>
        <source>Teil &quot;%1&quot;: das Teileprogramm %2 bearbeitet von X %3 bis %4 mm und Y %5 bis %6 mm, die Teileliste gibt ihm %7 × %8 mm (sein Dokument nimmt diese Größe nicht an)</source>
        <translation>Part &quot;%1&quot;: the part program %2 machines from X %3 to %4 mm and Y %5 to %6 mm, the part list gives it %7 × %8 mm (its document does not take this size)</translation>
    </message>
    <message>
        <source>Nicht verschachtelt: diese Teile würden über ihre Größe hinaus und damit in das Nachbarteil bearbeitet:
%1</source>
        <translation>Not nested: these parts would be machined beyond their size and so into the neighbouring part:
%1</translation>
    </message>
</context>
<context>
    <name>ToolFitting</name>
    <message>
        <source>Datei &quot;%1&quot;, Zeile %2: &quot;%3&quot; ist keine Zeile einer Werkzeugbestückung (Platz=Werkzeug)</source>
        <translation>File &quot;%1&quot;, line %2: &quot;%3&quot; is not a line of a tool fitting (place=tool)</translation>
    </message>
</context>
<context>
    <name>EkStream</name>
    <message>
        <source>ungültiges Datenformat</source>
        <translation>invalid stream format</translation>
    </message>
    <message>
        <source>Fehler beim Lesen von %1.%2: %3</source>
        <translation>Error reading %1.%2: %3</translation>
    </message>
    <message>
        <source>%1 in Zeile %2</source>
        <translation>%1 on line %2</translation>
    </message>
    <message>
        <source>Zahl erwartet</source>
        <translation>Number expected</translation>
    </message>
    <message>
        <source>Zeichenkette nicht abgeschlossen</source>
        <translation>Unterminated string</translation>
    </message>
    <message>
        <source>ungültiger Zeichencode</source>
        <translation>Invalid character code</translation>
    </message>
    <message>
        <source>'%1' erwartet</source>
        <translation>'%1' expected</translation>
    </message>
    <message>
        <source>Bezeichner erwartet</source>
        <translation>Identifier expected</translation>
    </message>
    <message>
        <source>'object' erwartet</source>
        <translation>'object' expected</translation>
    </message>
    <message>
        <source>'end' erwartet</source>
        <translation>'end' expected</translation>
    </message>
    <message>
        <source>Zeichenkette erwartet</source>
        <translation>String expected</translation>
    </message>
    <message>
        <source>ungültiger Eigenschaftswert</source>
        <translation>Invalid property value</translation>
    </message>
    <message>
        <source>')' erwartet</source>
        <translation>')' expected</translation>
    </message>
    <message>
        <source>'item' erwartet</source>
        <translation>'item' expected</translation>
    </message>
    <message>
        <source>'}' erwartet</source>
        <translation>'}' expected</translation>
    </message>
    <message>
        <source>ungültiger Binärwert</source>
        <translation>Invalid binary value</translation>
    </message>
    <message>
        <source>Eigenschaft %1 von %2 hat einen Typ, den der Datenstrom nicht speichern kann</source>
        <translation>Property %1 of %2 has a type the stream cannot store</translation>
    </message>
    <message>
        <source>Fehler beim Lesen von %1: %2</source>
        <translation>Error reading %1: %2</translation>
    </message>
    <message>
        <source>Eigenschaft %1 existiert nicht</source>
        <translation>Property %1 does not exist</translation>
    </message>
    <message>
        <source>Stream-Lesefehler</source>
        <translation>Stream read error</translation>
    </message>
    <message>
        <source>Verschachtelung tiefer als %1 Ebenen</source>
        <translation>Nesting deeper than %1 levels</translation>
    </message>
    <message>
        <source>Klasse %1 nicht gefunden</source>
        <translation>Class %1 not found</translation>
    </message>
    <message>
        <source>(bei Byte %1)</source>
        <translation>(at byte %1)</translation>
    </message>
    <message>
        <source>%1: keine Maschinendatei (Wurzelobjekt %2)</source>
        <translation>%1: not a machine file (root object %2)</translation>
    </message>
    <message>
        <source>mehr als %1 Objekte</source>
        <translation>more than %1 objects</translation>
    </message>
    <message>
        <source>ungültiger Eigenschaftswert -%1</source>
        <translation>invalid property value -%1</translation>
    </message>
    <message>
        <source>ungültiger Eigenschaftswert %1: %2</source>
        <translation>invalid property value %1: %2</translation>
    </message>
    <message>
        <source>ungültiger Eigenschaftswert &apos;%1&apos;</source>
        <translation>invalid property value &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>OwnSettingsFile</name>
    <message>
        <source>Datei &quot;%1&quot; existiert bereits; sie gilt beim nächsten Start des Programms.</source>
        <translation>File &quot;%1&quot; already exists; it applies at the next start of the program.</translation>
    </message>
</context>
</TS>
