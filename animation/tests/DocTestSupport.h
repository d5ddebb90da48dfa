#pragma once

#include "AnimTestSupport.h"

#include "animation/CAnimationFileIO.h"
#include "animation/CAnimationView.h"
#include "animation/CEditorLink.h"
#include "platform/MessagePump.h"

#include <QList>

#include <functional>
#include <ostream>

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
}

// Time that moves only when the test says so.
class FakeClock : public TickClock
{
public:
    FakeClock() { TickClock::install(this); }
    ~FakeClock() override { TickClock::install(nullptr); }
    quint32 tickCount() const override { return now; }
    quint32 now = 0;
};

// Every pump takes `pumpMs` of the fake clock and then runs the test's hook,
// which may stop playback, start it again or close the document.
class FakePump : public MessagePump
{
public:
    explicit FakePump(FakeClock& clock) : m_clock(clock) { MessagePump::install(this); }
    ~FakePump() override { MessagePump::install(nullptr); }
    void processMessages() override
    {
        ++calls;
        m_clock.now += quint32(pumpMs);
        if (onPump)
            onPump();
    }
    void wait(int milliseconds) override { m_clock.now += quint32(milliseconds); }

    int pumpMs = 1;
    int calls = 0;
    std::function<void()> onPump;

private:
    FakeClock& m_clock;
};

// Records every hint with the object or effect it carries.
class RecordingView : public CAnimationView
{
public:
    struct Hint {
        CAnimationView* sender;
        int hint;
        CAnimObject* object;
        CEffect* effect;
    };
    void OnUpdate(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect) override
    {
        hints.append({sender, hint, object, effect});
    }
    QList<int> numbers() const
    {
        QList<int> out;
        for (const Hint& h : hints)
            out << h.hint;
        return out;
    }
    int count(int hint) const
    {
        int n = 0;
        for (const Hint& h : hints)
            n += h.hint == hint;
        return n;
    }
    QList<Hint> hints;
};

class RecordingEditorLink : public CEditorLink
{
public:
    bool IsLinked() const override { return linked; }
    bool NotifyEditor(int kind) override
    {
        events << QStringLiteral("notice %1").arg(kind);
        return true;
    }
    void ShowEditorWindow() override { events << QStringLiteral("show editor"); }
    void PostCloseMainWindow() override { events << QStringLiteral("close"); }

    bool linked = true;
    QStringList events;
};

// Stands in for the animation text: "writes" by remembering the object
// names, "reads" by adding the stage and one text object per name.
class FakeFileIO : public CAnimationFileIO
{
public:
    FakeFileIO() { CAnimationFileIO::install(this); }
    ~FakeFileIO() override { CAnimationFileIO::install(nullptr); }
    bool WriteAnimation(CDocAnimator& document, const QString& path) override;
    bool ReadAnimation(CDocAnimator& document, const QString& path) override;

    bool failWrites = false;
    bool failReads = false;
    QStringList written; // path, then the names in base order
    QStringList toRead;
};
