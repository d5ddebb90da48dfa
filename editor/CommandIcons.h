#pragma once

#include <QIcon>

// The pictures of the editor's toolbar and palette buttons, drawn when first
// asked for; commands without a picture of their own get a lettered tile.
namespace CommandIcons {
QIcon icon(int commandId);
// The program's own picture.
QIcon appIcon();
// A generic picture for a control class that brings no toolbox image.
QImage controlPlaceholder(int index);
}
