object FormManual: TFormManual
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Einrichten'
  ClientHeight = 560
  ClientWidth = 1016
  object PageControl1: TPageControl
    Left = 0
    Top = 0
    Width = 1016
    Height = 560
    Align = alClient
    object TabSheet4: TTabSheet
      Caption = 'Bohrspindeln'
      object PnlDrills: TPanel
        Left = 0
        Top = 0
        Width = 1008
        Height = 32
        Align = alTop
        Caption = 'Bohrspindeln ein- und ausfahren'
      end
      object BtnDrill1: TSpeedButton
        Left = 16
        Top = 48
        Width = 120
        Height = 64
        Action = ActDrill1
      end
      object BtnDrill2: TSpeedButton
        Left = 144
        Top = 48
        Width = 120
        Height = 64
        Action = ActDrill2
      end
      object BtnDrill3: TSpeedButton
        Left = 272
        Top = 48
        Width = 120
        Height = 64
        Action = ActDrill3
      end
      object BtnDrill4: TSpeedButton
        Left = 400
        Top = 48
        Width = 120
        Height = 64
        Action = ActDrill4
      end
      object BtnDrill5: TSpeedButton
        Left = 528
        Top = 48
        Width = 120
        Height = 64
        Action = ActDrill5
      end
      object BtnDrill6: TSpeedButton
        Left = 16
        Top = 128
        Width = 120
        Height = 64
        Action = ActDrill6
      end
      object BtnDrill7: TSpeedButton
        Left = 144
        Top = 128
        Width = 120
        Height = 64
        Action = ActDrill7
      end
      object BtnDrill8: TSpeedButton
        Left = 272
        Top = 128
        Width = 120
        Height = 64
        Action = ActDrill8
      end
      object BtnDrill9: TSpeedButton
        Left = 400
        Top = 128
        Width = 120
        Height = 64
        Action = ActDrill9
      end
      object BtnDrill10: TSpeedButton
        Left = 528
        Top = 128
        Width = 120
        Height = 64
        Action = ActDrill10
      end
    end
    object TabSheet1: TTabSheet
      Caption = 'Alarme'
    end
    object TabSheet2: TTabSheet
      Caption = 'Alarmprotokoll'
    end
    object TabSheet3: TTabSheet
      Caption = 'SPS-Status'
    end
  end
  object ActionList1: TActionList
    Left = 944
    Top = 16
    object ActDrill1: TAction
      Caption = 'Spindel 1'
      Tag = 1
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill2: TAction
      Caption = 'Spindel 2'
      Tag = 2
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill3: TAction
      Caption = 'Spindel 3'
      Tag = 3
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill4: TAction
      Caption = 'Spindel 4'
      Tag = 4
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill5: TAction
      Caption = 'Spindel 5'
      Tag = 5
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill6: TAction
      Caption = 'Spindel 6'
      Tag = 6
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill7: TAction
      Caption = 'Spindel 7'
      Tag = 7
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill8: TAction
      Caption = 'Spindel 8'
      Tag = 8
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill9: TAction
      Caption = 'Spindel 9'
      Tag = 9
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
    object ActDrill10: TAction
      Caption = 'Spindel 10'
      Tag = 10
      OnExecute = ActDrillExecute
      OnUpdate = ActDrillUpdate
    end
  end
end
