#pragma once

#include <QString>

class CDocPage;
class CDrawObj;

// A new object with a control of the class (registry text of its class id)
// on the page, recorded as an undoable creation; null after message 102
// when the control cannot be made.
CDrawObj* CreateControlObject(const QString& classId, CDocPage* page);
