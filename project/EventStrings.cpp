/*
 * Puts texts such as name errors, expression errors and function names into the shared string
 * table, once per run. Code that reads one of these ids needs load to have run, as DoAlways sees
 * to itself.
 */
#include "project/EventStrings.h"

#include "platform/StringTable.h"

void EventStrings::load()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Later calls return at once, so load can be called before each lookup at little cost.
    loaded = true;
    const struct {
        int id;
        const char* text;
    } entries[] = {
        {IDS_NAME_EMPTY, "A name must not be empty."},
        {IDS_NAME_TOO_LONG, "A name can not be longer than 128 characters."},
        {IDS_BAD_VARIABLE_NAME, "A variable name can only include the characters 'A'-'Z', 'a'-'z', '0'-'9', and '_', and "
                                "the first character must be in the range of 'A'-'Z' or 'a'-'z'."},
        {IDS_DO_ALWAYS, "Do Always"},
        {IDS_EXPR_ERROR, "Error parsing expression:\n"},
        {IDS_EXPR_INCOMPLETE, "Expression is not complete:\n"},
        {IDS_EXPR_RIGHT_PAREN, "Missing right parenthesis:\n"},
        {IDS_EXPR_OPERATOR, "Unrecognized operator:\n"},
        {IDS_EXPR_VALUE, "Unrecognized value:\n"},
        {IDS_EXPR_STRING, "Unterminated string:\n"},
        {IDS_FN_LENGTH, "length"},
        {IDS_FN_RANDOM, "random"},
        {IDS_FN_ROUND, "round"},
        {IDS_FN_UPPER, "upper"},
        {IDS_FN_LOWER, "lower"},
        {IDS_FN_EXTRACT, "extract"},
        {IDS_FN_CONTAINS, "contains"},
        {IDS_CONST_FALSE, "false"},
        {IDS_CONST_TRUE, "true"},
    };
    // A text already in the table under the same id is kept, so one registered earlier takes
    // precedence over the one here.
    for (const auto& e : entries)
        if (!StringTable::contains(e.id))
            StringTable::add(e.id, QString::fromUtf8(e.text));
}

QString EventStrings::DoAlways()
{
    load();
    return StringTable::text(IDS_DO_ALWAYS);
}
