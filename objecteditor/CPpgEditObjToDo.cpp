#include "objecteditor/CPpgEditObjToDo.h"

#include "objecteditor/CPshEdit.h"

CPpgEditObjToDo::CPpgEditObjToDo(CPshEdit* sheet) : CPpgEditListCtrl(sheet, QStringLiteral("To Do List")) {}

void CPpgEditObjToDo::LoadFromObject()
{
    setCurrent(sheet()->currentObject());
    showNoSelection(!sheet()->IsPageEnabled(this));
}
