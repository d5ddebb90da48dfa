/*
 * Fills a new folder section with its starting values: the size of the screen, position 0,0, a
 * client size of 0 and folder type 0, the folder of ordinary pages. Names are registered before
 * the values are set.
 */
#include "project/CWindowPropSet.h"

#include "project/SectionIds.h"

CWindowPropSet::CWindowPropSet() : CItemPropSet(SectionIds::kWindow)
{
    m_hasChildren = true;
    // Inside a constructor a virtual call reaches this class's own version, not the override of a
    // class derived from it.
    SetNames();
    const QSize screen = screenSize();
    SetWindowHeight(quint32(screen.height()));
    SetWindowIconFilename(QStringLiteral(""));
    SetWindowStyle(0);
    SetWindowTitle(QStringLiteral(""));
    SetWindowWidth(quint32(screen.width()));
    SetWindowXCoord(0);
    SetWindowYCoord(0);
    SetFolderType(0);
    SetClientWidth(0);
    SetClientHeight(0);
}

CWindowPropSet::~CWindowPropSet() = default;

void CWindowPropSet::SetNames()
{
    // The names below cover only the ids this class declares.
    SetItemNames();
    SetPropertyName(PID_WINDOW_HEIGHT, QStringLiteral("Window Height"));
    SetPropertyName(PID_WINDOW_ICON_FILENAME, QStringLiteral("Window icon filename"));
    SetPropertyName(PID_WINDOW_STYLE, QStringLiteral("Window style"));
    SetPropertyName(PID_WINDOW_TITLE, QStringLiteral("Window title"));
    SetPropertyName(PID_WINDOW_WIDTH, QStringLiteral("Window Width"));
    SetPropertyName(PID_WINDOW_X, QStringLiteral("Window X coord"));
    SetPropertyName(PID_WINDOW_Y, QStringLiteral("Window Y coord"));
    SetPropertyName(PID_FOLDER_TYPE, QStringLiteral("Folder type"));
    SetPropertyName(PID_CLIENT_WIDTH, QStringLiteral("Client Width"));
    SetPropertyName(PID_CLIENT_HEIGHT, QStringLiteral("Client Height"));
}
