#pragma once

#include <QByteArray>
#include <QString>

// A whole wave file held in memory and played through the sound output.
class CSoundBuffer
{
public:
    CSoundBuffer() = default;
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;
    // Stops every sound of the program when this buffer holds one.
    virtual ~CSoundBuffer();

    // Replaces the sound with the file's bytes; the old sound stays when the
    // file cannot be opened.
    bool LoadFile(const QString& path);
    // Plays asynchronously; false when there is no sound or it does not play.
    bool Play(bool loop) const;
    void Free();

    bool HasSound() const { return !m_data.isEmpty(); }
    const QByteArray& GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    void SetLength(int tenths) { m_length = tenths; }

private:
    QByteArray m_data;
    int m_length = 0;
};
