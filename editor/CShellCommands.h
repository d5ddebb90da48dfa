#pragma once

#include <QString>

#include <functional>

class CEditorApp;
struct ProcessSpec;

// The commands that act on the whole open project: Project/Run and File/Save As.
class CShellCommands
{
public:
    // Where programs are found: by a registered name, and the one the desktop
    // uses for a file extension. Replaced by tests; empty members use the defaults
    // (the search path, and the desktop's opener).
    struct ProgramLookup {
        std::function<QString(const QString& name)> registeredProgram;
        std::function<QString(const QString& extension)> programForExtension;
    };
    static void SetProgramLookup(ProgramLookup lookup);

    // What Run gives the program: the page, its options and the working folder.
    struct RunInputs {
        QString projectPath;
        bool useAppletViewer = true;
        QString appletViewer;
        QString browser;
        int framesPerSecond = 15;
        bool progressiveRendering = false;
        QString runPage;
        int runWidth = 0;
        int runHeight = 0;
    };
    // The start of the viewer or browser for `in`; false with `missingExtension`
    // set when no program is known for the page.
    static bool BuildRunSpec(const RunInputs& in, ProcessSpec& spec, QString* missingExtension = nullptr);

    // Project/Run: saves as the options say, waits for compile helpers, starts
    // the viewer or the browser on the generated page.
    static void RunProject(CEditorApp& app);
    // File/Save As for the project and its pages; false when cancelled or the
    // save failed. The command opens the project again from its new file, with
    // the same pages open and the same one active; a Save As that a save of
    // every document asked for keeps the project open as it is.
    enum AfterSave { OpenAgain, KeepOpen };
    static bool SaveProjectAs(CEditorApp& app, AfterSave after = OpenAgain);
    // Whether the exchange-text export of Save As is available.
    static bool CanExportVux();
};
