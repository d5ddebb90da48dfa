#pragma once

// String-table ids of the events, actions, expressions and variables.
#include <QString>

namespace EventStrings {

enum Id : int {
    IDS_NAME_EMPTY = 601,
    IDS_NAME_TOO_LONG = 602,
    IDS_BAD_VARIABLE_NAME = 629,
    IDS_DO_ALWAYS = 1029,
    IDS_EXPR_ERROR = 40000,
    IDS_EXPR_INCOMPLETE = 40002,
    IDS_EXPR_RIGHT_PAREN = 40004,
    IDS_EXPR_OPERATOR = 40005,
    IDS_EXPR_VALUE = 40006,
    IDS_EXPR_STRING = 40007,
    IDS_FN_LENGTH = 40008,
    IDS_FN_RANDOM = 40009,
    IDS_FN_ROUND = 40010,
    IDS_FN_UPPER = 40011,
    IDS_FN_LOWER = 40012,
    IDS_FN_EXTRACT = 40013,
    IDS_FN_CONTAINS = 40014,
    IDS_CONST_FALSE = 40015,
    IDS_CONST_TRUE = 40016,
};

// Adds the texts to the program's strings once; entries already present are kept.
void load();

// The text of the condition every new event starts with.
QString DoAlways();

}
