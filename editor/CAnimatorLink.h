#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/ipc/KesAniApi.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class LinkedAnimationObject;
class LinkedAnimationObjects;

// The editor's side of the link to the animators it started: the list of
// running linked animators, kept from their notices, and what a notice does
// (after a save the animation object gets its file name and its size, and
// the compile helper rebuilds the animation's classes in the background).
class CAnimatorLink
{
public:
    struct Hooks {
        // The open project's animation objects; null: there is no project.
        std::function<LinkedAnimationObjects*()> objects;
        // Shows the Object Editor on its Properties page with the focus.
        std::function<void()> showObjectEditor;
        // Starts the compile helper on an animation file.
        std::function<void(const QString& file)> startCompileHelper;
        // The editor's own endpoint number for the animator's command line.
        std::function<quint32()> editorWindow;
    };

    explicit CAnimatorLink(Hooks hooks);
    ~CAnimatorLink();

    // Acts on a notice from an animator; true always, as a message handler answers.
    bool OnCopyData(const QByteArray& data);

    // Brings the animator already editing the object to the front, or starts
    // one for it. True when one was started.
    bool EditAnimation(LinkedAnimationObject& object);

    const std::vector<std::unique_ptr<KesAniApi>>& records() const { return m_records; }
    const KesAniApi* FindRecord(const QString& name) const;

    // The animator's program and command line for an animation object.
    static ProcessSpec AnimatorCommand(const QString& name, const QString& folder, int width, int height,
                                       quint32 editorWindow, const QString& fileName);
    // Where the animator program is: beside the editor's program (or in the build
    // tree's animator folder), else found on the path.
    static QString AnimatorProgram();

private:
    Hooks m_hooks;
    std::vector<std::unique_ptr<KesAniApi>> m_records;
};
