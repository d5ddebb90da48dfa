/*
 * Converts between the tagged exchange text and a flat list of steps. Reading checks size and
 * bytes, decodes, splits into lines and walks them with one shared cursor; section readers call
 * each other recursively, each taking lines up to its end tag and adding steps in text order.
 * Problems are gathered beside the steps, and a fatal one empties the step list. The line writer's
 * continued form matches what the object reader undoes, so the two must be changed together.
 */
#include "publishing/VuxText.h"

#include <QStringDecoder>
#include <QUuid>

namespace Vux {

namespace {
// Indexed by Tag, so the order must follow the enum and there must be LastTag + 1 entries. Entries
// 0 and 3 are both empty: 0 is NoTag, 3 is the unnamed section.
const char* const kNames[] = {"",          "APPLET PARAMETERS", "AUDIO CONTENT", "",           "GRAPHIC CONTENT",
                              "TEXT CONTENT", "VARIABLES",      "PAGE",          "OBJECT",     "EVENT",
                              "CONDITION", "DO IF TRUE",        "DO IF FALSE",   "TOPIC",      "DELETE CONTENT"};

// Both lists are built once, on first use, because the tag search runs for nearly every line read.
const QStringList& tagTexts(bool endTag)
{
    static const QStringList starts = [] {
        QStringList l;
        for (int t = 0; t <= LastTag; ++t)
            l << QLatin1Char('<') + TagName(t) + QLatin1Char('>');
        return l;
    }();
    static const QStringList ends = [] {
        QStringList l;
        for (int t = 0; t <= LastTag; ++t)
            l << QStringLiteral("</") + TagName(t) + QLatin1Char('>');
        return l;
    }();
    return endTag ? ends : starts;
}

// Such lines are only passed over. Nothing evaluates the condition, so the lines between "#IF "
// and "#ENDIF" are read like any others.
bool isMarker(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1String("#IF ")) || trimmed == QLatin1String("#ENDIF");
}

// Control characters other than tab, line feed, form feed and carriage
// return do not occur in text; a NUL or such a byte means a binary file.
bool looksBinary(const QByteArray& bytes)
{
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and so below 0x20; without
        // the cast any accented UTF-8 text would count as binary.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return true;
    }
    return false;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() can be asked only after
    // this line. One invalid sequence is enough to have the whole text read again as Latin-1,
    // where every byte maps to a character.
    QString text = utf8.decode(bytes);
    // Files from older tools are in a single-byte code page.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// Holds the lines, the cursor and the growing result for one run. m_pos is the index of the next
// unread line, so right after `m_lines[m_pos++]` it equals the 1-based number of the line just
// taken: the first line has index 0 and leaves m_pos at 1. The line numbers in steps and problems
// rely on this.
class Reader
{
public:
    explicit Reader(const QString& text)
    {
        // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the steps below leave "a" and
        // "b".
        m_lines = text.split(QLatin1Char('\n'));
        // A final line ending gives no line of its own.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        for (QString& l : m_lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
    }

    // Outside every section only start tags count; other lines are passed over without a problem.
    // A section that returns false needs no test here, since then either the text is used up or
    // the fatal flag is set.
    Script run()
    {
        while (!m_s.fatal && m_pos < m_lines.size()) {
            const QString& line = m_lines[m_pos++];
            const int tag = FindTag(line, false);
            if (tag != NoTag)
                section(tag, m_pos);
        }
        return m_s;
    }

private:
    void problem(int line, const QString& text) { m_s.problems << Problem{line, text}; }
    void fatal(int line, const QString& text)
    {
        problem(line, text);
        m_s.fatal = true;
    }
    // The reference points into the growing list, so the step must be filled before the next
    // add(), which may move the entries.
    Step& add(Step::Kind kind, int line)
    {
        Step s;
        s.kind = kind;
        s.line = line;
        m_s.steps << s;
        return m_s.steps.last();
    }
    bool atEnd() const { return m_pos >= m_lines.size(); }
    // The text ended inside a section: what was read of it is kept, and the
    // open section is reported like a wrong end tag.
    void unclosed(int tag, int openedAt)
    {
        problem(openedAt, QStringLiteral("The section %1 is not closed.").arg(TagText(tag, false)));
    }

    // Handles the end tag in `line` (when any) for section `tag`; true when the section ends.
    bool endsSection(int tag, const QString& line)
    {
        const int end = FindTag(line, true);
        if (end == NoTag)
            return false;
        // A wrong end tag still ends the section: "</EVENT>" directly in a page is reported and
        // closes the page. The line is used up, so an enclosing section still needs an end tag of
        // its own.
        if (end != tag)
            problem(m_pos, QStringLiteral("Malformed end tag found: ") + line);
        return true;
    }

    // Runs the reader of a section whose start tag was on line `openedAt`;
    // false when the text ended inside it.
    bool section(int tag, int openedAt)
    {
        // Bounds the recursion: the section that would be the 33rd open at once is fatal. The
        // false result makes the enclosing readers stop as if the text had ended, so each of them
        // reports its own section as open too.
        if (++m_depth > kMaxNesting) {
            fatal(openedAt, QStringLiteral("Sections are nested too deeply."));
            --m_depth;
            return false;
        }
        bool closed = false;
        switch (tag) {
        case AppletParameters: closed = appletParameters(openedAt); break;
        case AudioContent:
        case DataContent:
        case GraphicContent:
        case TextContent:
        case DeleteContent:
        case Variables: closed = listSection(tag, openedAt); break;
        case Page: closed = page(openedAt); break;
        case Object: closed = object(openedAt); break;
        case Event: closed = event(openedAt); break;
        case Condition: closed = condition(openedAt); break;
        case DoIfTrue:
        case DoIfFalse: closed = branch(tag, openedAt); break;
        case Topic: closed = topic(openedAt); break;
        default: closed = true;
        }
        --m_depth;
        return closed;
    }

    // A line of a nesting section that opens a section of its own: read
    // that section. False when the text ended inside it.
    bool nested(const QString& line, bool& handled)
    {
        // There are two results: `handled` says the line was a start tag and is used up, the
        // return value says whether the caller may go on. On false the caller leaves its loop.
        handled = false;
        const int tag = FindTag(line, false);
        if (tag == NoTag)
            return true;
        handled = true;
        return section(tag, m_pos);
    }

    bool appletParameters(int openedAt)
    {
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(AppletParameters, line))
                return true;
            QString name, value;
            SplitField(line, name, value);
            const int at = m_pos;
            // The parameter is named before the "=": a loading text may
            // hold any of these names.
            const QString named = line.contains(QLatin1Char('=')) ? name : line;
            if (named.contains(QLatin1String("Applet Size"))) {
                // "640 x 480" has its "x" at index 4, which gives 640 and 480. Without an "x" both
                // flags stay false and the size is refused.
                const int x = int(value.indexOf(QLatin1Char('x')));
                bool okW = false, okH = false;
                const int w = x < 0 ? 0 : value.left(x).trimmed().toInt(&okW);
                const int h = x < 0 ? 0 : value.mid(x + 1).trimmed().toInt(&okH);
                if (!okW || !okH || w < 1 || h < 1 || w > kMaxAppletExtent || h > kMaxAppletExtent) {
                    problem(at, QStringLiteral("The applet size is not two numbers from 1 to %1: ").arg(kMaxAppletExtent) + line);
                    continue;
                }
                Step& s = add(Step::AppletSize, at);
                s.n1 = w;
                s.n2 = h;
            } else if (named.contains(QLatin1String("Progressive Rendering"))) {
                // Any value but "True", an empty one included, gives 0.
                add(Step::Progressive, at).n1 = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            } else if (named.contains(QLatin1String("Frames per second"))) {
                bool ok = false;
                const int fps = value.toInt(&ok);
                if (!ok || fps < 1 || fps > 1000) {
                    problem(at, QStringLiteral("The frames per second are not a number from 1 to 1000: ") + line);
                    continue;
                }
                add(Step::FramesPerSecond, at).n1 = fps;
            } else if (named.contains(QLatin1String("Applet loading text"))) {
                add(Step::LoadingText, at).a = value;
            }
            // The loading colour, the first page, the page name and the
            // background colour are recognised and not used.
        }
        unclosed(AppletParameters, openedAt);
        return false;
    }

    // Sections whose every line is content: file lists and variables.
    bool listSection(int tag, int openedAt)
    {
        // Start tags are not looked for here: a line such as "<PAGE>" is taken as content, and
        // only an end tag closes the list.
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(tag, line))
                return true;
            const QString trimmed = line.trimmed();
            // A blank line names no file and no variable.
            if (trimmed.isEmpty() || isMarker(trimmed))
                continue;
            if (tag == Variables) {
                // A line without "=" still gives a variable step, with an empty name and the whole
                // line as its value.
                Step& s = add(Step::AddVariable, m_pos);
                SplitField(line, s.a, s.b);
            } else if (tag == DeleteContent) {
                add(Step::DeleteFile, m_pos).a = trimmed;
            } else {
                Step& s = add(Step::CopyContent, m_pos);
                s.n1 = tag;
                s.a = trimmed;
            }
        }
        unclosed(tag, openedAt);
        return false;
    }

    bool page(int openedAt)
    {
        // Objects and events also get an end step; a page has only this one.
        add(Step::BeginPage, openedAt);
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(Page, line))
                return true;
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            QString name, value;
            SplitField(line, name, value);
            if (name.isEmpty() || isMarker(line.trimmed()))
                continue;
            // The page's size is the applet's.
            if (name.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("Height"), Qt::CaseInsensitive) == 0)
                continue;
            Step& s = add(Step::PageProperty, m_pos);
            s.a = name;
            s.b = value;
        }
        unclosed(Page, openedAt);
        return false;
    }

    // Passes over the rest of an object that cannot be made, its nested
    // sections included, so that none of its lines lands on another object.
    bool skipObject(int openedAt)
    {
        // Counts the objects opened inside the skipped one. A nested start makes it 1, the nested
        // end finds 1 and takes it back to 0, and the next end finds 0 and is the skipped object's
        // own. Other end tags do not stop the skipping.
        int depth = 0;
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (FindTag(line, false) == Object)
                ++depth;
            if (FindTag(line, true) == Object && depth-- == 0)
                return true;
        }
        unclosed(Object, openedAt);
        return false;
    }

    // The first two lines are taken by position: the type, whose field name is not checked, then
    // the Guid. The Guid is checked before BeginObject is added, so a refused object leaves no
    // step, and from there on both ways out add the matching EndObject. An end tag in place of
    // either line closes the object without any step.
    bool object(int openedAt)
    {
        if (atEnd()) {
            unclosed(Object, openedAt);
            return false;
        }
        QString typeLine = m_lines[m_pos++];
        if (endsSection(Object, typeLine))
            return true;
        if (atEnd()) {
            unclosed(Object, openedAt);
            return false;
        }
        const QString guidLine = m_lines[m_pos++];
        if (endsSection(Object, guidLine))
            return true;
        QString name, type, guidName, guid;
        SplitField(typeLine, name, type);
        SplitField(guidLine, guidName, guid);
        if (guidName.compare(QLatin1String("Guid"), Qt::CaseInsensitive) != 0) {
            problem(m_pos, QStringLiteral("Missing Guid Identifier: ") + guidLine);
            return skipObject(openedAt);
        }
        // QUuid also accepts text without braces, so the brace is tested separately; malformed
        // text comes back as a null identifier.
        if (!guid.startsWith(QLatin1Char('{')) || QUuid::fromString(guid).isNull()) {
            problem(m_pos, QStringLiteral("Not a class identifier: ") + guidLine);
            return skipObject(openedAt);
        }
        Step& begin = add(Step::BeginObject, openedAt);
        begin.a = type;
        begin.b = guid;

        // Position and size may stand anywhere in the section, so they are gathered here and
        // handed over with EndObject. A missing or refused field keeps its earlier value, 0 at
        // first, and a repeated one overwrites it. The array is local, so a nested object has its
        // own.
        int rect[4] = {0, 0, 0, 0};
        const char* const rectNames[4] = {"X", "Y", "Width", "Height"};
        auto end = [&] {
            Step& e = add(Step::EndObject, m_pos);
            e.n1 = rect[0];
            e.n2 = rect[1];
            e.n3 = rect[2];
            e.n4 = rect[3];
        };
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(Object, line)) {
                end();
                return true;
            }
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            QString field, value;
            SplitField(line, field, value);
            if (field.isEmpty() || isMarker(line.trimmed()))
                continue;
            int r = 0;
            while (r < 4 && field.compare(QLatin1String(rectNames[r]), Qt::CaseInsensitive) != 0)
                ++r;
            // r is 4 when the field is none of the four names. A position or size field is never
            // passed on as a property, even when its number is refused.
            if (r < 4) {
                bool ok = false;
                const int n = value.toInt(&ok);
                if (!ok || n < -kMaxAppletExtent || n > kMaxAppletExtent)
                    problem(m_pos, QStringLiteral("Not a position or size: ") + line);
                else
                    rect[r] = n;
                continue;
            }
            // Kept now because continued lines move m_pos on; the step should carry the line its
            // field starts on.
            const int at = m_pos;
            // Lines "Text = One\", "Two\" and "Three." give "One", "Two" and "Three" joined by
            // line feeds. Other fields keep a final "\" as it is.
            if (field.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 && value.endsWith(QLatin1Char('\\'))) {
                value.chop(1);
                value += QLatin1Char('\n');
                // A text cut off by the end of the file keeps what was read.
                while (!atEnd()) {
                    // Continued lines are taken raw: leading blanks stay, and a tag in them is
                    // text, not the end of the object.
                    QString more = m_lines[m_pos++];
                    if (more.endsWith(QLatin1Char('\\'))) {
                        more.chop(1);
                        value += more + QLatin1Char('\n');
                        continue;
                    }
                    // The closing line carries one extra character, which lets a text that really
                    // ends in "\" be told from one that goes on.
                    more.chop(1);
                    value += more;
                    break;
                }
                // A value that ends in "\" without any line break is written with an extra closing
                // line, whose line feed must go again. Line breaks at the end of a text are
                // therefore not kept.
                while (value.endsWith(QLatin1Char('\n')))
                    value.chop(1);
            }
            Step& s = add(Step::ObjectProperty, at);
            s.a = field;
            s.b = value;
        }
        // The object is made with what was read of it.
        end();
        unclosed(Object, openedAt);
        return false;
    }

    // The first line of an action and its extra text on the next line.
    // At the end of the text the action has no extra text; the caller then
    // reports its open section.
    void action(const QString& line, Step::Kind kind, int branch)
    {
        const int at = m_pos;
        // The line after an action belongs to it even when blank, and it is not searched for tags.
        // An action without extra text thus needs an empty line after it, or the next line, an end
        // tag included, is taken as its extra text.
        const QString extra = atEnd() ? QString() : m_lines[m_pos++].trimmed();
        const QString stored = line.trimmed();
        QString name, value;
        // The name serves only the call test below: "Start() = x" passes by its name, "a;b;T" by
        // its third field.
        SplitField(stored, name, value);
        Step& s = add(kind, at);
        s.a = stored;
        s.b = extra;
        // A call: its name ends in "()", or the stored form says so.
        s.n1 = name.endsWith(QLatin1String("()")) || stored.section(QLatin1Char(';'), 2, 2) == QLatin1String("T") ? 1 : 0;
        s.n2 = branch;
    }

    bool event(int openedAt)
    {
        add(Step::BeginEvent, openedAt);
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(Event, line)) {
                add(Step::EndEvent, m_pos);
                return true;
            }
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            QString name, value;
            SplitField(line, name, value);
            // A marker such as "#IF a = b" also holds an "=", so it needs its own test; taken as
            // an action it would use up the next line as well.
            if (!line.contains(QLatin1Char('=')) || isMarker(line.trimmed()))
                continue;
            if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                add(Step::EventName, m_pos).a = value;
                continue;
            }
            action(line, Step::EventAction, 1);
        }
        // Added here too, so that BeginEvent has its EndEvent even when the text breaks off.
        add(Step::EndEvent, m_pos);
        unclosed(Event, openedAt);
        return false;
    }

    // Adds no begin or end step of its own: what comes out is the condition's text and the steps
    // of the sections nested in it, in text order.
    bool condition(int openedAt)
    {
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(Condition, line))
                return true;
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            QString name, value;
            SplitField(line, name, value);
            if (name.compare(QLatin1String("Condition"), Qt::CaseInsensitive) == 0)
                add(Step::ConditionText, m_pos).a = value;
        }
        unclosed(Condition, openedAt);
        return false;
    }

    bool branch(int tag, int openedAt)
    {
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(tag, line))
                return true;
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || isMarker(trimmed))
                continue;
            // Unlike in an event, a line without "=" is an action here as well; its name is then
            // empty and only the third field can mark it as a call.
            action(line, Step::BranchAction, tag == DoIfTrue ? 1 : 0);
        }
        unclosed(tag, openedAt);
        return false;
    }

    bool topic(int openedAt)
    {
        // The first field that is not "Label" starts the text, whatever its name. From then on
        // each line without a tag is added to it, even a blank one or another "Label = ...": "Text
        // = One" and "Two" give "One\r\nTwo". The topic's step is added at the end, so steps of
        // nested sections come before it.
        QString label, text;
        bool started = false;
        auto addTopic = [&] {
            Step& s = add(Step::AddTopic, openedAt);
            s.a = label;
            s.b = text;
        };
        while (!atEnd()) {
            const QString& line = m_lines[m_pos++];
            if (endsSection(Topic, line)) {
                addTopic();
                return true;
            }
            bool handled = false;
            if (!nested(line, handled))
                break;
            if (handled)
                continue;
            if (started) {
                text += QStringLiteral("\r\n") + line.trimmed();
                continue;
            }
            QString name, value;
            SplitField(line, name, value);
            if (!line.contains(QLatin1Char('=')))
                continue;
            if (name.compare(QLatin1String("Label"), Qt::CaseInsensitive) == 0) {
                label = value;
            } else {
                text = value;
                started = true;
            }
        }
        addTopic();
        unclosed(Topic, openedAt);
        return false;
    }

    // Not changed after construction, so a reference to a line stays valid while nested readers
    // move the cursor.
    QStringList m_lines;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Script m_s;
};
} // namespace

QString TagName(int tag) { return tag >= 0 && tag <= LastTag ? QString::fromLatin1(kNames[tag]) : QString(); }

// value() gives an empty text for a number outside the table.
QString TagText(int tag, bool endTag) { return tagTexts(endTag).value(tag); }

int FindTag(const QString& line, bool endTag)
{
    // A field's value is text, whatever it holds: a condition "a <> b" is
    // not the unnamed section's start tag.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QStringView part = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
    // Most lines hold no tag at all.
    if (!part.contains(endTag ? QLatin1String("</") : QLatin1String("<")))
        return NoTag;
    const QStringList& texts = tagTexts(endTag);
    // Starts at 1 because entry 0 spells the same "<>" as DataContent and would hide it.
    for (int t = 1; t <= LastTag; ++t)
        if (part.contains(texts[t]))
            return t;
    return NoTag;
}

bool HoldsTag(const QString& text) { return FindTag(text, false) != NoTag || FindTag(text, true) != NoTag; }

void SplitField(const QString& line, QString& name, QString& value)
{
    // Only the first "=" splits: "a = b = c" gives "a" and "b = c". An empty name can also come
    // from a line like "= x", so callers that need the difference look for the "=" themselves.
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq < 0) {
        name.clear();
        value = line.trimmed();
        return;
    }
    name = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
}

QString DoAlwaysText() { return QStringLiteral("Do Always"); }

// The text goes out unchanged; a value with line breaks has to go through continuedField() to be
// read back as one field.
void LineWriter::line(int level, const QString& text)
{
    m_out += QByteArray(4 * level, ' ');
    m_out += text.toUtf8();
    m_out += "\r\n";
}

bool LineWriter::NeedsContinuation(const QString& value)
{
    return value.contains(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\\'));
}

void LineWriter::continuedField(int level, const QString& name, const QString& value)
{
    if (!NeedsContinuation(value)) {
        field(level, name, value);
        return;
    }
    // "One", "Two" and "Three" on separate lines become "Text = One\", "Two\" and "Three."; the
    // value "C:\" becomes "Text = C:\\" and a line holding only ".". Continued lines are not
    // indented, since the reader would keep the blanks as text.
    const QStringList parts = value.split(QLatin1Char('\n'));
    field(level, name, parts.first() + QLatin1Char('\\'));
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        m_out += parts[i].toUtf8();
        m_out += "\\\r\n";
    }
    // The reader drops the last character of the closing line.
    m_out += (parts.size() > 1 ? parts.last() : QString()).toUtf8();
    m_out += ".\r\n";
}

QString Script::ProblemReport() const
{
    QStringList lines;
    for (const Problem& p : problems)
        lines << QStringLiteral("Line %1: %2").arg(p.line).arg(p.text);
    return lines.join(QLatin1Char('\n'));
}

Script Read(const QByteArray& bytes)
{
    Script s;
    if (bytes.size() > kMaxTextBytes) {
        s.problems << Problem{0, QStringLiteral("The file is larger than %1 bytes.").arg(kMaxTextBytes)};
        s.fatal = true;
        return s;
    }
    if (looksBinary(bytes)) {
        s.problems << Problem{0, QStringLiteral("The file is not text.")};
        s.fatal = true;
        return s;
    }
    Script read = Reader(decode(bytes)).run();
    // The problems stay for the report, while a caller that only applies the steps finds none.
    if (read.fatal)
        read.steps.clear();
    return read;
}

} // namespace Vux
