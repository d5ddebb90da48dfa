#pragma once

#include "animation/CAnimationView.h"

#include <QWidget>

class CDocAnimator;

// Stands where the stage and the timeline views go until they exist: it is a
// view of the document, so it receives every update hint, and it draws the
// stage's outline and the current frame.
class CViewPlaceholder : public QWidget, public CAnimationView
{
public:
    enum Role { Stage, Timeline };

    CViewPlaceholder(CDocAnimator& document, Role role, QWidget* parent = nullptr);
    ~CViewPlaceholder() override;
    void Detach();

    void OnUpdate(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect) override;
    int lastHint() const { return m_lastHint; }
    int hintCount() const { return m_hints; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CDocAnimator* m_pDocument;
    Role m_role;
    int m_lastHint = -1;
    int m_hints = 0;
};
