#pragma once
// The sample machine's post-processor over a private folder with the sample settings: one
// edge, one router ("FR_04", head 2, tool 104, edge 1) of the given diameter and one
// 300 x 200 x 19 board at stop 1, as a contour's program is generated for.

#include "Postprocessors/PpValmor.h"

#include <QFile>
#include <QTemporaryDir>

struct TSampleRouterPost {
    explicit TSampleRouterPost(double Diameter, const QString &Description = QString())
    {
        Copied = Dir.isValid()
            && QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.INI"),
                Dir.filePath(QStringLiteral("Sample.INI")));
        Pp.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("Sample"), QStringLiteral("."),
            TNcFolders { Dir.path(), QString(), Dir.path() });
        Pp.Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        Pp.Config().SetEdge(1, edge);
        TToolRec tool;
        tool.Identifier = QStringLiteral("FR_04");
        tool.Description = Description;
        tool.ToolClass = 1;
        tool.HeadNr = 2;
        tool.WerkzeugNr = 104;
        tool.SchneidenNr = 1;
        tool.MagazinNr = 1;
        tool.XAxis = tool.YAxis = tool.ZAxis = 1;
        tool.Durchmesser = Diameter;
        tool.Drehzahl = 18000;
        tool.Vorschub = 6;
        tool.Transmission = 1;
        Pp.Config().SetToolCount(1);
        Pp.Config().SetTool(1, tool);
        Board.Anschlag = 1;
        Board.Dim = { 300, 200, 19 };
        Pp.SetWorkPieceCount(1);
        Pp.SetWorkPiece(0, &Board);
    }

    QTemporaryDir Dir;
    bool Copied = false; // the sample settings are in the folder
    TPpValmor Pp;
    TWorkPieceData Board;
};
