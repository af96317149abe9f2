{ Soft keys of the manual-mode screen ("Einrichtbetrieb") of the sample machine.

  The program calls three routines of this script:
    Initialize          once when the screen is made; pictures for the keys are added
                        here with AddSoftkeyImage(Key, 'Name.bmp') from the program's
                        bitmap folder (key 0: a picture only, for ImageIndex)
    FKeyClick(Action)   when soft key 1 to 8 or 10 to 12 is pressed; Action.Tag is
                        the key's number
    FKeyUpdate(Action)  on every update cycle for each of those keys: set the key's
                        Caption, Enabled, Checked (the key is shown down) and
                        ImageIndex here
  Key 9 ("^") always returns to the job list.

  The script sees the PLC as Plc: DataBlockBit[Block, Byte, Bit],
  DataBlockByte[Block, Byte], DataBlockWord, DataBlockDoubleWord, DataBlockFloat,
  InputBit[Byte, Bit], OutputBit, MemoryBit, InputByte, ..., S7Timer[N], S7Counter[N].
  A value the PLC does not take stops the routine with an error shown on the screen.

  The addresses below are those of the sample machine's PLC program: keys 1 to 8
  switch bits 0 to 7 of DB60.DBB12. Adapt them to your machine. }

const
  cManualDB = 60;   { data block of the manual functions }
  cKeyByte = 12;    { keys 1 to 8 switch its bits 0 to 7 }

function KeyCaption(Key: Integer): string;
begin
  case Key of
    1: Result := 'Spannen T1';
    2: Result := 'Spannen T2';
    3: Result := 'Vakuum T1';
    4: Result := 'Vakuum T2';
    5: Result := 'Anschlaege';
    6: Result := 'Laser';
    7: Result := 'Absaugung';
    8: Result := 'Haube';
  else
    Result := '';
  end;
end;

procedure Initialize;
begin
end;

procedure FKeyClick(Action: TAction);
var
  Key: Integer;
begin
  Key := Action.Tag;
  if (Key >= 1) and (Key <= 8) then
    Plc.DataBlockBit[cManualDB, cKeyByte, Key - 1] :=
      not Plc.DataBlockBit[cManualDB, cKeyByte, Key - 1];
end;

procedure FKeyUpdate(Action: TAction);
var
  Key: Integer;
begin
  Key := Action.Tag;
  Action.Caption := KeyCaption(Key);
  Action.Enabled := KeyCaption(Key) <> '';
  if Action.Enabled then
    Action.Checked := Plc.DataBlockBit[cManualDB, cKeyByte, Key - 1];
end;

begin
end.
