// Alarmtexte der Maschine
700001 0 0 "Vakuum fehlt"
700002 1 0 "Tisch $700001" ; Kommentar
700003 0 0 "Schleife $700003$700003"
700004 2 0 "Kälte $700002 und $700001"
1000 0 0 "Programmmeldung $700004"
$700004 $1000 Ende
700010#1#20241214#120000#0#Vakuum fehlt#NEW#
700011#8#20241214#120001#0#Tisch#NULL#
Hilfe	Seite	3
