{ Manual-mode form of the sample machine.

  This file switches the scripted form of the manual-mode screen on. The program runs
  its own copy of the unit below; it is here to show what the form file can bind to.
  What a machine builder adapts is FManual.dfm beside this file:
  - TabSheet1, TabSheet2 and TabSheet3 take the alarm list, the alarm protocol and the
    PLC state sheet; their captions are those of the form file;
  - an action with Tag N and OnExecute = ActDrillExecute switches bit N mod 8 of byte
    15 + N div 8 of data block 60 (tag 10: DB60.DBX16.2): the first press sets it (the
    unit moves out), the next one resets it (the unit moves back in);
  - with OnUpdate = ActDrillUpdate the speed button named BtnDrill<N> is shown down
    while that same bit is set;
  - speed buttons, panels, page controls and tab sheets are placed as in a Delphi form
    (Left, Top, Width, Height, Align). }

unit FManual;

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
