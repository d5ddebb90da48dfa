/*
 * Gives each property id of a page object its name and then a first value, so that a new set holds
 * zeros, empty strings and empty lists before a caller fills it in.
 */
#include "project/CObjectPropSet.h"

#include "project/SectionIds.h"

const QString CObjectPropSet::kStreamName = QStringLiteral("Common");

CObjectPropSet::CObjectPropSet() : CPropSet(SectionIds::kObject)
{
    SetPropertyName(PID_TODO_LIST, QStringLiteral("ToDo List"));
    SetPropertyName(PID_ENABLED, QStringLiteral("Enabled"));
    SetPropertyName(PID_HOW_TO_SHOW, QStringLiteral("HowToShow"));
    SetPropertyName(PID_HOW_TO_HIDE, QStringLiteral("HowToHide"));
    SetPropertyName(PID_HEIGHT, QStringLiteral("Height"));
    SetPropertyName(PID_WIDTH, QStringLiteral("Width"));
    SetPropertyName(PID_X, QStringLiteral("X"));
    SetPropertyName(PID_Y, QStringLiteral("Y"));
    SetPropertyName(PID_VISIBLE, QStringLiteral("Visible"));
    SetPropertyName(PID_GUID, QStringLiteral("Guid"));
    SetPropertyName(PID_FAMILY_NAME, QStringLiteral("FamilyName"));
    SetPropertyName(PID_NOTES_ARRAY, QStringLiteral("Notes Array"));
    // These setters write to the same twelve ids that are named above; a property added to the
    // class needs a line in both groups.
    SetEmptyToDoList();
    // Starts at 0, unlike the Enabled property of a page, which starts at 1.
    SetEnabled(0);
    SetHowToShow(QStringLiteral(""));
    SetHowToHide(QStringLiteral(""));
    SetHeight(0);
    SetWidth(0);
    SetX(0);
    SetY(0);
    SetVisible(0);
    SetGuid(QStringLiteral(""));
    SetFamilyName(QStringLiteral(""));
    SetEmptyNotesArray();
}
