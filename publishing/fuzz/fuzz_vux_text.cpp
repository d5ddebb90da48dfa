// Vux texts from anywhere must be read into steps or refused cleanly, and the
// reading must keep its promises: a refused text gives no steps, every
// problem has a line inside the text, and a continued text value read back
// through the writer's form reads the same again.
#include "publishing/VuxText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const Vux::Script script = Vux::Read(bytes);
    if (script.fatal && !script.steps.isEmpty())
        std::abort();
    const qsizetype lines = bytes.count('\n') + 1;
    for (const Vux::Problem& p : script.problems)
        if (p.line < 0 || p.line > lines)
            std::abort();
    for (const Vux::Step& s : script.steps) {
        if (s.kind != Vux::Step::ObjectProperty || Vux::HoldsTag(s.b))
            continue;
        Vux::LineWriter w;
        w.line(0, QStringLiteral("<OBJECT>"));
        w.field(1, QStringLiteral("Object"), QStringLiteral("Text"));
        w.field(1, QStringLiteral("Guid"), QStringLiteral("{5A6B0010-6D72-11D0-B1A4-00A0C9E6F100}"));
        w.continuedField(1, QStringLiteral("Text"), s.b);
        w.line(0, QStringLiteral("</OBJECT>"));
        const Vux::Script again = Vux::Read(w.bytes());
        // Trimmed on reading: only values without outer blanks come back exactly.
        if (s.b == s.b.trimmed() && !s.b.endsWith(QLatin1Char('\n')) && !s.b.contains(QLatin1Char('\r'))
            && (again.steps.size() != 3 || again.steps[1].b != s.b))
            std::abort();
    }
    return 0;
}
