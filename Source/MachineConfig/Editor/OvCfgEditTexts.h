#pragma once
// What the configuration edit frames show without needing a widget: the cutting-data
// hints beside the speed and feed edits, the feed display settings, the numeric display
// formats, whole-degree rounding, and the explanation and DXF picture names.

#include <QLocale>
#include <QString>

class IInterface;

// Cutting data of a tool or spindle; each value is 0 where the object has none.
struct TCuttingData {
    double Diameter = 0; // mm: cylinder diameter, else blade diameter
    double CuttingSpeed = 0; // m/s
    double EdgeFeed = 0; // mm chip thickness per edge
    int CutEdges = 0;
    double Speed = 0; // rpm
};

// How feeds are shown: the stored unit is metres per minute.
struct TFeedDisplay {
    QString Unit; // "m/min" or "mm/min"
    double Factor = 1; // stored unit to displayed unit
    int HintDecimals = 3; // decimals of a computed feed in a hint
    QString EditFormat; // display format of the feed edits
};

// The settings for the system setting FeedRateUnit: 1 is millimetres per minute, any
// other value metres per minute.
TFeedDisplay FeedDisplayFor(int FeedRateUnit);

// The cutting data the object offers (tools through their geometry and cutting values,
// spindles through their speed).
TCuttingData CuttingDataOf(IInterface *Obj);

// The speed in rpm: the given speed, or the one the cutting speed gives for the diameter.
double EffectiveSpeed(const TCuttingData &Data);
// The hint of a speed edit holding Speed.
QString SpeedHintText(const TCuttingData &Data, double Speed, const QLocale &Locale = QLocale());
// The hint of a feed edit holding Feed (stored unit, m/min).
QString FeedHintText(const TCuttingData &Data, double Feed, const TFeedDisplay &Display,
                     const QLocale &Locale = QLocale());

// Formats Value by a display format of '#', '0' and one '.' ("###0.000", "0", "0.###"):
// the '0' after the point are decimals always shown, the '#' decimals shown when not
// zero; the '0' before it the least number of integer digits. No group separators; the
// locale's decimal separator.
QString FormatDisplayFloat(double Value, const QString &Format, const QLocale &Locale = QLocale());
// Reads a number typed in a numeric edit (either decimal separator); false when it is none.
// A number beyond ±cMaxReadNumber is none either (the machine file reader would refuse
// it); OutOfRange, when given, tells such a number from a text that is no number.
bool ParseDisplayFloat(const QString &Text, double &Value, const QLocale &Locale = QLocale(),
    bool *OutOfRange = nullptr);

// The nearest whole number, halves to the even neighbour (12.5 gives 12, 13.5 gives 14).
int RoundHalfEven(double Value);

// The caption of a position button: "T" and the place number, "D" and the edge number,
// joined by a blank, each left out when empty; the position number when both are.
QString PositionCaption(const QString &PlaceNr, const QString &EdgeNr, int Position);
// The picture of a saw position turned by Rotation degrees: quarter turns 0 to 3.
int SawPositionImageIndex(double Rotation);

// The file an explanation picture is loaded from: Folder joined with Name as it stands
// when that has an extension and exists, else with ".png", else with ".bmp"; empty when
// none exists or Name is empty.
QString FindExplanationPicture(const QString &Folder, const QString &Name);

// The explanation picture of a per-class frame for the active page (0 = the first) and
// the field index of the control that last had the focus; empty for none.
enum class TCfgPictureKind { Router, Drill, Saw, RotatedHolder, SlopedHolder, HorizontalAggregate };
QString ExplanationPictureName(TCfgPictureKind Kind, int Page, int Field);

// The name stored for a chosen DXF picture: below Folder the relative path with
// backslashes ("subfolder\file.dxf"), elsewhere the full path as chosen.
QString StoredPictureName(const QString &Folder, const QString &ChosenFile);
