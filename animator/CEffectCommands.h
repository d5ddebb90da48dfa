#pragma once

#include "animation/CEffect.h"
#include "platform/ui/CommandTarget.h"

#include <QList>

class CDocAnimator;
class CommandRouter;
class QMenu;
class QWidget;

// The Insert effect commands of the animation document: a new fade, layer
// change, rotate, hide or zoom effect on the selected object through its
// dialog, a new path through the Path dialog, and the items the Insert
// popups list for the effects the object already has.
class CEffectCommands : public CommandTarget
{
public:
    explicit CEffectCommands(CDocAnimator& document);

    // Lets every popup under `popups` list the selected object's effects of
    // its kind before it opens.
    static void WatchEffectPopups(const QList<QMenu*>& popups, CDocAnimator& document, CommandRouter* router);
    // Replaces the items after an effect popup's fixed ones.
    static void FillEffectPopup(QMenu* popup, CDocAnimator& document, CommandRouter* router);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(CmdUI& ui) override;
    bool HasCommandHandler(int id) const override;

private:
    // The effect an edit-existing item stands for, or null.
    CEffect* listedEffect(int id) const;
    CAnimObject* effectTarget() const;
    bool idleNoPath() const;

    CDocAnimator& m_doc;
};

// Runs the effect dialogs for the model; the animator installs one at start-up.
class CAnimatorEffectEditor : public CEffectEditor
{
public:
    explicit CAnimatorEffectEditor(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    bool RunEffectDialog(CEffect& effect, CEffect& values, bool isNew) override;

private:
    QWidget* m_parent;
};
