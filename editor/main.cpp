#include "editor/EditorProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pivra"));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    EditorProgram program(args);
    if (!program.Start())
        return 1;
    const int loop = QApplication::exec();
    const int code = program.Finish();
    return loop ? loop : code;
}
