var a;
begin
  a := -1;
  WriteLn(Sqrt(a));
  WriteLn(Ln(0.0 * a));
  WriteLn(Power(a, 0.5));
end.
