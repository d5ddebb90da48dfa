#pragma once

#include <QIcon>

// The pictures of the editor's toolbar and palette buttons: the desktop
// theme's or our own (ButtonArt); a command without either gets a lettered tile.
namespace CommandIcons {
QIcon icon(int commandId);
// The program's own picture.
QIcon appIcon();
// A generic picture for a control class that brings no toolbox image.
QImage controlPlaceholder(int index);
}
