/*
 * Turns the lines of an animation text into Java source for an applet player. The constructor
 * parses the text once into per-object slot tables, file lists and feature flags. Generate then
 * writes the settings, the frame tables and the object list into m_output, checks text sizes and
 * file counts, and merges the result into a template. The writing order matters: the frame tables
 * set a slot and a flag, and the object list sets more flags, which later steps read. WriteOutput
 * saves what the last Generate left in m_output, so it belongs after a successful call.
 */
#include "animoutput/CJavaGenerator.h"

#include "animation/CEffectFade.h"
#include "animation/CEffectRotate.h"
#include "animation/CEffectZoom.h"
#include "animation/CPropRecord.h"
#include "animoutput/CAnimationText.h"
#include "animoutput/CScanFile.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "platform/gdi/KesFont.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The clock is shared by all generators. A static inside the function is built at its first use,
// so SetClock works even during the start-up of other static objects.
std::function<QDateTime()>& stampClock()
{
    static std::function<QDateTime()> c;
    return c;
}

// The leading decimal number of a text (optional sign), like the C library's
// conversion: 0 when there is none.
int leadingNumber(const QString& text, bool* ok = nullptr)
{
    // At most nine digits are taken, so toInt cannot overflow: "1234567890" gives 123456789, and
    // "12abc" gives 12.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d{1,9})"));
    const auto m = re.match(text);
    if (ok)
        *ok = m.hasMatch();
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Blank-separated tokens of a record text.
QStringList tokens(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A missing token reads as 0, so a record that is cut short gives zeros instead of an access past
// the end of the list.
int tokenNumber(const QStringList& t, int index)
{
    return index < t.size() ? leadingNumber(t[index]) : 0;
}

// The frame whose stage value an effect shows at the given frame. A
// smoothness s below 100 moves the applet in coarser steps: each block of
// 100 / s frames (block starts truncated to whole frames) shows the value of
// its first frame, and the effect's last frame still shows its end value. At
// 100 every frame shows its own value.
int sampledFrame(int frame, int start, int end, int smoothness)
{
    // Frames at or outside the ends of the effect stand for themselves, which keeps the exact
    // start and end values.
    if (smoothness >= 100 || frame >= end || frame <= start)
        return frame;
    // A smoothness of 0 or less counts as 1, which avoids a division by zero and makes steps of
    // 100 frames.
    const double step = 100.0 / std::max(1, smoothness);
    const qint64 offset = qint64(frame) - start;
    // With start 1, end 10 and smoothness 30 a step is 3.33 frames. Frame 6 has offset 5, which
    // lies in block 1; that block starts at offset 3, so the value of frame 4 is shown.
    qint64 block = qint64(double(offset) / step);
    while (block > 0 && qint64(double(block) * step) > offset)
        --block;
    // The division can land one block low because block starts are truncated. In the same example
    // frame 7 has offset 6 and 6 / 3.33 gives block 1, but block 2 starts at int(6.67) = 6, so the
    // loop moves up and the frame shows its own value.
    while (qint64(double(block + 1) * step) <= offset)
        ++block;
    return int(start + qint64(double(block) * step));
}

QString boolText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// "r,g,b" with three numbers from 0 to 255, rewritten; empty when the text is
// anything else, so no file text reaches the Java source as code.
QString colourText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QString();
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const int v = m.captured(i).toInt();
        if (v > 255)
            return QString();
        // Going through a number drops leading zeros, which Java would read as octal: "007, 8,255"
        // becomes "7,8,255".
        parts << QString::number(v);
    }
    return parts.join(QLatin1Char(','));
}

// The Java font family for a face name.
QString javaFamily(const QString& face)
{
    // The tests run in order and the first match decides. "MS Sans Serif" matches "serif" in the
    // second test, so that branch looks for "sans" once more and returns SansSerif.
    const QString f = face.toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")) || f.contains(QLatin1String("console")))
        return QStringLiteral("Monospaced");
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")) || f.contains(QLatin1String("georgia")) ||
        f.contains(QLatin1String("roman")))
        return f.contains(QLatin1String("sans")) ? QStringLiteral("SansSerif") : QStringLiteral("Serif");
    if (f.contains(QLatin1String("arial")) || f.contains(QLatin1String("helvetica")) || f.contains(QLatin1String("verdana")) ||
        f.contains(QLatin1String("tahoma")) || f.contains(QLatin1String("sans")))
        return QStringLiteral("SansSerif");
    return QStringLiteral("Dialog");
}

} // namespace

// Stores a property under its id. A repeated id is joined to the earlier value with '|', so two
// moves "a" and "b" become "a|b"; SplitSorted and the fade and zoom tables take them apart again.
// Ids outside the table are dropped.
void CJavaGenerator::Table::Put(int id, const QString& value)
{
    if (id < 0 || id >= kSlots)
        return;
    const size_t s = size_t(id);
    // The test is on the flag, not on the text, so a property with an empty value still counts as
    // present.
    if (filled[s]) {
        text[s] += QLatin1Char('|');
        text[s] += value;
    } else {
        text[s] = value;
        filled[s] = true;
    }
}

// The clock applies to all generators; setting an empty function goes back to the system time.
void CJavaGenerator::SetClock(std::function<QDateTime()> c) { stampClock() = std::move(c); }

CJavaGenerator::CJavaGenerator(const QString& outputPath, const QStringList& textLines) : m_lines(textLines)
{
    // The class name is the file name up to its first dot, so "a.b.java" gives "a". It becomes the
    // prefix of the Obj type in the object list and the CLASSNAME value of the template.
    const QString name = KesString(outputPath).GetFileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    m_className = dot < 0 ? name : name.left(dot);
    ParseText();
}

// Returns the next line that is not empty and moves the cursor past it, blank lines included. At
// the end of the text it returns an empty string, so callers loop on their own counts and not on
// this result.
QString CJavaGenerator::NextLine()
{
    while (m_cursor < m_lines.size()) {
        const QString& line = m_lines[m_cursor++];
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

// Gives the index of a name, adding it when new: "a", "b", "a" give 0, 1, 0. The list only grows
// during parsing, so indexes already written into slots stay valid. The comparison is
// case-sensitive.
int CJavaGenerator::AddFileName(QStringList& list, const QString& name)
{
    const int at = list.indexOf(name);
    if (at >= 0)
        return at;
    list.append(name);
    return int(list.size()) - 1;
}

// Rewrites an action text for the player, choosing by its first digit. Action 2 gets an audio file
// index in place of the name; actions 4 to 7 get their arguments separated by ';'. Other texts
// come back unchanged.
QString CJavaGenerator::TransformAction(const QString& input)
{
    QString text = input;
    if (text.isEmpty() || !text[0].isDigit())
        return text;
    const int action = text[0].digitValue();
    // mid(2) skips the digit and its separator. If the file is the first one in the audio list, "2
    // ding.au" becomes "2 0".
    if (action == 2)
        return QStringLiteral("2 ") + QString::number(AddFileName(m_audioFiles, text.mid(2)));
    if (action < 4 || action > 7)
        return text;

    // A drive letter written "C|" in a file address gets its ":" back.
    const int file = text.indexOf(QLatin1String("file://"));
    if (file >= 0) {
        if (file + 8 < text.size() && text[file + 8] == QLatin1Char('|'))
            text[file + 8] = QLatin1Char(':');
        else if (file + 9 < text.size() && text[file + 9] == QLatin1Char('|'))
            text[file + 9] = QLatin1Char(':');
    }
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString number = blank < 0 ? text : text.left(blank);
    QString data = blank < 0 ? QString() : text.mid(blank + 1);
    // Leading blanks have to go first, or the search for the first blank below would put the
    // semicolon in front of the data.
    while (data.startsWith(QLatin1Char(' ')))
        data.remove(0, 1);

    const auto firstBlankToSemicolon = [&data] {
        const int b = data.indexOf(QLatin1Char(' '));
        if (b >= 0)
            data[b] = QLatin1Char(';');
    };
    // Without a pair of quotes just the first blank separates, so "4 page.html frame" becomes "4
    // page.html;frame" and later blanks stay part of the second argument.
    if (data.count(QLatin1Char('"')) < 2) {
        firstBlankToSemicolon();
    } else {
        // Each pass takes out one pair of quotes, so the loop ends. Blanks just outside a pair
        // become separators, those inside stay: 5 "a b" "c d" becomes 5 a b;c d.
        for (;;) {
            const int q1 = data.indexOf(QLatin1Char('"'));
            if (q1 < 0)
                break;
            const int q2 = data.indexOf(QLatin1Char('"'), q1 + 1);
            // A quote without a partner stays in the text, and the first blank still left becomes
            // the separator.
            if (q2 < 0) {
                firstBlankToSemicolon();
                break;
            }
            if (q1 > 0 && data[q1 - 1] == QLatin1Char(' '))
                data[q1 - 1] = QLatin1Char(';');
            if (q2 + 1 < data.size() && data[q2 + 1] == QLatin1Char(' '))
                data[q2 + 1] = QLatin1Char(';');
            // The later quote is removed first, because removing the earlier one would shift q2.
            data.remove(q2, 1);
            data.remove(q1, 1);
        }
    }
    return number + QLatin1Char(' ') + data;
}

// Reads header, settings, events and object blocks in that order. NextLine only moves forward, so
// each section must use up its own lines before the next one starts.
void CJavaGenerator::ParseText()
{
    m_cursor = 0;
    CAnimationText::ParseHeader(NextLine(), m_objectCount, m_settingCount, m_eventCount);
    // A negative count from the header becomes 0, because it sizes the lists below. All per-object
    // lists get one entry for each declared object, so an object's index is valid in all of them.
    m_objectCount = std::max(0, m_objectCount);
    m_tables = QList<Table>(m_objectCount);
    m_classes = QList<int>(m_objectCount, 0);
    m_names = QStringList();
    for (int i = 0; i < m_objectCount; ++i)
        m_names << QString();

    // These defaults hold when the settings do not mention the property.
    m_frameCount = 0;
    m_fps = 15;
    m_loop = false;
    m_autoStart = true;
    while (m_cursor < m_settingCount + 1 && m_cursor < m_lines.size()) {
        CPropRecord r;
        if (!CAnimationText::ParsePropertyLine(r, NextLine()))
            continue;
        switch (r.GetId()) {
        case 120: m_fps = leadingNumber(r.GetValue()); break;
        case 121: m_frameCount = std::max(0, leadingNumber(r.GetValue())); break;
        case 127: m_loop = leadingNumber(r.GetValue()) != 0; break;
        case 132: m_autoStart = leadingNumber(r.GetValue()) != 0; break;
        // A text that is not a colour leaves the member empty, and the declaration is then left
        // out of the Java source.
        case 129: m_appColour = colourText(r.GetValue()); break;
        case 130: m_appText = r.GetValue(); break;
        case 131: m_appTextColour = colourText(r.GetValue()); break;
        default: break;
        }
    }
    // Covers a rate of zero, a negative one and a text without a number, which reads as 0.
    if (m_fps <= 0)
        m_fps = 15;

    // An event line that does not parse still adds an empty entry, so the list keeps the declared
    // number of events.
    for (int e = 0; e < m_eventCount; ++e) {
        CPropRecord r;
        if (CAnimationText::ParsePropertyLine(r, NextLine()))
            m_eventLines << QString::number(r.GetId()) + QLatin1Char(' ') + TransformAction(r.GetValue());
        else
            m_eventLines << QString();
    }

    for (int d = 0; d < m_objectCount; ++d) {
        QString name;
        int classId = 0;
        int count = 0;
        if (!CAnimationText::ParseObjectHeader(NextLine(), name, classId, count))
            continue; // the block stays empty and is left out of the player's list
        // From here on class 4 is handled exactly like class 3, so no later step needs a case for
        // it.
        if (classId == 4)
            classId = 3;
        m_names[d] = name;
        Table& table = m_tables[d];
        // A line that does not parse still counts towards the block's number of lines, so reading
        // stays in step with the next object's header.
        for (int n = 0; n < count; ++n) {
            CPropRecord r;
            if (!CAnimationText::ParsePropertyLine(r, NextLine()))
                continue;
            int id = r.GetId();
            QString value = r.GetValue();
            switch (id) {
            // The file name is replaced by its index in the list for its kind. Classes 1 and 3
            // share the image list, so a picture used by both is listed once.
            case 106:
                if (classId == 1 || classId == 3)
                    value = QString::number(AddFileName(m_imageFiles, value));
                else if (classId == 5)
                    value = QString::number(AddFileName(m_audioFiles, value));
                break;
            case 50:
                m_flags.events = true;
                value = TransformAction(value);
                break;
            case 4: m_flags.rotate = true; break;
            case 1: m_flags.fade = true; break;
            case 6: m_flags.zoom = true; break;
            case 113:
            case 114:
                if (leadingNumber(value) > 1)
                    m_flags.imageStrip = true;
                break;
            case 119:
                if (value == QLatin1String("1"))
                    m_flags.transparent = true;
                break;
            // Ids 7, 8 and 9 are gathered in slot 3 with a letter in front, so WritePositionLists
            // can sort them together by start frame. The letter moves the other tokens up by one:
            // the start frame is token 2 there, but token 1 in the effect slots.
            case 7: value = QStringLiteral("P ") + value; id = 3; break;
            case 8: value = QStringLiteral("F ") + value; id = 3; break;
            case 9: value = QStringLiteral("E ") + value; id = 3; break;
            default: break;
            }
            if (classId == 5)
                m_flags.audio = true;
            if (classId == 2)
                m_flags.text = true;
            if (m_flags.zoom || m_flags.rotate || m_flags.fade)
                m_flags.effects = true;
            table.Put(id, value);
        }
        // A block skipped above keeps class 0 and an empty name and is not counted as a layer,
        // while its index stays taken.
        m_classes[d] = classId;
        ++m_layerCount;
    }
}

// --- output ---

void CJavaGenerator::Append(const QString& text)
{
    // An empty text adds no tabs either, so AppendLine with an empty string gives a bare line
    // break.
    if (text.isEmpty())
        return;
    // The tabs go in front of the first line only; a text with line breaks inside must bring its
    // own indentation.
    m_output += QString(m_indent, QLatin1Char('\t'));
    m_output += text;
}

void CJavaGenerator::AppendLine(const QString& text)
{
    Append(text);
    m_output += kCrLf;
}

// Makes a text fit between double quotes in Java source, as pure ASCII, so the result does not
// depend on the encoding the compiler assumes.
QString CJavaGenerator::EscapeJavaString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
        } else if (u > 0x7e) {
            // Each UTF-16 unit is written on its own. A character outside the basic plane becomes
            // two escapes, which Java joins into the same surrogate pair.
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

qint64 CJavaGenerator::ConstantBytes(const QString& text)
{
    // Modified UTF-8: each UTF-16 unit on its own, NUL in two bytes.
    qint64 bytes = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // For example "A" takes one byte, "é" two and "€" three. An emoji made of two surrogates
        // takes six, not the four of ordinary UTF-8.
        bytes += (u != 0 && u < 0x80) ? 1 : u < 0x800 ? 2 : 3;
    }
    return bytes;
}

// Returns a message for the first text too long for a Java string constant, or an empty string
// when they all fit. It measures the texts before escaping, since the compiled constant holds the
// characters and not their escapes.
QString CJavaGenerator::OversizedText() const
{
    const auto tooLong = [](const QString& text) { return ConstantBytes(text) > kMaxConstantBytes; };
    const auto bytes = [](const QString& text) { return QString::number(ConstantBytes(text)); };
    // The applet's loading text is a setting of the stage.
    if (tooLong(m_appText)) {
        // The first object of class 1 lends its name to the message; indexOf gives -1 when there
        // is none, and the name is then left empty.
        const int stage = int(m_classes.indexOf(1));
        return StringTable::format(9200, stage >= 0 ? m_names[stage] : QString(), bytes(m_appText));
    }
    for (int i = 0; i < m_eventLines.size(); ++i)
        if (tooLong(m_eventLines[i]))
            return StringTable::format(9201, m_eventLines[i].section(QLatin1Char(' '), 0, 0), bytes(m_eventLines[i]));
    for (int i = 0; i < m_objectCount; ++i) {
        const Table& t = m_tables[i];
        QStringList texts{t.Has(50) ? t.At(50) : QString()};
        // These are the same choices WriteObjectList makes for a text object, including the
        // object's name when slot 116 is missing. A change to the arguments there has to be
        // followed here.
        if (m_classes[i] == 2) {
            texts << (t.Has(116) ? t.At(116) : m_names[i]);
            KesLogFont font;
            if (t.Has(115) && KesFont::CStringToLogFont(t.At(115), font))
                texts << javaFamily(font.faceName);
        }
        for (const QString& text : std::as_const(texts))
            if (tooLong(text))
                return StringTable::format(9200, m_names[i], bytes(text));
    }
    // The message quotes just the first 60 characters of the name, as the whole name is by
    // definition very long.
    for (const QStringList* files : {&m_imageFiles, &m_audioFiles})
        for (const QString& file : *files)
            if (tooLong(file))
                return StringTable::format(9202, file.left(60), bytes(file));
    return QString();
}

QString CJavaGenerator::CommentText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (u < 0x20 || u == 0x7f)
            out += QLatin1Char(' ');
        else if (u > 0x7e)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void CJavaGenerator::WriteApplicationData()
{
    const QString slashes(40, QLatin1Char('/'));
    const QDateTime now = stampClock() ? stampClock()() : QDateTime::currentDateTime();
    std::tm tm{};
    const QDate d = now.date();
    const QTime t = now.time();
    // The C structure counts years from 1900 and months and days of the year from 0, while Qt
    // counts months and days from 1.
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    tm.tm_hour = t.hour();
    tm.tm_min = t.minute();
    tm.tm_sec = t.second();
    // Qt numbers Monday to Sunday 1 to 7 and C wants Sunday as 0, so 7 % 7 gives 0 and the other
    // days keep their number.
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_isdst = -1;
    char stamp[128] = {};
    // The %c format follows the C locale and may hold characters beyond ASCII, so the stamp is
    // read as local 8-bit text and passed through CommentText.
    std::strftime(stamp, sizeof stamp, "%c", &tm);

    AppendLine(QStringLiteral("\t") + slashes);
    AppendLine(QStringLiteral("\t//"));
    AppendLine(QStringLiteral("\t//"));
    AppendLine(QStringLiteral("\t//          GENERATED ANIMATION DATA"));
    AppendLine(QStringLiteral("\t//") + QString(14, QLatin1Char(' ')) + CommentText(QString::fromLocal8Bit(stamp)));
    AppendLine(QStringLiteral("\t//"));
    AppendLine(QStringLiteral("\t//"));
    AppendLine(QStringLiteral("\t") + slashes);

    AppendLine(QString());
    AppendLine(QStringLiteral("\t//application properties"));
    AppendLine(QStringLiteral("\tint numF = %1;\t\t\t\t// number of frames").arg(m_frameCount));
    AppendLine(QStringLiteral("\tint fps  = %1;\t\t\t\t// frames per sec").arg(m_fps));
    AppendLine(QStringLiteral("\tboolean bLoop = %1;\t\t// true if application is to loop")
                   .arg(m_loop ? QStringLiteral("true") : QStringLiteral("false")));
    // TemplateMap uses the same emptiness tests for APPCOLOR, APPTEXT and APPTEXTCLR, so the
    // template can tell which of these three variables are declared.
    if (!m_appColour.isEmpty())
        AppendLine(QStringLiteral("\tColor appColor = new Color(%1); // applet color while loading").arg(m_appColour));
    if (!m_appText.isEmpty())
        AppendLine(QStringLiteral("\tString appText = \"%1\";").arg(EscapeJavaString(m_appText)));
    if (!m_appTextColour.isEmpty())
        AppendLine(QStringLiteral("\tColor appTextClr = new Color(%1); // applet color while loading").arg(m_appTextColour));
    AppendLine(QStringLiteral("\tint numL = %1;\t\t\t\t// number of layers").arg(m_layerCount));
    AppendLine(QStringLiteral("\tint nObj = %1;\t\t\t\t// number of objects").arg(m_objectCount));

    AppendLine(QStringLiteral("\r\n\r\n\t//time line events"));
    if (m_eventLines.isEmpty()) {
        AppendLine(QStringLiteral("\tString tlE[] = null;"));
    } else {
        // Timeline events alone are enough to switch on EVENTS, even when no object has an action.
        // TemplateMap must therefore run after this.
        m_flags.events = true;
        AppendLine(QStringLiteral("\tString tlE[] ="));
        AppendLine(QStringLiteral("\t{"));
        // Both values go into a single arg call, which replaces them in one pass. With chained
        // calls a "%2" inside an event text would be taken for a placeholder.
        for (int i = 0; i < m_eventLines.size(); ++i)
            AppendLine(QStringLiteral("\t\t\"%1\"%2").arg(EscapeJavaString(m_eventLines[i]),
                                                          i + 1 < m_eventLines.size() ? QStringLiteral(",") : QString()));
        AppendLine(QStringLiteral("\t};\t\t// end of timeline events"));
    }

    // The entries keep the order of the list, because slots and actions refer to a file by its
    // position in it. An empty list becomes a null array.
    const auto fileList = [this](const QString& title, const QString& name, const QStringList& files, const QString& end) {
        AppendLine(QStringLiteral("\r\n\r\n\t//") + title);
        if (files.isEmpty()) {
            AppendLine(QStringLiteral("\tString %1[] = null;").arg(name));
            return;
        }
        AppendLine(QStringLiteral("\tString %1[] =").arg(name));
        AppendLine(QStringLiteral("\t{"));
        for (int i = 0; i < files.size(); ++i)
            AppendLine(QStringLiteral("\t\t\"%1\"%2").arg(EscapeJavaString(files[i]),
                                                          i + 1 < files.size() ? QStringLiteral(",") : QString()));
        AppendLine(QStringLiteral("\t};\t\t// end of ") + end);
    };
    fileList(QStringLiteral("graphic files used"), QStringLiteral("iFiles"), m_imageFiles, QStringLiteral("graphic files"));
    fileList(QStringLiteral("audio files used"), QStringLiteral("aFiles"), m_audioFiles, QStringLiteral("audio files"));
}

// --- frame tables ---

QList<int> CJavaGenerator::CompressRuns(QList<int> list, int frameCount)
{
    // The list is first brought to exactly one value per frame: a short one is continued with its
    // last value (0 when empty), a long one is cut. Callers rely on this to hold a last state up
    // to the end and to drop a surplus entry.
    const int last = list.isEmpty() ? 0 : list.last();
    frameCount = std::max(0, frameCount);
    while (list.size() < frameCount)
        list.append(last);
    list.resize(frameCount);
    QList<int> out;
    int b = 0;
    while (b < list.size()) {
        int c = 1;
        // A run stops at 255 so that its length fits in a byte; 300 equal values v become 255,
        // 255, v, 255, 45, v.
        while (b + c < list.size() && list[b + c] == list[b] && c < 255)
            ++c;
        // A run takes three entries, so it saves space from four equal values on: 7, 7, 7, 7, 7, 3
        // becomes 255, 5, 7, 3, while 5, 5, 5 stays as it is.
        if (c >= 4) {
            out << 255 << c << list[b];
            b += c;
        } else {
            // 255 marks a run, so a value of 255 is written as a run of one, or a reader would
            // take the next two entries for a length and a value.
            if (list[b] == 255)
                out << 255 << 1 << 255;
            else
                out << list[b];
            ++b;
        }
    }
    return out;
}

// Takes a slot's joined records apart and sorts them by the number at the given token. The sort is
// stable, so records with the same start frame keep the order of the text, which decides between
// overlapping effects.
QStringList CJavaGenerator::SplitSorted(const QString& text, int tokenPosition)
{
    QStringList items = text.split(QLatin1Char('|'));
    // Splitting an empty text gives one empty item; dropping it makes an empty slot give no
    // records.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    std::stable_sort(items.begin(), items.end(), [tokenPosition](const QString& a, const QString& b) {
        return tokenNumber(tokens(a), tokenPosition) < tokenNumber(tokens(b), tokenPosition);
    });
    return items;
}

// Pads the list up to index from, then appends fill for from to to, both counted from 0. An empty
// list with pad 0, fill 1, from 2 and to 4 becomes 0, 0, 1, 1, 1. It only appends: a list already
// past from is not overwritten, and a to below from adds no fill.
void CJavaGenerator::FillRange(QList<int>& list, int pad, int fill, int from, int to) const
{
    while (list.size() < from)
        list.append(pad);
    // A range end beyond the animation is cut to the last frame, so a huge number in the text
    // cannot blow up the list.
    const int end = to > m_frameCount ? m_frameCount - 1 : to;
    for (int k = 0; k < end - from + 1; ++k)
        list.append(fill);
}

void CJavaGenerator::WriteArray(const QString& typeAndName, int index, const QStringList& entries, int perRow)
{
    // A Java byte runs from -128 to 127, so larger values need a cast in a byte array. Entries
    // that already carry a cast, such as "(short)255", fail toInt and pass through unchanged.
    const bool isByte = typeAndName.startsWith(QLatin1String("byte"));
    AppendLine(QStringLiteral("\t%1%2[] =\r\n\t{").arg(typeAndName).arg(index));
    for (int at = 0; at < entries.size(); at += perRow) {
        QString row = QStringLiteral("\t\t");
        for (int k = at; k < std::min<int>(at + perRow, entries.size()); ++k) {
            bool ok = false;
            const int v = entries[k].toInt(&ok);
            if (isByte && ok && v > 127)
                row += QStringLiteral("(byte)");
            row += entries[k];
            if (k + 1 < entries.size())
                row += QLatin1Char(',');
        }
        AppendLine(row);
    }
    AppendLine(QStringLiteral("\t};\r\n"));
}

void CJavaGenerator::WritePositionLists(int i)
{
    const Table& t = m_tables[i];
    const int x0 = leadingNumber(t.At(100));
    const int y0 = leadingNumber(t.At(101));
    QStringList xs, ys;
    // An object without moves gets a single run over all frames. The table is of shorts, so the
    // length may exceed the 255 that CompressRuns allows.
    if (!t.Has(3)) {
        xs << QStringLiteral("(short)255") << QString::number(m_frameCount) << QString::number(x0);
        ys << QStringLiteral("(short)255") << QString::number(m_frameCount) << QString::number(y0);
    } else {
        QList<int> xl, yl;
        // Moves are laid out by start frame, since the lists below can only grow at the end.
        for (const QString& item : SplitSorted(t.At(3), 2)) {
            const QStringList tk = tokens(item);
            const int a0 = tokenNumber(tk, 2) - 1;
            const int e0 = tokenNumber(tk, 3) - 1;
            // Frames before a move hold the last position, or the object's own position before the
            // first move. With x 10, six frames and a move over frames 3 and 4 to 20 and 30, the
            // list is 10, 10, 20, 30, and CompressRuns continues it with 30, 30.
            if (a0 > 0) {
                while (xl.size() < a0)
                    xl.append(xl.isEmpty() ? x0 : xl.last());
                while (yl.size() < a0)
                    yl.append(yl.isEmpty() ? y0 : yl.last());
            }
            const QChar kind = item.isEmpty() ? QChar() : item[0];
            if (kind != QLatin1Char('E') && kind != QLatin1Char('F') && kind != QLatin1Char('P'))
                continue;
            // The points follow the kind letter, the name and the two frames.
            for (int p = 0; p < e0 - a0 + 1 && 4 + p < tk.size(); ++p) {
                const QString& point = tk[4 + p];
                const int comma = point.indexOf(QLatin1Char(','));
                xl.append(leadingNumber(point));
                yl.append(comma < 0 ? 0 : leadingNumber(point.mid(comma + 1)));
            }
        }
        // The conversion keeps each number within Java's short range, so the array needs no casts.
        for (int v : CompressRuns(xl, m_frameCount))
            xs << QString::number(qint16(v));
        for (int v : CompressRuns(yl, m_frameCount))
            ys << QString::number(qint16(v));
    }
    WriteArray(QStringLiteral("short x"), i, xs, 10);
    WriteArray(QStringLiteral("short y"), i, ys, 10);
}

QList<int> CJavaGenerator::RotationByFrame(const QString& slot) const
{
    // Each frame gets the angle the stage shows at it (or at the start of its
    // step, see sampledFrame), by the stage's own rule: the covering turn's angle, else the end angle of the turn that
    // ended last, else none. The table holds a whole turn less that angle,
    // which the player turns counter-clockwise, that is the angle clockwise
    // as on the stage. A turn between equal angles makes one whole turn
    // clockwise here, where the stage holds the angle.
    struct Turn {
        int start, end, smoothness, from, to;
    };
    QList<Turn> turns;
    // With the turns sorted by start frame, the first one found to cover a frame is the one that
    // started earliest.
    for (const QString& item : SplitSorted(slot, 1)) {
        const QStringList tk = tokens(item);
        turns.append({tokenNumber(tk, 1), tokenNumber(tk, 2), tokenNumber(tk, 3), tokenNumber(tk, 4), tokenNumber(tk, 5)});
    }
    QList<int> list;
    for (int frame = 1; frame <= m_frameCount; ++frame) {
        const Turn* covering = nullptr;
        const Turn* ended = nullptr;
        for (const Turn& turn : turns) {
            if (!covering && turn.start <= frame && frame <= turn.end)
                covering = &turn;
            // The comparison is strict, so of two turns ending at the same frame the one that
            // comes first in the sorted order stays.
            if (turn.end < frame && (!ended || turn.end > ended->end))
                ended = &turn;
        }
        int angle = 0;
        if (covering) {
            // The sum is made in 64 bits and capped, so adding a whole turn cannot overflow an
            // int.
            const int to = covering->to != covering->from ? covering->to
                                                          : int(std::min<qint64>(qint64(covering->from) + 360, INT_MAX));
            angle = CEffectRotate::AngleAtFrame(covering->from, to, covering->start, covering->end,
                                                sampledFrame(frame, covering->start, covering->end, covering->smoothness));
        } else if (ended) {
            angle = ended->to;
        }
        // The second remainder brings negative results back into 0 to 359: 90 gives 270, 0 gives
        // 0, and 450 gives -90 and then 270.
        list.append((((360 - angle) % 360) + 360) % 360);
    }
    return list;
}

QList<int> CJavaGenerator::FadeByFrame(const QString& slot) const
{
    // The stage's rule, in steps as for turns, in its track order (the
    // slot's): the level of the fade covering the frame, else the direction of the last fade in the
    // track that has ended, else opaque. Levels become percentages.
    struct Fade {
        int start, end, smoothness;
        bool out;
    };
    QList<Fade> fades;
    for (const QString& item : slot.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList tk = tokens(item);
        // A fade is an inward one only when token 4 starts with "I"; a missing or different word
        // counts as a fade out.
        fades.append({tokenNumber(tk, 1), tokenNumber(tk, 2), tokenNumber(tk, 3),
                      !(tk.size() > 4 && tk[4].startsWith(QLatin1Char('I')))});
    }
    // This is an integer division, so the full level comes out as exactly 100 only while kLevels
    // divides 100.
    constexpr int kPercentPerLevel = 100 / CEffectFade::kLevels;
    QList<int> list;
    for (int frame = 1; frame <= m_frameCount; ++frame) {
        int level = CEffectFade::kLevels;
        const Fade* ended = nullptr;
        const Fade* covering = nullptr;
        for (const Fade& fade : fades) {
            if (fade.start <= frame && frame <= fade.end) {
                covering = &fade;
                break;
            }
            // Each fade that has ended replaces the one before it, so the last in the track
            // counts, not the one with the latest end as for turns and zooms. A record without an
            // end frame reads as 0 and is passed over.
            if (fade.end > 0 && fade.end < frame)
                ended = &fade;
        }
        if (covering)
            level = CEffectFade::LevelAtFrame(covering->out, covering->start, covering->end,
                                              sampledFrame(frame, covering->start, covering->end, covering->smoothness));
        else if (ended)
            level = ended->out ? 0 : CEffectFade::kLevels;
        list.append(level * kPercentPerLevel);
    }
    return list;
}

QList<int> CJavaGenerator::ZoomByFrame(const QString& slot) const
{
    // The stage's rule, in steps as for turns: the percentage of the zoom covering the frame, else
    // the end percentage of the zoom that ended last, else 100. The table
    // holds a quarter of it, to the nearest: the applet scales by entry / 25.
    struct Zoom {
        int start, end, smoothness, from, to;
    };
    QList<Zoom> zooms;
    for (const QString& item : slot.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList tk = tokens(item);
        zooms.append({tokenNumber(tk, 1), tokenNumber(tk, 2), tokenNumber(tk, 3), tokenNumber(tk, 4), tokenNumber(tk, 5)});
    }
    QList<int> list;
    for (int frame = 1; frame <= m_frameCount; ++frame) {
        const Zoom* covering = nullptr;
        const Zoom* ended = nullptr;
        for (const Zoom& zoom : zooms) {
            if (!covering && zoom.start <= frame && frame <= zoom.end)
                covering = &zoom;
            if (zoom.end < frame && (!ended || zoom.end > ended->end))
                ended = &zoom;
        }
        int percent = 100;
        if (covering)
            percent = CEffectZoom::PercentAtFrame(covering->from, covering->to, covering->start, covering->end,
                                                  sampledFrame(frame, covering->start, covering->end, covering->smoothness));
        else if (ended)
            percent = ended->to;
        // Adding 2 rounds to the nearest quarter: 100 gives 25, which is scale 1, and 150 gives
        // 38. From 1018 percent on the entry stays at 255, the most a byte can hold.
        list.append(int(std::clamp<qint64>((qint64(percent) + 2) / 4, 0, 255)));
    }
    return list;
}

void CJavaGenerator::WriteEffectLists(int i)
{
    const Table& t = m_tables[i];
    struct Kind { int slot; const char* name; int perRow; };
    // The name and the object's index together form the Java variable, such as rt3. ArgArray
    // builds the same names for the object list, so both places must agree.
    for (const Kind k : {Kind{4, "byte rt", 10}, Kind{1, "byte fd", 10}, Kind{6, "byte zm", 5}}) {
        if (!t.Has(k.slot))
            continue;
        const QList<int> list = k.slot == 4   ? RotationByFrame(t.At(k.slot))
                                : k.slot == 1 ? FadeByFrame(t.At(k.slot))
                                              : ZoomByFrame(t.At(k.slot));
        const QList<int> runs = CompressRuns(list, m_frameCount);
        QStringList entries;
        if (k.slot == 4) {
            // Angles are halved to fit a byte, so 0 to 359 becomes 0 to 179, and no halved angle
            // can be mistaken for the run mark 255.
            const auto convert = [](int v) { return QString::number(((v % 360) + 360) % 360 / 2); };
            for (int at = 0; at < runs.size(); ++at) {
                // Halving comes after the run compression, so mark and length must be stepped
                // over: twelve frames of 90 give 255, 12, 90 and then 255, 12, 45. An angle of 255
                // arrives as a run of one and becomes 255, 1, 127.
                if (runs[at] == 255 && at + 2 < runs.size()) {
                    entries << QStringLiteral("255") << QString::number(runs[at + 1]) << convert(runs[at + 2]);
                    at += 2;
                } else {
                    entries << convert(runs[at]);
                }
            }
        } else {
            for (int v : runs)
                entries << QString::number(v & 0xff);
        }
        WriteArray(QString::fromLatin1(k.name), i, entries, k.perRow);
    }
}

void CJavaGenerator::WriteVisibilityList(int i)
{
    Table& t = m_tables[i];
    // Slots 125 and 126 hold the first and last visible frame counted from 1; the lists count from
    // 0. Without them the object is there for the whole animation.
    const int first = t.Has(125) ? leadingNumber(t.At(125)) - 1 : 0;
    const int last = t.Has(126) ? leadingNumber(t.At(126)) - 1 : m_frameCount - 1;
    QList<int> list;
    if (!t.Has(5)) {
        // An object visible in all frames gets no table.
        if (first <= 0 && last >= m_frameCount - 1)
            return;
        // With six frames and visible frames 2 to 4 this gives 0, 1, 1, 1. The 0 added after it is
        // the value CompressRuns repeats, so the object stays hidden to the end; without it the
        // last 1 would be repeated.
        FillRange(list, 0, 1, first, last);
        list.append(0);
    } else {
        FillRange(list, 0, 0, 0, first - 1);
        int lastEnd = 0;
        // The records of slot 5 are spans in which the object is hidden. Padding with 1 makes it
        // visible between them. With eight frames and a span from 3 to 4 the list is 1, 1, 0, 0,
        // followed by ones from the FillRange call after the loop.
        for (const QString& item : SplitSorted(t.At(5), 1)) {
            const QStringList tk = tokens(item);
            lastEnd = tokenNumber(tk, 2);
            FillRange(list, 1, 0, tokenNumber(tk, 1) - 1, lastEnd - 1);
        }
        FillRange(list, 1, 1, lastEnd, last);
        list.append(0);
    }
    QStringList entries;
    for (int v : CompressRuns(list, m_frameCount))
        entries << QString::number(v & 0xffff);
    // Filling slot 105 makes ArgArray name this table in the object list, so this must run before
    // WriteObjectList. The slot is set directly because Put would join a second Generate's text to
    // the first.
    t.text[105] = entries.join(QLatin1Char(','));
    t.filled[105] = true;
    WriteArray(QStringLiteral("byte v"), i, entries, 10);
}

// Applies the order changes in force at one frame, counted from 0, to a list that runs from the
// bottom object to the top one. Objects are handled by rising index, each change working on the
// result of those before it. The flag moved is only set here, not cleared, so the caller can
// collect it over all frames.
void CJavaGenerator::OrderForFrame(QList<int>& order, int frame, bool& moved) const
{
    for (int a = 0; a < m_objectCount; ++a) {
        if (!m_tables[a].Has(2))
            continue;
        for (const QString& item : SplitSorted(m_tables[a].At(2), 1)) {
            const QStringList tk = tokens(item);
            if (frame < tokenNumber(tk, 1) - 1 || frame > tokenNumber(tk, 2) - 1)
                continue;
            // A target name may contain blanks, so all tokens from the fifth on are joined again.
            const QString target = tk.size() > 4 ? tk.mid(4).join(QLatin1Char(' ')) : QString();
            int t = -1;
            // Names are compared without regard to case, and the last match wins. Blocks of class
            // 0 are left out, or an empty target would match their empty names.
            for (int k = 0; k < m_names.size(); ++k)
                if (m_classes[k] != 0 && m_names[k].compare(target, Qt::CaseInsensitive) == 0)
                    t = k;
            const int posA = int(order.indexOf(a));
            // Nothing else of that name to place it above (the target was
            // renamed or deleted, or is the object itself): as on the stage,
            // the object goes to the top.
            if (t < 0 || t == a) {
                if (posA + 1 < order.size()) {
                    order.removeAt(posA);
                    order.append(a);
                    moved = true;
                }
                continue;
            }
            const int posT = int(order.indexOf(t));
            if (posA == posT + 1)
                continue;
            order.removeAt(posA);
            // The target is looked up again because removing the object may have shifted it.
            // Placing 0 above 2 in 0, 1, 2, 3 first leaves 1, 2, 3 and then gives 1, 2, 0, 3.
            order.insert(int(order.indexOf(t)) + 1, a);
            moved = true;
        }
    }
}

void CJavaGenerator::WriteDrawOrder()
{
    QList<int> layers;
    for (int k = 0; k < m_objectCount; ++k)
        layers << k;
    // All orders are worked out before anything is written, because a null array is written when
    // nothing moves at any frame.
    QList<QList<int>> orders;
    bool moved = false;
    for (int f = 0; f < m_frameCount; ++f) {
        QList<int> order = layers;
        OrderForFrame(order, f, moved);
        orders << order;
    }
    if (!moved) {
        AppendLine(QStringLiteral("\tshort dOrdr[] = null;"));
        return;
    }
    m_flags.layerChange = true;
    AppendLine(QStringLiteral("\tshort dOrdr[] = \r\n\t{"));
    // A row is written when the order changes, starting from the plain object order, and holds the
    // frame from 0 and then the objects. With two objects, five frames and object 0 above object 1
    // in frames 2 and 3, the rows are 1, 1, 0 and 3, 0, 1, followed by the closing 5.
    QList<int> prev = layers;
    for (int f = 0; f < m_frameCount; ++f) {
        if (orders[f] == prev)
            continue;
        QString line = QStringLiteral("\t\t%1, ").arg(f);
        for (int v : orders[f])
            line += QString::number(v) + QStringLiteral(", ");
        AppendLine(line);
        prev = orders[f];
    }
    // The frame count closes the table: it is one more than the last frame index, so it cannot be
    // confused with a row's frame.
    AppendLine(QStringLiteral("\t\t%1\r\n\t};").arg(m_frameCount));
}

// Writes the tables the object list refers to by name, so it has to come first. Classes 2 and 3
// get positions and effects; of the parsed objects, those of class 1 get no visibility table.
void CJavaGenerator::WriteFrameLists()
{
    AppendLine(QStringLiteral("\r\n\r\n\t//x,y lists"));
    for (int i = 0; i < m_objectCount; ++i) {
        const int c = m_classes[i];
        if (c == 2 || c == 3) {
            WritePositionLists(i);
            WriteEffectLists(i);
        }
        if (c != 1 && c != 0)
            WriteVisibilityList(i);
    }
    WriteDrawOrder();
}

// --- object list ---

QString CJavaGenerator::ArgByte(const Table& t, int id, const QString& def)
{
    // The default is used both when the slot is missing and when its text does not begin with a
    // number.
    bool ok = false;
    const int v = t.Has(id) ? leadingNumber(t.At(id), &ok) : 0;
    // Slot 108 also records which styles occur, for the style keys in TemplateMap. The map is
    // therefore complete only after the object list has been written.
    if (id == 108 && ok) {
        switch (v) {
        case 1: m_flags.clipStyle = true; break;
        case 2: m_flags.tileStyle = true; break;
        case 3: m_flags.centreStyle = true; break;
        case 4: m_flags.sizeToGraphicStyle = true; break;
        default: break;
        }
    }
    // Java does not narrow an int constant passed as an argument, so the cast is needed even for
    // small values. ArgShort does the same for shorts.
    return ok ? QStringLiteral("(byte)%1").arg(v) : def;
}

QString CJavaGenerator::ArgShort(const Table& t, int id, const QString& def) const
{
    bool ok = false;
    const int v = t.Has(id) ? leadingNumber(t.At(id), &ok) : 0;
    return ok ? QStringLiteral("(short)%1").arg(v) : def;
}

QString CJavaGenerator::ArgNumber(const Table& t, int id, const QString& def) const
{
    bool ok = false;
    const int v = t.Has(id) ? leadingNumber(t.At(id), &ok) : 0;
    return ok ? QString::number(v) : def;
}

QString CJavaGenerator::ArgBool(const Table& t, int id, bool def) const
{
    // The default applies to a missing slot only; a slot whose text has no number reads as 0 and
    // gives false.
    const bool on = t.Has(id) ? leadingNumber(t.At(id)) != 0 : def;
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString CJavaGenerator::ArgString(const Table& t, int id, const QString& def, bool hasDefault) const
{
    if (t.Has(id))
        return QLatin1Char('"') + EscapeJavaString(t.At(id)) + QLatin1Char('"');
    // hasDefault separates "no value", written as null, from a default that happens to be an empty
    // text.
    return hasDefault ? QLatin1Char('"') + EscapeJavaString(def) + QLatin1Char('"') : QStringLiteral("null");
}

QString CJavaGenerator::ArgColour(const Table& t, int id, const QString& def) const
{
    // An unreadable colour is treated like a missing one. The default is inserted without a check,
    // so callers must pass either an empty string or three plain numbers.
    const QString c = t.Has(id) ? colourText(t.At(id)) : QString();
    if (!c.isEmpty())
        return QStringLiteral("new Color(") + c + QLatin1Char(')');
    return def.isEmpty() ? QStringLiteral("null") : QStringLiteral("new Color(") + def + QLatin1Char(')');
}

QString CJavaGenerator::ArgArray(const Table& t, int id, const QString& name, int i) const
{
    // The name has to match the one given to WriteArray: the fade table of object 3 is fd3.
    // Without the slot the player gets null.
    return t.Has(id) ? name + QString::number(i) : QStringLiteral("null");
}

QString CJavaGenerator::ArgFont(const Table& t) const
{
    KesLogFont font;
    if (!t.Has(115) || !KesFont::CStringToLogFont(t.At(115), font))
        return QStringLiteral("new Font(\"Dialog\",Font.PLAIN,12)");
    QString style = QStringLiteral("(Font.PLAIN");
    // Only a weight of exactly 700 counts as bold.
    if (font.weight == 700)
        style += QStringLiteral(" | Font.BOLD");
    if (font.italic)
        style += QStringLiteral(" | Font.ITALIC");
    style += QStringLiteral("), ");
    // A Windows font height may be negative, which stands for the character height, while Java
    // needs a positive size. Arial with weight 700 and height -16 gives new Font("SansSerif",
    // (Font.PLAIN | Font.BOLD), 16).
    return QStringLiteral("new Font(\"%1\", %2%3)")
        .arg(EscapeJavaString(javaFamily(font.faceName)), style)
        .arg(std::abs(font.height));
}

void CJavaGenerator::WriteObjectList()
{
    AppendLine(QString());
    AppendLine(QString());
    AppendLine(QStringLiteral("\t//object list"));
    AppendLine(QStringLiteral("\t%1Obj objL[] =").arg(m_className));
    AppendLine(QStringLiteral("\t{"));
    for (int i = 0; i < m_objectCount; ++i) {
        const Table& t = m_tables[i];
        QStringList args;
        // Java picks the constructor by the number and types of the arguments, so the order, the
        // casts and the nulls here must fit the constructors of the Obj class. Each class number
        // has its own argument list.
        switch (m_classes[i]) {
        case 1:
            args << ArgByte(t, 106, QStringLiteral("-1")) << ArgColour(t, 117, QString()) << ArgString(t, 50, QString(), false)
                 << ArgByte(t, 108, QStringLiteral("QOXDef.QOX_ID_TILE")) << ArgShort(t, 103, QStringLiteral("100"))
                 << ArgShort(t, 104, QStringLiteral("100"));
            break;
        case 2:
            args << ArgArray(t, 1, QStringLiteral("fd"), i) << ArgArray(t, 4, QStringLiteral("rt"), i)
                 << ArgArray(t, 6, QStringLiteral("zm"), i) << ArgString(t, 116, m_names[i], true) << ArgBool(t, 119, false)
                 << ArgFont(t) << ArgColour(t, 118, QStringLiteral("0,0,0")) << ArgColour(t, 117, QString())
                 << ArgString(t, 50, QString(), false) << ArgShort(t, 103, QStringLiteral("100"))
                 << ArgShort(t, 104, QStringLiteral("100")) << ArgArray(t, 100, QStringLiteral("x"), i)
                 << ArgArray(t, 101, QStringLiteral("y"), i) << ArgArray(t, 105, QStringLiteral("v"), i);
            break;
        case 3:
            args << ArgByte(t, 106, QStringLiteral("-1")) << ArgArray(t, 1, QStringLiteral("fd"), i)
                 << ArgArray(t, 4, QStringLiteral("rt"), i) << ArgArray(t, 6, QStringLiteral("zm"), i) << ArgBool(t, 119, false)
                 << ArgByte(t, 113, QStringLiteral("1")) << ArgByte(t, 114, QStringLiteral("1"))
                 << ArgByte(t, 111, QStringLiteral("1")) << ArgNumber(t, 120, QString::number(m_fps)) << ArgBool(t, 112, true)
                 << ArgColour(t, 117, QString()) << ArgString(t, 50, QString(), false)
                 << ArgByte(t, 108, QStringLiteral("QOXDef.QOX_ID_SIZETOGRAPHIC")) << ArgShort(t, 103, QStringLiteral("100"))
                 << ArgShort(t, 104, QStringLiteral("100")) << ArgArray(t, 100, QStringLiteral("x"), i)
                 << ArgArray(t, 101, QStringLiteral("y"), i) << ArgArray(t, 105, QStringLiteral("v"), i);
            break;
        case 5:
            args << ArgByte(t, 106, QStringLiteral("-1")) << ArgBool(t, 123, false) << ArgArray(t, 105, QStringLiteral("v"), i);
            break;
        default:
            break;
        }
        AppendLine(QStringLiteral("\t\t// ") + CommentText(m_names[i]));
        // A class number without a case above also ends here. The null keeps the place in the
        // array, so the other objects keep the indexes used in the draw order and in the table
        // names.
        if (args.isEmpty()) {
            // A block whose header did not parse: the player skips it.
            Append(QStringLiteral("\t\tnull"));
        } else {
            AppendLine(QStringLiteral("\t\tnew %1Obj(this, (byte)%2, ").arg(m_className).arg(i));
            for (int a = 0; a + 1 < args.size(); ++a)
                AppendLine(QStringLiteral("\t\t\t\t") + args[a] + QLatin1Char(','));
            Append(QStringLiteral("\t\t\t\t") + args.last() + QLatin1Char(')'));
        }
        if (i + 1 < m_objectCount)
            AppendLine(QStringLiteral(","));
        else
            AppendLine(QString());
        AppendLine(QString());
    }
    AppendLine(QStringLiteral("\t};\t\t// end of object list"));
}

QList<QPair<QString, QString>> CJavaGenerator::TemplateMap() const
{
    // Most values are the words TRUE or FALSE. A transparent object also switches on the FADE and
    // EFFECTS keys, even when no object fades. The flags are filled while parsing and while
    // writing, so the map must be built after the three writing steps.
    const Flags& f = m_flags;
    return {
        {QStringLiteral("DATA"), QString()}, // filled in by Generate
        {QStringLiteral("DEBUG"), boolText(false)},
        {QStringLiteral("APPLET"), boolText(m_appletMode)},
        {QStringLiteral("OBJECT"), boolText(false)},
        {QStringLiteral("TRANSOBJECT"), boolText(false)},
        {QStringLiteral("NOTTRANSOBJECT"), boolText(true)},
        {QStringLiteral("AUTOSTART"), boolText(m_autoStart)},
        {QStringLiteral("NOTAUTOSTART"), boolText(!m_autoStart)},
        {QStringLiteral("ADDNOTIFY"), boolText(!m_appColour.isEmpty() || !m_appTextColour.isEmpty())},
        {QStringLiteral("APPCOLOR"), boolText(!m_appColour.isEmpty())},
        {QStringLiteral("APPTEXT"), boolText(!m_appText.isEmpty())},
        {QStringLiteral("APPTEXTCLR"), boolText(!m_appTextColour.isEmpty())},
        {QStringLiteral("ROTATE"), boolText(f.rotate)},
        {QStringLiteral("ZOOM"), boolText(f.zoom)},
        {QStringLiteral("FADETRANSZOOM"), boolText(f.fade || f.transparent || f.zoom)},
        {QStringLiteral("FADE"), boolText(f.fade || f.transparent)},
        {QStringLiteral("EFFECTS"), boolText(f.effects || f.transparent)},
        {QStringLiteral("AUDIO"), boolText(f.audio)},
        {QStringLiteral("TEXT"), boolText(f.text)},
        {QStringLiteral("EVENTS"), boolText(f.events)},
        {QStringLiteral("IMGSTRIP"), boolText(f.imageStrip)},
        {QStringLiteral("LAYERCHG"), boolText(f.layerChange)},
        {QStringLiteral("CLIPS"), boolText(!m_audioFiles.isEmpty())},
        {QStringLiteral("IMAGES"), boolText(!m_imageFiles.isEmpty())},
        {QStringLiteral("OBJECTOREVENTS"), boolText(f.events)},
        {QStringLiteral("TILESTYLE"), boolText(f.tileStyle)},
        {QStringLiteral("CLIPSTYLE"), boolText(f.clipStyle)},
        {QStringLiteral("CENTERSTYLE"), boolText(f.centreStyle)},
        {QStringLiteral("SIZETOGRAPHICSTYLE"), boolText(f.sizeToGraphicStyle)},
        {QStringLiteral("PLVONLY"), boolText(true)},
        {QStringLiteral("PLVOBJONLY"), boolText(true)},
        {QStringLiteral("DATAONLY"), boolText(false)},
        {QStringLiteral("CLASSONLY"), boolText(true)},
        {QStringLiteral("CLASSNAME"), m_className},
    };
}

bool CJavaGenerator::Generate(const QStringList& templateLines, bool appletMode)
{
    m_appletMode = appletMode;
    m_error.clear();
    m_output.clear();
    // The order is fixed: the visibility tables fill the slot that the object list reads, and all
    // three steps set flags for TemplateMap.
    WriteApplicationData();
    WriteFrameLists();
    WriteObjectList();
    // javac would stop at such a text with a message that names no object.
    m_error = OversizedText();
    // On this and the next failure m_output still holds the data written so far, so the result
    // must be checked before WriteOutput is called.
    if (!m_error.isEmpty())
        return false;
    // An index the player cannot read would leave its objects out unseen.
    if (m_imageFiles.size() > kMaxFiles || m_audioFiles.size() > kMaxFiles) {
        // When both lists are too long, the pictures are reported.
        const bool pictures = m_imageFiles.size() > kMaxFiles;
        m_error = StringTable::format(pictures ? 659 : 660, QString::number(pictures ? m_imageFiles.size() : m_audioFiles.size()),
                                      QString::number(kMaxFiles));
        return false;
    }
    // Without a template the data alone is the output.
    if (templateLines.isEmpty())
        return true;
    // The data is copied first because m_output is replaced by the expanded template below, which
    // contains it in place of DATA.
    const QString data = m_output;
    CScanFile scan;
    scan.SetLines(templateLines);
    scan.SetupReplacementMap();
    for (const auto& entry : TemplateMap())
        scan.UpdateMap(entry.first, entry.first == QLatin1String("DATA") ? data : entry.second);
    QStringList expanded;
    if (!scan.UpdateArrayFromMap(expanded)) {
        m_error = scan.GetError();
        return false;
    }
    // The lines are joined without a separator, so they have to carry their own line ends.
    m_output = expanded.join(QString());
    return true;
}

bool CJavaGenerator::WriteOutput(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // Under a temporary name until complete: the compiler never sees half a
    // source; one that is a link leading out of the animation's folder is not
    // written through.
    return KesFile::WriteFileSafely(path, m_output.toUtf8(), nullptr, QFileInfo(path).absolutePath());
}
