#pragma once

#include <QStringList>

#include <memory>

class CEditorApp;

// The editor as its program starts it: the on-screen message service and
// publishing's question windows, the application with every hook it
// installs, the splash's event filter, start-up and shut-down. main() runs
// this and nothing else, so tests that start the editor through it see what
// a user sees.
class EditorProgram
{
public:
    explicit EditorProgram(const QStringList& arguments);
    ~EditorProgram();

    // InitInstance; on failure ExitInstance has run too.
    bool Start();
    // ExitInstance's result.
    int Finish();
    CEditorApp& app() { return *m_app; }

private:
    struct Services;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<CEditorApp> m_app;
    bool m_finished = false;
};
