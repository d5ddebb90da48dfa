/*
 * Writes the current project as Vux text and applies Vux text back to it. For writing, a page
 * visitor emits lines page by page and lists what it had to leave out, and the finished bytes then
 * go to disk. For reading, the text becomes a flat list of steps, objects of unregistered classes
 * are dropped, and the remaining steps run in order. The current page, object, event and condition
 * are kept in members between steps, so a step depends on the Begin or name step before it. Names
 * and files noted on the way are renamed or deleted once the steps are done.
 */
#include "publishing/vux/CVuxFile.h"

#include "container/KesControlItem.h"
#include "controls/BuiltinClassIds.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/com/ClassRegistry.h"
#include "platform/storage/Guid.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CExprValidator.h"
#include "project/CPageVisitor.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/CToDoList.h"
#include "project/CreateControlObject.h"
#include "project/ProjectHost.h"
#include "project/UpdateHints.h"
#include "publishing/DestinationPath.h"
#include "publishing/PublishingStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {
// Returned by reference so that the setter and the import share one hook for the whole process. As
// a local static it is built on first use, whatever the order in which other statics start.
std::function<void()>& refreshHook()
{
    static std::function<void()> hook;
    return hook;
}

// A note is kept as one string, label and text joined by a tilde, and the first tilde divides
// them: "Size~12~14" has the label "Size". A note without a tilde has no label.
QString noteLabel(const QString& note) { return note.contains(QLatin1Char('~')) ? note.section(QLatin1Char('~'), 0, 0) : QString(); }
// The rest after the first tilde, so "Size~12~14" gives "12~14" with the later tilde kept. Without
// a tilde the whole note is text.
QString noteText(const QString& note)
{
    const int tilde = int(note.indexOf(QLatin1Char('~')));
    return tilde < 0 ? note : note.mid(tilde + 1);
}

// A lone carriage return counts as a break too, not just a newline.
bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

// The first page item that is not a background, in item order.
QString findFirstPage(const CProjItem& item)
{
    // Searches depth first: a page inside an earlier folder wins over a page that follows the
    // folder at the outer level.
    for (const CProjItem* child : item.children()) {
        if (child->GetKind() == CProjItem::KindPage) {
            if (!static_cast<const CProjItemPage*>(child)->m_bBackground)
                return child->GetName();
            // A background is passed over together with its children.
            continue;
        }
        const QString found = findFirstPage(*child);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Declared ahead because the writer below needs the same mapping as the import code, where it is
// defined.
QString subfolderOf(const QString& typeName);

// A file name below the project's folder for that kind of file is written
// relative to it, the way the reader joins it below the importing project's.
QString writtenFileName(const QString& value, const QString& projectFolder, const QString& subfolder)
{
    // A relative name is already in the written form, and a type without a subfolder has nothing
    // to be relative to, so both pass unchanged.
    if (value.isEmpty() || subfolder.isEmpty() || projectFolder.isEmpty() || !QFileInfo(value).isAbsolute())
        return value;
    // Both paths are cleaned before they are compared, since ".." or doubled separators would
    // defeat the prefix test.
    const QString base = QDir::cleanPath(KesString(projectFolder).AppendDir(subfolder));
    const QString file = QDir::cleanPath(value);
    // The added slash keeps a sibling folder out: "/p/graphics2/a.gif" does not lie below
    // "/p/graphics".
    if (!file.startsWith(base + QLatin1Char('/')))
        return value;
    // Cuts the base and the slash after it. With the base "/p/graphics", 11 characters long,
    // "/p/graphics/a/b.gif" is cut at 12 and gives "a/b.gif".
    return file.mid(base.size() + 1);
}

// A missing list counts as zero, so callers can pass the result of GetActionList without testing
// it.
int countEnabled(const CToDoList* list) { return list ? list->CountEnabled() : 0; }

// Builds the text of the whole project. An item the format cannot carry (a
// line break where the text allows none, a line that would read as a tag) is
// left out, named by page, object and what it is, and the rest is written.
class TextBuilder : public CPageVisitor
{
public:
    // The first entry of the object list is treated as the page's own object. Its members go
    // straight below the page tag, inside an INCLUDE_PAGE block, while the other objects stay
    // outside that block and so do not depend on its condition.
    bool Visit(CDocPage* page) override
    {
        // Used for the left-out report, not for the text. A page without a page object is named by
        // its title.
        m_page = page->pageObject() ? page->pageObject()->GetName() : page->GetTitle();
        w.line(0, QStringLiteral("#IF $$INCLUDE_PAGE=True$$"));
        w.tag(0, Vux::Page, false);
        const CDrawObjList& objects = page->objects();
        if (!objects.isEmpty()) {
            // Otherwise a problem with the page itself would be reported under the last object of
            // the page visited before.
            m_object.clear();
            // Matches the import, which joins a page's file name below the graphics folder.
            m_subfolder = QStringLiteral("graphics");
            // The page's own Text property may not continue over lines, so one with a line break
            // is left out.
            members(objects.first(), 1, false);
        }
        w.line(0, QStringLiteral("#ENDIF"));
        // Starts at 1 because entry 0 was written above as the page itself.
        for (qsizetype i = 1; i < objects.size(); ++i) {
            CDrawObj* obj = objects[i];
            m_object = obj->GetName();
            m_subfolder = subfolderOf(obj->GetTypeName());
            // Without its type and class the object cannot be read back at all.
            if (!check(QStringLiteral("type"), obj->GetTypeName()) || !check(QStringLiteral("class"), obj->GetClassIdText()))
                continue;
            // Both values were checked before this tag is opened, so a rejected object leaves no
            // half-written block behind.
            w.tag(1, Vux::Object, false);
            w.field(2, QStringLiteral("Object"), obj->GetTypeName());
            w.field(2, QStringLiteral("Guid"), obj->GetClassIdText());
            members(obj, 2, true);
            w.tag(1, Vux::Object, true);
            w.line(0, QString());
        }
        w.line(0, QStringLiteral("#IF $$INCLUDE_PAGE=True$$"));
        w.tag(0, Vux::Page, true);
        w.line(0, QString());
        w.line(0, QStringLiteral("#ENDIF"));
        return true;
    }

    // Notes the item as left out; false.
    bool leaveOut(const QString& what, const QString& value)
    {
        // The place is built from the inside out, for example: object "Button1" on page "Start".
        // With no current object the page stands alone.
        QString where = QStringLiteral("page \"%1\"").arg(m_page);
        if (!m_object.isEmpty())
            where = QStringLiteral("object \"%1\" on ").arg(m_object) + where;
        // Shortened to 80 characters and freed of line breaks, so that each entry stays on one
        // line when Write joins the list with newlines.
        QString shown = value.left(80);
        shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The three values are put in by one call, so a "%1" inside a value is not taken for a
        // placeholder.
        m_leftOut << QStringLiteral("the %1 of %2 (%3)").arg(what, where, shown);
        return false;
    }
    // A field's value: anything on one line (or on several, for a value the
    // reader continues).
    bool check(const QString& what, const QString& value, bool multiLine = false)
    {
        // The false result does two jobs: the item is already in the report, and the caller knows
        // to skip it.
        if (!multiLine && hasLineBreak(value))
            return leaveOut(what, value);
        return true;
    }
    // A line written as it stands: on one line and never read as a tag.
    bool checkLine(const QString& what, const QString& line)
    {
        // Stricter than check, because such a line has no field name in front of its content and a
        // tag in it would be read as a tag.
        if (hasLineBreak(line) || Vux::HoldsTag(line))
            return leaveOut(what, line);
        return true;
    }
    // Writes the field or reports it, without telling the caller which. The last argument is the
    // name shown in the report, not part of the text.
    void field(int level, const QString& name, const QString& value, const QString& what)
    {
        if (check(what, value))
            w.field(level, name, value);
    }

    // Writes topics, then properties, then events. The flag tells whether a Text property may run
    // over several lines, which holds for ordinary objects but not for the page's own object.
    void members(CDrawObj* obj, int level, bool textContinues)
    {
        topics(obj, level);
        QList<CPropInfo*> infos;
        obj->ListPropertyInfos(infos);
        for (CPropInfo* info : std::as_const(infos)) {
            // Both conditions are needed: every other property with a line break in its value is
            // reported and left out.
            const bool continued = textContinues && info->m_strName.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0;
            // A name that holds "=" or a tag cannot be read back as this property.
            if (info->m_strName.contains(QLatin1Char('=')) || Vux::HoldsTag(info->m_strName) || hasLineBreak(info->m_strName)) {
                leaveOut(QStringLiteral("property name"), info->m_strName);
                continue;
            }
            if (continued) {
                if (check(info->m_strName, info->m_strValue, true))
                    w.continuedField(level, info->m_strName, info->m_strValue);
            } else if (info->m_strName.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0) {
                // Shortened to be relative to the project's folder, so that the text can be
                // imported into a project stored elsewhere.
                field(level, info->m_strName, writtenFileName(info->m_strValue, m_projectFolder, m_subfolder), info->m_strName);
            } else {
                field(level, info->m_strName, info->m_strValue, info->m_strName);
            }
        }
        // The listed infos belong to this method. They are freed here, after the loop, so the
        // entries skipped by continue are freed as well.
        qDeleteAll(infos);
        events(obj, level);
    }

    // A note is written whole or not at all. Its label and first line become fields, and further
    // lines follow as plain text inside the topic tag.
    void topics(CDrawObj* obj, int level)
    {
        for (const QString& note : obj->GetNotes()) {
            const QString label = noteLabel(note);
            // Splitting at the newline and then cutting a trailing carriage return treats both
            // line endings alike: "a\r\nb" and "a\nb" both give "a" and "b".
            QStringList lines = noteText(note).split(QLatin1Char('\n'));
            for (QString& l : lines)
                if (l.endsWith(QLatin1Char('\r')))
                    l.chop(1);
            // The lines after the first are read as they stand.
            bool writable = check(QStringLiteral("note"), label) && check(QStringLiteral("note"), lines.first());
            // Stops at the first unsuitable line, so a note with several of them appears once in
            // the report.
            for (qsizetype i = 1; writable && i < lines.size(); ++i)
                writable = checkLine(QStringLiteral("note"), lines[i]);
            if (!writable)
                continue;
            // Each topic has its own condition block, so comments can be switched off without
            // touching the properties and events around them.
            w.line(0, QStringLiteral("#IF $$INCLUDE_COMMENTS=True$$"));
            w.tag(level, Vux::Topic, false);
            w.field(level + 1, QStringLiteral("label"), label);
            w.field(level + 1, QStringLiteral("data"), lines.first());
            for (qsizetype i = 1; i < lines.size(); ++i)
                w.line(level + 1, lines[i]);
            w.tag(level, Vux::Topic, true);
            w.line(0, QStringLiteral("#ENDIF"));
            w.line(0, QString());
        }
    }

    // The actions of the list that can be written.
    QList<const CToDoItem*> writable(const CToDoList* list)
    {
        QList<const CToDoItem*> out;
        if (!list)
            return out;
        for (const CToDoItem* item : *list) {
            // Switched-off actions are skipped without an entry in the report, unlike those that
            // cannot be written.
            if (!item->m_bEnabled)
                continue;
            // Text and class id are written as a pair of lines, so both must pass before the item
            // is taken. One without the other would break the pairing.
            const QString stored = item->GetStoredText();
            if (checkLine(QStringLiteral("action"), stored) && check(QStringLiteral("action"), item->m_strClassId))
                out << item;
        }
        return out;
    }

    // Counts first and writes afterwards, so that an event without enabled actions leaves no empty
    // tags. The event name is checked last, which keeps an event that would be skipped anyway out
    // of the report.
    void events(CDrawObj* obj, int level)
    {
        QStringList names;
        obj->ListEventNames(names);
        for (const QString& event : std::as_const(names)) {
            if (!obj->EventHasActions(event))
                continue;
            QStringList conditions;
            obj->GetConditionNames(event, conditions);
            // An event whose actions are all switched off leaves nothing to read back.
            int enabled = 0;
            // Both branches of every condition are counted, since a single enabled action in
            // either one is enough to write the event.
            for (const QString& c : std::as_const(conditions))
                enabled += countEnabled(obj->GetActionList(event, c, true)) + countEnabled(obj->GetActionList(event, c, false));
            if (enabled == 0 || !check(QStringLiteral("event name"), event))
                continue;
            w.tag(level, Vux::Event, false);
            w.field(level + 1, QStringLiteral("name"), event);
            for (const QString& c : std::as_const(conditions)) {
                // The do-always condition is exempt because its text is not written: its actions
                // stand directly below the event.
                if (c != Vux::DoAlwaysText() && !check(QStringLiteral("condition"), c))
                    continue;
                // Shared by the two branch calls. The first branch with something to write opens
                // the condition tag, and the tag is closed once, after both.
                bool opened = false;
                branch(obj, event, c, true, level + 1, opened);
                branch(obj, event, c, false, level + 1, opened);
                if (opened)
                    w.tag(level + 1, Vux::Condition, true);
            }
            w.tag(level, Vux::Event, true);
        }
    }

    void branch(CDrawObj* obj, const QString& event, const QString& condition, bool thenList, int level, bool& opened)
    {
        const QList<const CToDoItem*> items = writable(obj->GetActionList(event, condition, thenList));
        // A list without an action to write writes nothing, as no list does.
        if (items.isEmpty())
            return;
        // Unconditional actions need neither a condition tag nor a branch tag around them.
        if (condition == Vux::DoAlwaysText()) {
            actions(items, level);
            return;
        }
        int tagLevel = level;
        // Opened as late as this so that a condition whose branches are both empty writes no tag.
        if (!opened) {
            w.tag(level, Vux::Condition, false);
            w.field(level + 1, QStringLiteral("Condition"), condition);
            opened = true;
            tagLevel = level + 1;
        }
        const int tag = thenList ? Vux::DoIfTrue : Vux::DoIfFalse;
        w.tag(tagLevel, tag, false);
        actions(items, tagLevel + 1);
        w.tag(tagLevel, tag, true);
    }

    // Two lines for each action: the stored text, then the class id. Nothing is checked here, so
    // pass only lists that came from writable.
    void actions(const QList<const CToDoItem*>& items, int level)
    {
        for (const CToDoItem* item : items) {
            w.line(level, item->GetStoredText());
            w.line(level, item->m_strClassId);
        }
    }

    // Collects the output. BuildText writes the project's header through it before the pages are
    // visited and takes the bytes at the end.
    Vux::LineWriter w;
    // Set by BuildText before the visit. While it is empty, file names are written unchanged.
    QString m_projectFolder;
    // Belongs to the object being written and changes with it; empty for types whose files have no
    // folder of their own.
    QString m_subfolder;
    QStringList m_leftOut;
    // BuildText starts it with the first page's name, so that settings and variables left out
    // before any visit are reported under that page.
    QString m_page;
    // Empty while the project's settings, the variables or a page's own members are written.
    QString m_object;
};

// The page item of the steps' Name property, read ahead: pages that other
// pages name as their background are made as backgrounds.
bool isBackgroundProperty(const QString& name)
{
    return name.compare(QLatin1String("BackgroundPage"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("Background"), Qt::CaseInsensitive) == 0;
}

// Goes through the whole script, because a page can name a background that stands before or after
// it. A background named by several pages is listed repeatedly, which does not matter as the list
// is just searched.
QStringList backgroundNames(const Vux::Script& script)
{
    QStringList names;
    for (const Vux::Step& s : script.steps)
        if (s.kind == Vux::Step::PageProperty && isBackgroundProperty(s.a) && !s.b.isEmpty())
            names << s.b;
    return names;
}

// Looks ahead from a BeginPage step, since the name follows as a property while the page is best
// created under it. Empty when the page has no name.
QString pageNameOf(const Vux::Script& script, qsizetype beginIndex)
{
    for (qsizetype i = beginIndex + 1; i < script.steps.size(); ++i) {
        const Vux::Step& s = script.steps[i];
        // Without this stop, a page that has no name would take the name of the next one.
        if (s.kind == Vux::Step::BeginPage)
            break;
        if (s.kind == Vux::Step::PageProperty && s.a.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            return s.b;
    }
    return QString();
}

// The value as the property takes it: a named value becomes its number.
QString mappedValue(const CPropInfo& info, const QString& value)
{
    // The two lists run in parallel and the shorter one sets the limit. With the names "Left" and
    // "Right" and the ids 0 and 2, "right" becomes "2", while "7" matches no name and stays "7".
    for (qsizetype i = 0; i < info.m_valueNames.size() && i < info.m_valueIds.size(); ++i)
        if (info.m_valueNames[i].compare(value, Qt::CaseInsensitive) == 0)
            return QString::number(info.m_valueIds[i]);
    return value;
}

// Any tag other than audio, data or graphic is handled as text content.
QString contentClassId(int tag)
{
    switch (tag) {
    case Vux::AudioContent: return QString::fromLatin1(BuiltinClassIds::Audio);
    case Vux::DataContent: return QString::fromLatin1(BuiltinClassIds::Data);
    case Vux::GraphicContent: return QString::fromLatin1(BuiltinClassIds::Graphic);
    default: return QString::fromLatin1(BuiltinClassIds::BitText);
    }
}

// Used by both directions: the writer strips this folder from a file name and the import joins it
// again, so a change here affects texts already written. An empty result means that the type's
// file names are left alone.
QString subfolderOf(const QString& typeName)
{
    if (typeName.compare(QLatin1String("Audio"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("audio");
    for (const char* t : {"Graphic", "ImageStrip", "Picture Push Button"})
        if (typeName.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return QStringLiteral("graphics");
    if (typeName.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("text");
    return QString();
}

// Canonical paths resolve links and "..", so a link inside the folder that points elsewhere does
// not count. A file or folder that does not exist has an empty canonical path and gives false.
bool isInsideFolder(const QString& file, const QString& folder)
{
    const QString f = QFileInfo(file).canonicalFilePath();
    const QString d = QFileInfo(folder).canonicalFilePath();
    return !f.isEmpty() && !d.isEmpty() && f.startsWith(d + QLatin1Char('/'));
}
} // namespace

// Replaces the previous hook for all instances. An empty function turns it off, as the import
// tests the hook before calling it.
void CVuxFile::SetRefreshHook(std::function<void()> hook) { refreshHook() = std::move(hook); }

// Works without an open project, too. The first page is looked up once, here, so pages moved or
// added later do not change what this instance writes as first page.
CVuxFile::CVuxFile(const QString& path) : m_strPath(path), m_pProject(CDocProject::GetCurrent())
{
    if (m_pProject)
        m_strFirstPage = findFirstPage(m_pProject->rootItem());
}

// False means that there is no project, and both outputs are then untouched. Items left out do not
// make it fail.
bool CVuxFile::BuildText(QByteArray& text, QStringList& leftOut)
{
    if (!m_pProject)
        return false;
    TextBuilder b;
    // Must be set before the pages are visited, because file names are shortened against it.
    b.m_projectFolder = KesString(m_pProject->GetPathName()).GetPath();
    const ProjectSettingsValues& s = ProjectHost::current().projectSettings();
    b.m_page = m_strFirstPage;
    b.w.line(0, QStringLiteral("#IF $$INCLUDE_PROJECT=True$$"));
    b.w.tag(0, Vux::AppletParameters, false);
    b.w.line(1, QStringLiteral("Applet Size            = %1 x %2").arg(s.m_nWidth).arg(s.m_nHeight));
    b.w.line(1, QStringLiteral("Progressive Rendering  = %1").arg(s.m_nProgressiveRendering ? QStringLiteral("True") : QStringLiteral("False")));
    b.w.line(1, QStringLiteral("Frames per second      = %1").arg(s.m_nFramesPerSecond));
    // The value follows a name on its line, so just a line break can spoil it. If it has one, the
    // whole line is omitted.
    if (b.check(QStringLiteral("applet loading text"), s.m_strStartupMessage))
        b.w.line(1, QStringLiteral("Applet loading text    = ") + s.m_strStartupMessage);
    if (b.check(QStringLiteral("applet loading color"), s.m_strStartupColor))
        b.w.line(1, QStringLiteral("Applet loading color   = ") + s.m_strStartupColor);
    b.w.line(1, QStringLiteral("First page of applet   = ") + m_strFirstPage);
    b.w.tag(0, Vux::AppletParameters, true);
    b.w.line(0, QString());
    b.w.line(0, QStringLiteral("#ENDIF"));

    b.w.tag(0, Vux::Variables, false);
    // The name begins the line and must not read as a tag, whereas the value is only tested for
    // line breaks. The second test is skipped when the first fails, so a variable is reported
    // once.
    for (const CVariable* v : std::as_const(m_pProject->m_variables))
        if (b.checkLine(QStringLiteral("variable \"%1\"").arg(v->m_strName), v->m_strName)
            && b.check(QStringLiteral("variable \"%1\"").arg(v->m_strName), v->m_strValue))
            b.w.field(1, v->m_strName, v->m_strValue);
    b.w.tag(0, Vux::Variables, true);
    b.w.line(0, QString());

    m_pProject->VisitPages(b);
    // Taken after the visit, since the header, the variables and the pages all add to the same
    // list.
    leftOut = b.m_leftOut;
    text = b.w.bytes();
    return true;
}

bool CVuxFile::Write()
{
    // The extension is replaced whatever the caller passed.
    const QString target = KesString(m_strPath).ReplaceExt(QStringLiteral("vux"));
    QByteArray text;
    QStringList leftOut;
    if (!BuildText(text, leftOut))
        return false;
    // Written beside the target and renamed over it, so a failed write
    // leaves an older file as it was; the user is told why it failed.
    QString why;
    if (!KesFile::WriteFileSafely(target, text, &why)) {
        Messages::boxText(QStringLiteral("Unable to write %1. Make sure that the file is not read-only and try again.\n\n%2")
                              .arg(target, why),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Changed after the write has succeeded, so a failed write keeps the path as it was.
    m_strPath = target;
    PublishingStrings::load();
    // Items left out lead to a warning, not to a failure: the file exists and the result is true.
    if (!leftOut.isEmpty())
        Messages::box(PublishingStrings::IDS_VUX_ITEMS_LEFT_OUT, MB_OK | MB_ICONEXCLAMATION, target, leftOut.join(QLatin1Char('\n')));
    return true;
}

namespace {
// Messages the project model would show one by one while the steps are
// applied (a value that does not compile, say) are gathered for the one
// report, answered as if the user pressed Enter.
class GatheredMessages : public MessageService
{
public:
    // Remembers the service in use and takes its place until destruction. Instances must therefore
    // end in reverse order of their creation, as scoped locals do.
    GatheredMessages() : m_previous(MessageService::current()) { MessageService::install(this); }
    ~GatheredMessages() override { MessageService::install(m_previous); }
    // A copy would put the previous service back a second time when destroyed.
    GatheredMessages(const GatheredMessages&) = delete;
    GatheredMessages& operator=(const GatheredMessages&) = delete;
    int show(const QString& text, unsigned style, const QString&) override
    {
        // Nothing is shown here: the text is kept and the caller gets the default answer for the
        // given buttons at once.
        texts << text;
        return Messages::defaultAnswer(style);
    }
    QStringList texts;

private:
    MessageService* m_previous;
};
}

// Objects of a class no control is registered for are found before anything
// is applied, reported with the other problems, and left out with their lines.
void CVuxFile::dropUnknownClasses(Vux::Script& script)
{
    QList<Vux::Step> kept;
    // The nesting depth inside a dropped object. An unknown object sets it to 1, an object inside
    // raises it to 2, and their two end steps bring it back to 0, after which steps are kept
    // again.
    int skipping = 0;
    for (const Vux::Step& s : std::as_const(script.steps)) {
        if (skipping > 0) {
            if (s.kind == Vux::Step::BeginObject)
                ++skipping;
            else if (s.kind == Vux::Step::EndObject)
                --skipping;
            continue;
        }
        // Reached outside dropped objects only, so an unknown class nested in another one adds no
        // problem of its own.
        if (s.kind == Vux::Step::BeginObject && !ClassRegistry::hasFactory(Guid::fromString(s.b))) {
            script.problems << Vux::Problem{s.line, QStringLiteral("No control is registered for the class %1.").arg(s.b)};
            skipping = 1;
            continue;
        }
        kept << s;
    }
    script.steps = kept;
}

// Besides calling the hook, this variant renames the wizard's names and shows a message when the
// file cannot be opened.
bool CVuxFile::ImportAndRefresh(const QString& file) { return importFile(file, true); }
// Keeps the names as they stand in the text, and a file that cannot be opened is answered with
// false alone.
bool CVuxFile::Import(const QString& file) { return importFile(file, false); }

bool CVuxFile::importFile(const QString& file, bool refresh)
{
    // An instance can import more than once, and names or files left from an earlier run would
    // otherwise be renamed or deleted again.
    m_namesRead.clear();
    m_filesToDelete.clear();
    // Fetched again because the current project may have changed since construction.
    m_pProject = CDocProject::GetCurrent();
    QFile in(file);
    if (!m_pProject || !in.open(QIODevice::ReadOnly)) {
        if (refresh)
            Messages::boxText(QStringLiteral("The wizard was unable to create the Temporary files in your Temp directory."));
        return false;
    }
    // One byte more than allowed tells a file that is too large.
    const QByteArray bytes = in.read(Vux::kMaxTextBytes + 1);
    in.close();
    Vux::Script script = Vux::Read(bytes);
    dropUnknownClasses(script);
    // Stops before the first step is applied, so the project is unchanged. Problems that are not
    // fatal go into the report further down.
    if (script.fatal) {
        Messages::boxText(QStringLiteral("The Vux text %1 was not imported:\n").arg(file) + script.ProblemReport(),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    bool applied = false;
    QStringList gathered;
    {
        // The inner scope matters: the usual message service must be back before the report is
        // shown, or the report itself would be gathered and not displayed.
        GatheredMessages messages;
        applied = apply(script, file, refresh);
        gathered = messages.texts;
    }
    // Comes before the test of the result, so the problems are shown even when applying failed
    // halfway.
    if (!script.problems.isEmpty() || !gathered.isEmpty()) {
        QString report = QStringLiteral("Some lines of the Vux text %1 were passed over:\n").arg(file) + script.ProblemReport();
        for (const QString& text : std::as_const(gathered))
            report += QStringLiteral("\n") + text;
        Messages::boxText(report.trimmed(), MB_OK | MB_ICONEXCLAMATION);
    }
    if (!applied)
        return false;

    // The wizard's temporary files go only after a successful import, and
    // only from the exchange file's own folder.
    const QString tempFolder = QFileInfo(file).absolutePath();
    for (const QString& name : std::as_const(m_filesToDelete)) {
        QString joined;
        if (!DestinationPath::JoinBelow(tempFolder, name, joined)) {
            // An absolute name still counts when it lies in that folder.
            if (!QFileInfo(name).isAbsolute() || !isInsideFolder(name, tempFolder))
                continue;
            joined = name;
        }
        // Tested again on the real path, since a joined name may still lead out of the folder
        // through a link. The file test leaves directories alone.
        if (QFileInfo(joined).isFile() && isInsideFolder(joined, tempFolder))
            QFile::remove(joined);
    }
    // Runs last, when names are final and temporary files are gone.
    if (refresh && refreshHook())
        refreshHook()();
    return true;
}

// Prefers the page begun by the text, then the open page whose window is active, then the last
// open one. Null when no page is open, which callers must test.
CDocPage* CVuxFile::targetPage() const
{
    if (m_pPage)
        return m_pPage;
    // Objects outside a page go to the page being edited.
    for (CDocPage* page : m_pProject->openPages())
        if (page->GetPageFrame() && page->GetPageFrame()->isActiveWindow())
            return page;
    return m_pProject->openPages().isEmpty() ? nullptr : m_pProject->openPages().last();
}

// Runs the steps in order. It fails only when a page cannot be created or opened, and what was
// applied before that stays in the project. Steps that do not fit, such as an unknown property or
// one without an object, are passed over.
bool CVuxFile::apply(const Vux::Script& script, const QString& file, bool rename)
{
    ProjectSettingsValues& settings = ProjectHost::current().projectSettings();
    const QStringList backgrounds = backgroundNames(script);
    const QString projectFolder = KesString(m_pProject->GetPathName()).GetPath();
    QStringList sourceFolders = m_contentSourceFolders;
    // The folder of the text itself is searched in addition to the configured ones.
    sourceFolders.prepend(QFileInfo(file).absolutePath());
    // Backgrounds are named after every page exists, so that a page may use
    // a background that comes later in the text.
    QList<QPair<CProjItemPage*, QString>> backgroundLinks;
    // Holds case-folded names, so "Start" and "start" collide. It must follow every page created
    // or renamed below, because the test for a free name relies on it.
    QSet<QString> pageNames;
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    for (quint32 id : std::as_const(ids))
        if (CProjItem* item = CProjItem::FindById(id); item && item->GetKind() == CProjItem::KindPage)
            pageNames.insert(item->GetName().toCaseFolded());

    for (qsizetype i = 0; i < script.steps.size(); ++i) {
        const Vux::Step& s = script.steps[i];
        switch (s.kind) {
        case Vux::Step::AppletSize:
            settings.m_nWidth = s.n1;
            settings.m_nHeight = s.n2;
            // The settings alone do not cover pages that exist already, so these are resized as
            // well.
            m_pProject->SetAllPagesSize(s.n1, s.n2);
            break;
        case Vux::Step::Progressive: settings.m_nProgressiveRendering = s.n1; break;
        case Vux::Step::FramesPerSecond: settings.m_nFramesPerSecond = s.n1; break;
        case Vux::Step::LoadingText: settings.m_strStartupMessage = s.a; break;
        case Vux::Step::CopyContent: {
            bool allowed = false;
            // Content is accepted from the listed folders or below them. Anything else is skipped
            // without a message.
            for (const QString& folder : std::as_const(sourceFolders))
                allowed = allowed || isInsideFolder(s.a, folder);
            if (!allowed)
                break;
            // The temporary object exists to receive the copied file and is deleted right after
            // the copy.
            CDrawRect* temp = m_pProject->storage().CreateTempControlObject(contentClassId(s.n1));
            if (temp) {
                QString placed;
                m_pProject->storage().CopyContentFile(s.a, temp, &placed, QString());
                temp->Delete();
            }
            break;
        }
        // Just noted: importFile deletes the files once the whole import has succeeded, so a
        // failed one can be tried again.
        case Vux::Step::DeleteFile: m_filesToDelete << s.a; break;
        case Vux::Step::AddVariable:
            m_pProject->m_variables.AddVariable(s.a, s.b, QString());
            m_namesRead << s.a;
            break;
        case Vux::Step::BeginPage: {
            const QString name = pageNameOf(script, i);
            const bool background = !name.isEmpty() && backgrounds.contains(name, Qt::CaseInsensitive);
            // Must come before the test for a free name, as it may free exactly this one.
            yieldPageName(name, pageNames);
            // A page whose name is free is made under it at once, which saves
            // looking for a default name among all the others.
            if (!name.isEmpty() && !pageNames.contains(name.toCaseFolded()) && CheckObjectNameSyntax(name, nullptr)) {
                m_pPageItem = background ? m_pProject->CreateBackground(name) : m_pProject->CreatePage(name, QString());
                if (m_pPageItem) {
                    m_pProject->UpdateAllViews(nullptr, UpdateHint::SelectionChanged, m_pPageItem);
                    m_pProject->SetModifiedFlag(true);
                }
            } else {
                // Also taken when the name is in use or malformed. The Name property that follows
                // then sets the proper or a unique name.
                m_pPageItem = background ? m_pProject->AddNewBackground() : m_pProject->AddNewPage();
            }
            if (m_pPageItem)
                pageNames.insert(m_pPageItem->GetName().toCaseFolded());
            // Cleared before the page is opened, so that a failure does not leave the previous
            // page and object as the target.
            m_pPage = nullptr;
            m_pObject = nullptr;
            if (!m_pPageItem || !m_pProject->OpenPage(m_pPageItem->GetId(), false)) {
                m_pPageItem = nullptr;
                return false;
            }
            m_pPage = m_pPageItem->GetDocument();
            // Until the first object begins, events and topics belong to the page itself.
            m_pObject = m_pPage ? m_pPage->pageObject() : nullptr;
            break;
        }
        case Vux::Step::PageProperty: {
            CDrawObj* pageObject = m_pPage ? m_pPage->pageObject() : nullptr;
            if (!m_pPageItem || !pageObject)
                break;
            if (s.a.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                m_namesRead << s.b;
                // The page is new: nothing refers to its provisional name yet.
                QString name = s.b;
                // The usual case for a page created under its own name. The comparison respects
                // case, so a change from "start" to "Start" is still carried out.
                if (m_pPageItem->GetName() == name)
                    break;
                // A name is also changed when another page has it. The last comparison excludes
                // the page itself, so altering just the case is no collision.
                if (name.isEmpty() || !CheckObjectNameSyntax(name, nullptr)
                    || (m_pProject->IsPageName(name) && m_pPageItem->GetName().compare(name, Qt::CaseInsensitive) != 0))
                    m_pProject->MakeUniquePageName(name.isEmpty() ? m_pPageItem->GetName() : name, name);
                pageNames.remove(m_pPageItem->GetName().toCaseFolded());
                m_pPageItem->SetName(name);
                pageNames.insert(name.toCaseFolded());
                if (m_pPage)
                    m_pPage->SetTitle(name);
                // The page list shows the name under the page's picture.
                m_pProject->UpdateAllViews(nullptr, UpdateHint::General, nullptr);
                break;
            }
            if (isBackgroundProperty(s.a)) {
                // Set aside until all steps are done, then resolved by the loop at the end.
                backgroundLinks << qMakePair(m_pPageItem, s.b);
                break;
            }
            CPropInfo info;
            if (!pageObject->GetPropertyInfoByName(s.a, info))
                break;
            QString value = mappedValue(info, s.b);
            // The reverse of writtenFileName. A name that cannot be joined below the folder leaves
            // the property unset.
            if (s.a.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
                QString joined;
                if (!DestinationPath::JoinBelow(KesString(projectFolder).AppendDir(QStringLiteral("graphics")), value, joined))
                    break;
                value = joined;
            }
            pageObject->SetProperty(info, value);
            break;
        }
        case Vux::Step::BeginObject: {
            // Kept because the FileName property comes later and needs the type to find its
            // folder.
            m_strTypeName = s.a;
            m_strClassId = s.b;
            CDocPage* page = targetPage();
            // When creation fails the object is null, and the property, event and topic steps that
            // follow do nothing.
            m_pObject = page ? CreateControlObject(s.b, page) : nullptr;
            break;
        }
        case Vux::Step::ObjectProperty: {
            // Object properties must not land on the page's own object, which is current until an
            // object begins.
            if (!m_pObject || m_pObject == (m_pPage ? m_pPage->pageObject() : nullptr))
                break;
            CPropInfo info;
            if (!m_pObject->GetPropertyInfoByName(s.a, info))
                break;
            QString value = mappedValue(info, s.b);
            if (s.a.compare(QLatin1String("Filename"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
                const QString sub = subfolderOf(m_strTypeName);
                if (!sub.isEmpty()) {
                    QString joined;
                    if (!DestinationPath::JoinBelow(KesString(projectFolder).AppendDir(sub), value, joined))
                        break;
                    value = joined;
                }
            }
            // Noted for renameWizardNames, which runs after all steps.
            if (s.a.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0
                || s.a.compare(QLatin1String("FamilyName"), Qt::CaseInsensitive) == 0)
                m_namesRead << value;
            m_pObject->SetProperty(info, value);
            break;
        }
        case Vux::Step::EndObject: {
            CDrawObj* obj = m_pObject;
            CDocPage* page = obj ? obj->GetPage() : nullptr;
            if (!obj || !page || obj == page->pageObject())
                break;
            int w = s.n3, h = s.n4;
            // Without a size in the step, the object's own properties supply it. At position 10,
            // 20 with a Width of 100 and a Height of 50, the rectangle runs from 10, 20 to 110,
            // 70.
            if (w == 0 && h == 0) {
                CPropInfo info;
                if (obj->GetPropertyInfoByName(QStringLiteral("Width"), info))
                    w = info.m_strValue.toInt();
                if (obj->GetPropertyInfoByName(QStringLiteral("Height"), info))
                    h = info.m_strValue.toInt();
            }
            const PageRect r{s.n1, s.n2, s.n1 + w, s.n2 + h};
            // An empty rectangle is not applied, so the object keeps the one it has.
            if (!IsRectEmpty(r)) {
                page->UpdateAllViews(nullptr, UpdateHint::ObjectLoaded, obj);
                page->SetObjectRect(obj, r);
            }
            obj->SyncControlExtent();
            if (m_bSelectImportedObjects)
                page->SelectObject(obj, nullptr, true);
            obj->Invalidate();
            break;
        }
        // The list gathers the conditions of one event in order of appearance, so it starts empty
        // for each.
        case Vux::Step::BeginEvent: m_conditionsSeen.clear(); break;
        case Vux::Step::EventName:
            m_strEvent = s.a;
            // Added when missing, so that the actions below have an event to go to.
            if (m_pObject && !m_pObject->FindEvents(s.a))
                m_pObject->AddEvent(s.a);
            break;
        case Vux::Step::EventAction:
        case Vux::Step::BranchAction: {
            if (!m_pObject)
                break;
            // Actions directly below the event carry no condition of their own and are filed under
            // the do-always text. Branch actions use the condition read last.
            const bool always = s.kind == Vux::Step::EventAction;
            const QString condition = always ? Vux::DoAlwaysText() : m_strCondition;
            QString name, value, compiled, display;
            Vux::SplitField(s.a, name, value);
            NormalizeToDoValue(value, s.n1 != 0, compiled, display);
            m_pObject->AddAction(m_strEvent, condition, s.n2 != 0, s.a, QString(), s.b);
            // The list is fetched after the action was added, and its last item is taken as the
            // new one to receive the compiled value.
            if (CToDoList* list = m_pObject->GetActionList(m_strEvent, condition, s.n2 != 0))
                if (!list->isEmpty())
                    list->last()->m_strCompiled = compiled;
            if (!m_conditionsSeen.contains(condition, Qt::CaseInsensitive))
                m_conditionsSeen << condition;
            break;
        }
        case Vux::Step::ConditionText: {
            m_strCondition = s.a;
            if (!m_pObject)
                break;
            QString display;
            const QString compiled = NormalizeExpression(s.a, display);
            m_pObject->SetEventEnabled(m_strEvent, true);
            // Added even if no action follows, and passed on with its compiled form next to the
            // text as written.
            m_pObject->AddCondition(m_strEvent, s.a, true, &compiled);
            if (!m_conditionsSeen.contains(s.a, Qt::CaseInsensitive))
                m_conditionsSeen << s.a;
            break;
        }
        case Vux::Step::EndEvent:
            // Done once the event is complete, so that the conditions end up in the order of the
            // text.
            if (m_pObject)
                m_pObject->ReorderConditions(m_strEvent, m_conditionsSeen);
            break;
        case Vux::Step::AddTopic: {
            if (!m_pObject)
                break;
            QStringList notes = m_pObject->GetNotes();
            // Joined the way noteLabel and noteText take it apart: "Hint" and "Press here" become
            // "Hint~Press here".
            notes << s.a + QLatin1Char('~') + s.b;
            m_pObject->SetNotes(notes);
            break;
        }
        }
    }
    // By now every page of the text exists. A page with a page object gets the background through
    // its property, any other through the page item.
    for (const auto& link : std::as_const(backgroundLinks)) {
        CDocPage* doc = link.first->GetDocument();
        const QString name = link.second;
        if (doc && doc->pageObject()) {
            CPropInfo info;
            if (doc->pageObject()->GetPropertyInfoByName(QStringLiteral("BackgroundPage"), info))
                doc->pageObject()->SetProperty(info, name);
        } else {
            link.first->SetBackgroundByName(name);
        }
    }
    // Comes after the steps and background links, because it has to find objects and references
    // under the names the text used.
    if (rename)
        renameWizardNames();
    m_pProject->SetModifiedFlag(true);
    return true;
}

void CVuxFile::yieldPageName(const QString& name, QSet<QString>& pageNames)
{
    // The empty start page of a project made for this import gives its name up.
    if (m_nYieldingPageId == 0 || name.isEmpty() || !pageNames.contains(name.toCaseFolded()))
        return;
    // The name may belong to a different page, which keeps it. The ids and names must both match
    // before anything is renamed.
    CProjItem* holder = CProjItem::FindById(m_nYieldingPageId);
    if (!holder || holder->GetName().compare(name, Qt::CaseInsensitive) != 0)
        return;
    QString other;
    m_pProject->MakeUniquePageName(QStringLiteral("Page"), other);
    // The set is changed along with the page, or the caller would still find the name taken and
    // fall back to a default one.
    pageNames.remove(name.toCaseFolded());
    holder->SetName(other);
    pageNames.insert(other.toCaseFolded());
    if (CDocPage* doc = static_cast<CProjItemPage*>(holder)->GetDocument())
        doc->SetTitle(other);
    m_pProject->UpdateAllViews(nullptr, UpdateHint::General, nullptr);
}

// Strips the wizard's prefix from the names noted during the import and carries each change
// through to its references. A name without the prefix is left alone.
void CVuxFile::renameWizardNames()
{
    static const QString prefix = QStringLiteral("wz__");
    CDocPage* page = targetPage();
    for (const QString& oldName : std::as_const(m_namesRead)) {
        if (!oldName.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString base = oldName.mid(prefix.size());
        // A name that consists of the prefix alone has nothing left to be called and stays.
        if (base.isEmpty())
            continue;
        // Bounded: past this many candidates the name stays as the wizard wrote it.
        QString candidate;
        bool found = false;
        // Tries the plain name first, then numbers it: "wz__Button" becomes "Button", or "Button1"
        // if that is taken, then "Button2". A candidate must be free among variables, pages and
        // the objects of the target page.
        for (int n = 0; n <= 9999 && !found; ++n) {
            candidate = n == 0 ? base : base + QString::number(n);
            found = !m_pProject->IsVariableName(candidate) && !m_pProject->IsPageName(candidate)
                    && (!page || page->objects().ValidateObjectName(candidate, nullptr, nullptr));
        }
        if (!found)
            continue;
        // An object on the target page takes precedence. If none has the old name, it is looked
        // for as a variable and on all pages.
        CDrawObj* obj = page ? page->objects().FindObjectByName(oldName) : nullptr;
        if (obj) {
            CPropInfo info;
            if (obj->GetPropertyInfoByName(QStringLiteral("Name"), info))
                obj->SetProperty(info, candidate);
        } else {
            if (m_pProject->IsVariableName(oldName))
                m_pProject->m_variables.RenameVariable(oldName, candidate);
            // Visits every page of the project, since the name may be used outside the target
            // page.
            CRenameVisitor visitor;
            visitor.m_strOldName = oldName;
            visitor.m_strNewName = candidate;
            visitor.m_nKind = 1;
            m_pProject->VisitPages(visitor);
        }
        if (page) {
            // Needed in both cases, as setting the object's name does not go through the visitor
            // above.
            page->RenameReferences(1, oldName, candidate);
            // With exactly one object selected, the views are told about it so that they can show
            // the new names.
            if (page->selection().size() == 1)
                page->UpdateAllViews(nullptr, UpdateHint::NamesChanged, page->selection().first());
        }
    }
}
