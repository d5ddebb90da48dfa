#pragma once

#include <QByteArray>
#include <QString>

// The notice a linked animator sends the editor: four marker bytes
// (CC BB FF AA) and then "kind window name width height" as decimal text,
// with no terminating zero. The animator builds it with Format; the editor
// reads it with SetData.
class KesAniApi
{
public:
    enum Kind : int { Opened = 1, Saved = 2, Closed = 3, Resized = 4 };

    static QByteArray Marker();
    static QByteArray Format(int kind, quint32 window, const QString& name, int width, int height);

    // Fills the fields from a received notice, reading no further than its
    // size; false, with the fields unchanged, when it is not a notice.
    bool SetData(const QByteArray& data);

    QString m_strName;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nKind = 0;
    quint32 m_hWnd = 0; // the animator's endpoint number
};
