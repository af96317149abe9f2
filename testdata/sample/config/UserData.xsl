<?xml version="1.0" encoding="UTF-8"?>
<!-- The page "Zusatzdaten" of a tool in the machine configuration: its operating values
     ("Betriebsdaten") as the control keeps them, one row a value, each with a link that
     resets it to 0. Adapt texts and look here; variants per access level and language
     (UserData_3.xsl, UserData_ENU.xsl, ...) are taken before this file when present. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/userdata">
    <html>
      <head>
        <title>Betriebsdaten</title>
      </head>
      <body style="font-family: sans-serif; font-size: 9pt;">
        <xsl:apply-templates select="tool"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="tool">
    <xsl:choose>
      <xsl:when test="field">
        <table cellspacing="0" cellpadding="3" border="1" style="border-collapse: collapse;">
          <tr style="background-color: #dde4ee;">
            <th align="left">Nr.</th>
            <th align="right">Wert</th>
            <th align="left"></th>
          </tr>
          <xsl:for-each select="field">
            <tr>
              <td><xsl:value-of select="@index"/></td>
              <td align="right"><xsl:value-of select="."/></td>
              <td><a href="orvano://reset/{@index}">Zurücksetzen</a></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise>
        <p>Für dieses Werkzeug sind keine Betriebsdaten gespeichert.</p>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
