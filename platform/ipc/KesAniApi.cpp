/*
 * Writes and reads the notice as marker bytes and blank-separated text. SetData takes the numbers
 * from both ends and treats what is left between them as the name.
 */
#include "platform/ipc/KesAniApi.h"

#include <QList>

namespace {

// Accepts plain decimal digits with an optional minus. Eleven characters hold the longest value,
// -2147483648, and cannot overflow 64 bits.
bool readInt(const QByteArray& text, bool allowSign, qint64 low, qint64 high, qint64& value)
{
    if (text.isEmpty() || text.size() > 11)
        return false;
    int start = 0;
    if (allowSign && text.at(0) == '-')
        start = 1;
    if (start == text.size())
        return false;
    for (int i = start; i < text.size(); ++i)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

}

QByteArray KesAniApi::Marker() { return QByteArray("\xCC\xBB\xFF\xAA", 4); }

QByteArray KesAniApi::Format(int kind, quint32 window, const QString& name, int width, int height)
{
    return Marker() + QByteArray::number(kind) + ' ' + QByteArray::number(window) + ' ' + name.toUtf8() + ' '
           + QByteArray::number(width) + ' ' + QByteArray::number(height);
}

bool KesAniApi::SetData(const QByteArray& data)
{
    if (!data.startsWith(Marker()))
        return false;
    const QList<QByteArray> parts = data.mid(4).split(' ');
    if (parts.size() < 5)
        return false;
    qint64 kind = 0, window = 0, width = 0, height = 0;
    if (!readInt(parts.at(0), true, INT32_MIN, INT32_MAX, kind)
        || !readInt(parts.at(1), false, 0, UINT32_MAX, window)
        || !readInt(parts.at(parts.size() - 2), true, INT32_MIN, INT32_MAX, width)
        || !readInt(parts.at(parts.size() - 1), true, INT32_MIN, INT32_MAX, height))
        return false;
    // Names carry no blanks, but a name with one still reads back whole.
    const QByteArray name = parts.mid(2, parts.size() - 4).join(' ');
    if (name.isEmpty())
        return false;
    // Fields are set only after every part has passed, so a refused notice changes nothing.
    m_nKind = int(kind);
    m_hWnd = quint32(window);
    m_strName = QString::fromUtf8(name);
    m_nWidth = int(width);
    m_nHeight = int(height);
    return true;
}
