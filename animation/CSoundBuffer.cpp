/*
 * Keeps a sound file's bytes in memory and passes them to the shared sound output.
 */
#include "animation/CSoundBuffer.h"

#include "platform/media/SoundOutput.h"

#include <QFile>

CSoundBuffer::~CSoundBuffer()
{
    if (HasSound())
        SoundOutput::current()->stop();
}

bool CSoundBuffer::LoadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Free();
    const qint64 size = f.size();
    m_data = f.readAll();
    // A short read reports failure, although the previous sound has already been dropped by then.
    return m_data.size() == size;
}

bool CSoundBuffer::Play(bool loop) const
{
    return HasSound() && SoundOutput::current()->play(m_data, loop);
}

void CSoundBuffer::Free()
{
    m_data.clear();
    m_length = 0;
}
