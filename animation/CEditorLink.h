#pragma once

// The link to the project editor when the animator runs linked to it. The
// animator application fills it in; the document only reports through it.
class CEditorLink
{
public:
    enum Notice : int { NoticeOpened = 1, NoticeSaved = 2, NoticeClosed = 3 };

    virtual ~CEditorLink() = default;
    virtual bool IsLinked() const = 0;
    // Sends the editor a notice; true when it was sent.
    virtual bool NotifyEditor(int kind) = 0;
    // Shows the editor's window and brings it to the front, when it still exists.
    virtual void ShowEditorWindow() = 0;
    // Asks the animator's main window to close once the current command ends.
    virtual void PostCloseMainWindow() = 0;
};
