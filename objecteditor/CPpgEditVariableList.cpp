#include "objecteditor/CPpgEditVariableList.h"

#include "objecteditor/CPshEdit.h"

CPpgEditVariableList::CPpgEditVariableList(CPshEdit* sheet) : CPpgEditListCtrl(sheet, QStringLiteral("Variables")) {}

void CPpgEditVariableList::LoadFromObject()
{
    setCurrent(sheet()->currentObject());
    showNoSelection(!sheet()->IsPageEnabled(this));
}
