<?xml version="1.0" encoding="UTF-8"?>
<root>
  <palette>
    <pages count="1">
      <page0 caption="Makros" count="2">
        <item0>
          <object flags="" class="TCallMacroAction" name="">
            <prop type="vaString" name="Caption">Rahmen</prop>
            <prop type="vaString" name="Hint">Rahmen fräsen</prop>
            <prop type="vaString" name="ImageFile">rahmen.bmp</prop>
            <prop type="vaString" name="FileName">Rahmen.pas</prop>
            <prop type="vaString" name="MakroName">Aussen</prop>
          </object>
        </item0>
        <item1>
          <object flags="" class="TCreateItemAction" name="">
            <prop type="vaString" name="Caption">Bohrung 5</prop>
            <prop type="vaString" name="Hint">aus der Zwischenablage</prop>
            <prop type="vaList" name="Data.Strings">
              <item type="vaString">; kopiert</item>
              <item type="vaString">[X]</item>
              <item type="vaString">ItemType=19</item>
              <item type="vaString">DiameterVal=5</item>
              <item type="vaString"></item>
              <item type="vaString">[Y]</item>
              <item type="vaString">ItemType=20</item>
            </prop>
          </object>
        </item1>
      </page0>
    </pages>
  </palette>
</root>
