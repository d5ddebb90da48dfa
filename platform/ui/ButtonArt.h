#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;

// The pictures of both programs' toolbar buttons, by command id. A command
// with a standard name in the desktop's icon theme (document-new, edit-undo,
// media-playback-start ...) shows the theme's picture when the theme has
// one; every command on a bar also has a picture of our own, drawn at 32
// pixels and scaled, which stands in when no theme picture is found.
namespace ButtonArt {
// The theme's or our own picture; a null icon for a command we have no picture for.
QIcon icon(int commandId);
// Whether we draw a picture of our own for the command.
bool hasPicture(int commandId);
// The desktop theme's standard name for the command, or empty.
QString themeName(int commandId);
// Our own picture at a size (the theme is not asked).
QImage picture(int commandId, int size = 32);
// The light bulb of tips, at a size.
QImage lightBulb(int size = 32);
}
