// Each program loads several string tables into one; an id two of them
// define with different texts would show one program's message in place of
// the other's, depending on which table came last.
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace {

// Maps each id to the text behind the first tab of its line. Lines without a tab, with nothing
// before it or with something other than a number there are passed over. If one file repeats an
// id, the later text stays.
QMap<int, QString> readTable(const QString& relative)
{
    QMap<int, QString> texts;
    QFile f(TestEnv::sourceDir() + "/" + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const int tab = int(line.indexOf('\t'));
        bool number = false;
        const int id = tab > 0 ? line.left(tab).toInt(&number) : 0;
        if (number)
            texts.insert(id, line.mid(tab + 1));
    }
    return texts;
}

}

// Programs are checked separately, so the same id may carry different texts in two programs that
// do not load each other's tables.
TEST(StringTables, NoTwoTablesOfAProgramGiveOneIdTwoTexts)
{
    const QMap<QString, QStringList> programs = {
        {"korvex", {"editor/resources/strings.txt", "objecteditor/resources/strings.txt", "project/resources/strings.txt",
                    "publishing/resources/strings.txt"}},
        {"animator", {"animator/resources/strings.txt", "animator/resources/newanimation.txt",
                      "animoutput/resources/strings.txt", "publishing/resources/strings.txt"}},
    };
    for (auto program = programs.begin(); program != programs.end(); ++program) {
        QMap<int, QPair<QString, QString>> seen; // id: table, text
        for (const QString& table : program.value()) {
            const QMap<int, QString> texts = readTable(table);
            // A table that yields no texts could never conflict, so it would pass the comparison
            // without having been checked.
            EXPECT_FALSE(texts.isEmpty()) << table.toStdString();
            for (auto t = texts.begin(); t != texts.end(); ++t) {
                const auto before = seen.constFind(t.key());
                if (before != seen.constEnd())
                    EXPECT_EQ(before->second, t.value())
                        << program.key().toStdString() << ": " << t.key() << " in " << before->first.toStdString()
                        << " and " << table.toStdString();
                // Equal texts under one id are allowed. The newest table replaces the earlier one
                // here, so a conflict is reported against the table that last defined the id.
                seen.insert(t.key(), {table, t.value()});
            }
        }
    }
}
