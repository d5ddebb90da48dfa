/*
 * Keeps one program-wide pointer to the installed reader and writer.
 */
#include "animation/CAnimationFileIO.h"

namespace {
CAnimationFileIO* s_current = nullptr;
}

CAnimationFileIO* CAnimationFileIO::current()
{
    return s_current;
}

void CAnimationFileIO::install(CAnimationFileIO* io)
{
    s_current = io;
}
