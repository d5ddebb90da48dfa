// Animation texts and clipboard blocks from anywhere must read or fail
// cleanly, and a text that reads must write a text that reads again with the
// same header. Records may still be normalised on the second reading (an
// effect clipped to the frame count, a path filled out), so the bodies are
// not compared here; the file tests pin the exact round trips.
#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationText.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_animation_text";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication instance(argc, argv);
    return instance;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    CDocAnimator doc;
    doc.NewAnimation(QStringLiteral("/fuzz"), QStringLiteral("Fuzz"), 100, 100);
    CAnimationText reader(doc);
    if (reader.ReadBytes(bytes)) {
        CAnimationText first(doc);
        first.SetJavaOutput(false);
        first.BuildText();
        CDocAnimator again;
        again.NewAnimation(QStringLiteral("/fuzz"), QStringLiteral("Fuzz"), 100, 100);
        CAnimationText second(again);
        second.SetJavaOutput(false);
        if (!second.ParseText(first.GetText()))
            abort();
        second.BuildText();
        const QString headerA = first.GetText().section(QLatin1Char('\n'), 0, 0);
        const QString headerB = second.GetText().section(QLatin1Char('\n'), 0, 0);
        if (headerA.section(QLatin1Char(' '), 0, 1) != headerB.section(QLatin1Char(' '), 0, 1))
            abort();
    }

    // The same bytes as clipboard blocks, pasted onto a selected object.
    CDocAnimator target;
    target.NewAnimation(QStringLiteral("/fuzz"), QStringLiteral("Paste"), 100, 100);
    CAnimObject* o = target.NewObject(CAnimObject::ClassText, CRect(0, 0, 10, 10));
    target.AddObject(o);
    target.PasteObjects(bytes, true);
    target.DeselectAllObjects();
    target.SelectObject(o);
    target.PasteEffects(bytes);
    return 0;
}
