#pragma once

// What the animator program installs before its application object starts:
// the animation file layer, the Java build, frame export, the media file
// chooser and the program's dialogs. main() calls it, and so do the tests
// that start the animator as a user does.
namespace AnimatorProgram {
void Install();
void Uninstall();
}
