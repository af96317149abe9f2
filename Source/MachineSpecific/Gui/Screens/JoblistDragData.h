#pragma once
// The drag object of a document dragged onto the job list: the job-list controller holds
// the dragged document; the drag only carries this marker.

#include <QMimeData>

inline QString JoblistDocumentMimeType()
{
    return QStringLiteral("application/x-orvano-joblist-document");
}

// A new marker for one drag (owned by the drag it is handed to).
inline QMimeData *CreateJoblistDragData()
{
    auto *data = new QMimeData;
    data->setData(JoblistDocumentMimeType(), QByteArray("1"));
    return data;
}
