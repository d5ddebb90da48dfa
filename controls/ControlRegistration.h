#pragma once

class QString;

// Registers every built-in control class: its factory for in-process
// creation (under its own class id and its aliases), its record in the
// registry store and its palette image as a resource of the program's own
// file. Run once at start-up by the editor and by tests; running it again
// changes nothing. Returns false when the registry store cannot be written.
bool registerBuiltinControls();

// The user's default controls (the classes a new project's palette starts
// with): when the user has none yet, every built-in kind in table order.
// Returns false when the registry store cannot be written.
bool installDefaultControls();

// The type-library description every built-in class shares as its prefix.
QString builtinTypeLibraryDescription(const QString& typeName);
