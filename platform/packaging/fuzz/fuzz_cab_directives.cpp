// Directive files from anywhere must read or fail cleanly, and whatever
// reads must keep every packed file below its roots and every stored name
// inside the cabinet.
#include "platform/packaging/CabDirectives.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QMap<QString, QString> defines{{QStringLiteral("PROJECT_DIR"), QStringLiteral("/fuzz/project")},
                                         {QStringLiteral("ANIMATOR_DIR"), QStringLiteral("/fuzz/project")},
                                         {QStringLiteral("KES_DIR"), QStringLiteral("/fuzz/classes/Pivra")},
                                         {QStringLiteral("PROJECT"), QStringLiteral("Tour")}};
    const QStringList roots{QStringLiteral("/fuzz/project"), QStringLiteral("/fuzz/classes/Pivra")};
    CabDirectives out;
    QString error;
    if (!CabDirectiveReader::Read(text, defines, roots, out, &error)) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    for (const CabFileEntry& f : out.files) {
        if (!f.source.startsWith(QLatin1String("/fuzz/project/")) && !f.source.startsWith(QLatin1String("/fuzz/classes/Pivra/")))
            std::abort();
        if (f.storedName.isEmpty() || f.storedName.startsWith(QLatin1Char('\\')) || f.storedName.contains(QLatin1Char(':')))
            std::abort();
        for (const QString& part : f.storedName.split(QLatin1Char('\\')))
            if (part == QLatin1String(".."))
                std::abort();
    }
    return 0;
}
