#pragma once

#include <QString>

// Our own applet viewer, which both programs show pages in when no other
// viewer is configured: installed beside the programs, or in the build tree
// under tools/. Empty when it is not there.
namespace AppletViewerProgram {
QString Path();
// Where the installation puts it, for telling the user where it was looked for.
QString InstalledPath();
}
