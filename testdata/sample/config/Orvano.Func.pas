{ Macro functions of the sample configuration: the global functions file that the
  documents' expressions may call. }

{ The clear width of one compartment of a shelf of Anzahl compartments between two
  ends, the dividers as thick as the ends. }
FUNCTION Fachbreite(Breite, Anzahl, Staerke: Float): Float;
BEGIN
  result := (Breite - (Anzahl - 1) * Staerke) / Anzahl
END;
