#pragma once

#include <QString>

// Sound conversion into Sun audio, the format the applets play.
namespace KesAudio {
// Converts the wave file at `path` into a Sun audio file named after its base
// name with the extension "au" in `outFolder`, and sets `path` to it. 8-bit
// and 16-bit PCM and 8-bit mu-law waves convert; anything else fails with
// `error` set and `path` unchanged. An existing file of that name is replaced,
// so callers give a folder of their own.
bool Convert(QString& path, const QString& outFolder, QString* error = nullptr);
}
