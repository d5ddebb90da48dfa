#pragma once

#include <QString>

// Each program's string table, compiled in as resource text. Lines of the
// resource read "<id><TAB><text>"; "\n", "\t" and "\\" in the text are escapes;
// lines starting with "#" are comments.
namespace StringTable {

// Adds the entries of a resource (or file); later entries replace earlier ones.
bool load(const QString& resourcePath);
void add(int id, const QString& text);
bool contains(int id);
// The text of entry `id`; empty when there is none.
QString text(int id);
// Replaces "%1" and "%2" as the message texts use them. Inserted texts are not scanned again.
QString format(const QString& pattern, const QString& a1 = QString(), const QString& a2 = QString());
QString format(int id, const QString& a1 = QString(), const QString& a2 = QString());

}
