#include "MachineSpecific/Gui/FormManualUnit.h"

// The drilling actions of the form file carry the unit's number N in their tag: executing
// one switches bit N mod 8 of byte 15 + N div 8 of data block 60 (the first press moves the
// unit out, the next one back in), and its button is shown down while that same bit is
// set, so the button always shows what the key asked for. The pages keep the captions the
// form file gives them.
const QString &FormManualUnitSource()
{
    static const QString text = QStringLiteral(R"(unit FManual;

interface

uses
  Sysutils, Classes, Controls, Forms, OvSinumerikTypes;

type
  TFormManual = class(TForm)
    TabSheet1: TTabSheet;
    TabSheet2: TTabSheet;
    TabSheet3: TTabSheet;
    procedure FormCreate(Sender: TObject);
    procedure ActDrillExecute(Sender: TObject);
    procedure ActDrillUpdate(Sender: TObject);
  private
    function BtnDrill(N: Integer): TSpeedButton;
    procedure SetSpeedButtonDown(Btn: TSpeedButton; Value: Boolean);
  end;

implementation

{$R *.dfm}

function TFormManual.BtnDrill(N: Integer): TSpeedButton;
begin
  Result := FindComponent('BtnDrill' + IntToStr(N));
end;

procedure TFormManual.SetSpeedButtonDown(Btn: TSpeedButton; Value: Boolean);
begin
  if Value then
  begin
    Btn.AllowAllUp := True;
    Btn.GroupIndex := -(1 + Btn.ComponentIndex);
    Btn.Down := True;
  end
  else
  begin
    Btn.Down := False;
    Btn.GroupIndex := 0;
    Btn.AllowAllUp := False;
  end;
end;

procedure TFormManual.FormCreate(Sender: TObject);
begin
  AlarmList.Parent := TabSheet1;
  AlarmList.Align := alClient;
  AlarmProtocol.Parent := TabSheet2;
  AlarmProtocol.Align := alClient;
  PlcDiag.Parent := TabSheet3;
  PlcDiag.Align := alClient;
end;

procedure TFormManual.ActDrillExecute(Sender: TObject);
var
  N: Integer;
begin
  N := Sender.Tag;
  Plc.DataBlockBit[60, 15 + N div 8, N mod 8] :=
    not Plc.DataBlockBit[60, 15 + N div 8, N mod 8];
end;

procedure TFormManual.ActDrillUpdate(Sender: TObject);
var
  N: Integer;
  Btn: TSpeedButton;
begin
  N := Sender.Tag;
  Btn := BtnDrill(N);
  if Assigned(Btn) then
    SetSpeedButtonDown(Btn, Plc.DataBlockBit[60, 15 + N div 8, N mod 8]);
end;

end.
)");
    return text;
}

const QString &FormManualMainSource()
{
    // The form is shown once it is docked into the manual-mode form, never as a window
    // of its own.
    static const QString text = QStringLiteral(R"(program ManualForm;

uses
  Forms, FManual;

var
  Form1: TFormManual;

begin
  Form1 := TFormManual.Create(nil);
  Form1.FormCreate(nil);
  Form1.Name := 'Form1';
end.
)");
    return text;
}
