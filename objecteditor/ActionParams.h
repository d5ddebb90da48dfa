#pragma once

#include <QString>
#include <QStringList>

// The value texts of the action-parameter and helper dialogs, read and
// written without a window: "Type,Direction,Speed" for a display effect,
// "X,Y,Width,Height" for MoveAndSize(), "X,Y,Speed" for SlideTo() (a number
// in double quotes is relative), names joined with ";" for an object list.
namespace ActionParams {

struct HowToDisplay {
    QString type;
    QString direction;
    QString speed;
};
// Type is the part before the first comma; Direction and Speed need a second comma.
HowToDisplay ParseHowToDisplay(const QString& value);
// The index of the first entry that begins with `part` (ignoring case); 0 for none or an empty part.
int FindPrefix(const QStringList& entries, const QString& part);

// The parts of a parameter text; parts missing from a shorter text stay "0".
QStringList ParseParts(const QString& value, int count);
bool IsQuoted(const QString& part);
// Checked: quotes added at the start and the end where missing; cleared: every quote there removed.
QString SetRelative(const QString& part, bool relative);
// A relative part stepped: the number as far as it reads, plus `delta`,
// saturating instead of overflowing, at least 0 when `notBelowZero`, quoted again.
QString StepRelative(const QString& part, int delta, bool notBelowZero);
// A plain part stepped inside a range, as an up-down control does.
QString StepPlain(const QString& part, int delta, int minimum, int maximum);

// The names of an object list; empty parts are dropped.
QStringList ParseNames(const QString& value);
// Adds every part of `text` (split at ";") not yet in the list, ignoring case; the number added.
int AddNames(QStringList& names, const QString& text);
QString JoinNames(const QStringList& names);

// "<<name>>" in place of [start, start + length) of the text.
QString InsertReference(const QString& text, int start, int length, const QString& reference, int* cursor = nullptr);

// A password is accepted only when both entries are the same text.
bool PasswordsMatch(const QString& first, const QString& second);
}
