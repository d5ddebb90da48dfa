#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The Vux exchange text: a line-oriented, tagged form of a project that
// outside tools write and read. This part knows only the text: the tags,
// the field lines, the line writer and the reader that turns a whole text
// into steps before anything is applied to a project.
namespace Vux {

// Section numbers; a line is searched for the tags in this order and the
// first found wins.
enum Tag : int {
    NoTag = 0,
    AppletParameters = 1,
    AudioContent = 2,
    DataContent = 3, // the unnamed section "<>"
    GraphicContent = 4,
    TextContent = 5,
    Variables = 6,
    Page = 7,
    Object = 8,
    Event = 9,
    Condition = 10,
    DoIfTrue = 11,
    DoIfFalse = 12,
    Topic = 13,
    DeleteContent = 14,
    LastTag = DeleteContent
};

QString TagName(int tag);
// "<NAME>" or "</NAME>".
QString TagText(int tag, bool endTag);
// The lowest-numbered start (or end) tag found anywhere in the line before
// its first "=" (a field's value is never a tag); NoTag when none.
int FindTag(const QString& line, bool endTag);
// True when a line of this text would be read as a tag line.
bool HoldsTag(const QString& text);
// The name before the first "=" and the value after it, both trimmed. A line
// without "=" has an empty name and the whole (trimmed) line as value.
void SplitField(const QString& line, QString& name, QString& value);

// The condition text of the always-true condition.
QString DoAlwaysText();

// Writes lines indented by four blanks per level, each ending in CR LF.
class LineWriter
{
public:
    void line(int level, const QString& text);
    void tag(int level, int tag, bool endTag) { line(level, TagText(tag, endTag)); }
    void field(int level, const QString& name, const QString& value) { line(level, name + QStringLiteral(" = ") + value); }
    // A "Text" field whose value may hold line breaks or end in "\": every
    // line but the last ends in "\", the last carries one character more,
    // which the reader drops.
    void continuedField(int level, const QString& name, const QString& value);
    // True when a value needs the continued form.
    static bool NeedsContinuation(const QString& value);
    QByteArray bytes() const { return m_out; }

private:
    QByteArray m_out;
};

// One problem the reader found, with its 1-based line number.
struct Problem {
    int line = 0;
    QString text;
};

// One thing the import does, in the order of the text.
struct Step {
    enum Kind {
        AppletSize,      // n1 x n2
        Progressive,     // n1 0/1
        FramesPerSecond, // n1
        LoadingText,     // a
        CopyContent,     // n1 the section's tag, a the path
        DeleteFile,      // a
        AddVariable,     // a name, b value
        BeginPage,
        PageProperty,    // a name, b value
        BeginObject,     // a type name, b class id
        ObjectProperty,  // a name, b value
        EndObject,       // n1 x, n2 y, n3 width, n4 height
        BeginEvent,
        EventName,       // a
        EventAction,     // a stored line, b extra text, n1 method flag
        ConditionText,   // a
        BranchAction,    // a stored line, b extra text, n1 method flag, n2 1 Then / 0 Else
        EndEvent,
        AddTopic,        // a label, b text
    };
    Kind kind;
    int line = 0;
    QString a;
    QString b;
    int n1 = 0;
    int n2 = 0;
    int n3 = 0;
    int n4 = 0;
};

// The result of reading a whole text. `fatal` means the text must change
// nothing (binary, too large, nested too deep); otherwise the steps are what
// can be applied and the problems are the lines that were passed over and
// the sections the text left open (their lines read so far are kept).
struct Script {
    QList<Step> steps;
    QList<Problem> problems;
    bool fatal = false;
    // Every problem as one text, one "Line n: ..." per problem.
    QString ProblemReport() const;
};

constexpr qsizetype kMaxTextBytes = 16 * 1024 * 1024;
constexpr int kMaxAppletExtent = 32767;
constexpr int kMaxNesting = 32;

// Reads the whole text into steps and problems; never touches a project.
Script Read(const QByteArray& bytes);

} // namespace Vux
