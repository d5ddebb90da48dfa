#pragma once

#include "objecteditor/CPpgEdit.h"

// The To Do List page of the Object Editor: the actions of the current object's events, conditions and branches.
// It takes its place in the sheet with its tab rule; its rows and cell
// editing are still to be built on the list page base.
class CPpgEditObjToDo : public CPpgEditListCtrl
{
public:
    explicit CPpgEditObjToDo(CPshEdit* sheet);
    void LoadFromObject() override;
    int ListPrepareHelper(KesListCtrl&, int, int, const QString&) override { return -1; }
    int ListCommitHelper(KesListCtrl&, int, int) override { return 0; }
    void ListHelperButton(KesListCtrl&, int, int) override {}
};
