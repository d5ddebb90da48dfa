#pragma once

#include <QString>

class CDocPage;
class CDocProject;
class CDrawObj;

// The checks a new name passes in the Properties page, in their order. Each
// gives the id of the message that refuses the name, 0 when it passes.
namespace NameRules {
// A page object of an open page: empty, syntax, a variable's name, then the page's own object-name rule.
int CheckObjectName(const CDocPage* page, const QString& name, const CDrawObj* named);
// A page renamed from the project's page list: empty, syntax, a page's, a
// variable's, then an object's or a family's name on any page.
int CheckPageName(CDocProject* project, const QString& name);
}
