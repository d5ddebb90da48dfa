#pragma once

#include <QStringView>

namespace TextNumbers {

// Reads a decimal integer at `pos` after blanks, with an optional sign, as the
// C library's atoi does but without overflow: the value saturates far beyond
// the 32-bit range, so callers clamp it. False (pos unchanged) without digits.
bool ParseLeadingInteger(QStringView text, int& pos, qint64& value);

// The number at the start of the text, 0 without digits.
qint64 LeadingInteger(QStringView text);

}
