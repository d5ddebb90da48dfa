#pragma once

#include <QString>

// Bounded readers for the numeric and word fields of the publishing text
// formats. They read the way the formats were written ("%d" fields separated
// by white space, words without white space) and never read past the text.
namespace TextScan {

// Reads up to `count` integers in a row, each after optional white space;
// returns how many were read before the first field that is not a number.
// A number outside the int range ends the scan there.
int Ints(const QString& text, int* out, int count);

// Reads the next word (non-white-space characters) from `pos` on; false when
// there is none or it is longer than `maxLength`. `pos` moves past the word.
bool Word(const QString& text, int& pos, int maxLength, QString& word);

// Reads one integer from `pos` on, after optional white space.
bool Int(const QString& text, int& pos, int& value);

}
