#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QString>

// Colours as decimal "red, green, blue" text. Edit boxes and options write
// "%d, %d, %d"; records write the compact "%d,%d,%d". Both read back the same.

// Empty text is black; text without a comma is a whole colour number; with
// commas each component is clamped to 0..255. Green and blue are only read
// when there are two commas, so "r,g" is red alone.
COLORREF ColorFromText(const QString& text);
// "r, g, b"
QString ColorToText(COLORREF colour);
// "r,g,b"
QString ColorToRecordText(COLORREF colour);
