#pragma once
// Small DXF fixtures for the DXF tests: drawings written group by group in the test,
// read through a buffer.

#include "Geometry/EkDxfUtils.h"

#include <QBuffer>
#include <initializer_list>
#include <utility>

using TDxfGroups = std::vector<std::pair<int, QString>>;

// The groups as DXF text, one line per code and value, lines ended with Eol.
inline QByteArray DxfText(const TDxfGroups &Groups, const char *Eol = "\n")
{
    QByteArray s;
    for (const auto &[code, value] : Groups) {
        s += QByteArray::number(code) + Eol;
        s += value.toUtf8() + Eol;
    }
    return s;
}

// An ENTITIES section holding Entities, preceded by a BLOCKS section holding Blocks and
// followed by EOF.
inline TDxfGroups DxfDrawing(const TDxfGroups &Entities, const TDxfGroups &Blocks = {})
{
    TDxfGroups g;
    if (!Blocks.empty()) {
        g.insert(g.end(), { { 0, "SECTION" }, { 2, "BLOCKS" } });
        g.insert(g.end(), Blocks.begin(), Blocks.end());
        g.push_back({ 0, "ENDSEC" });
    }
    g.insert(g.end(), { { 0, "SECTION" }, { 2, "ENTITIES" } });
    g.insert(g.end(), Entities.begin(), Entities.end());
    g.insert(g.end(), { { 0, "ENDSEC" }, { 0, "EOF" } });
    return g;
}

inline void ReadDxf(TDxfFile &File, const QByteArray &Text, const QString &Name = "fixture.dxf")
{
    QBuffer buffer;
    buffer.setData(Text);
    buffer.open(QIODevice::ReadOnly);
    File.LoadFromDevice(buffer, Name);
}

inline QByteArray WriteDxf(const TDxfFile &File)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    File.SaveToDevice(buffer);
    return buffer.data();
}

template <class T> T *EntityAs(const TDxfFile &File, int Index)
{
    return dynamic_cast<T *>(File.Entities().Item(Index));
}
