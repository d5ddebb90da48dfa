#pragma once

// Makes the main frame build its Object Editor from this library and loads
// the editor's texts; the korvex program installs it before its start-up.
// Uninstall restores the frame without an Object Editor.
namespace ObjectEditor {
void Install();
void Uninstall();
}
