/*
 * Keeps the list of open animators from their notices, applies saves and resizes to the project's
 * animation objects, and starts or raises an animator for an object. OnCopyData is the inward
 * path: it parses the bytes, then changes either m_records or the object. EditAnimation is the
 * outward path: it looks for a record first and otherwise launches the command built by
 * AnimatorCommand. Project and editor are reached only through the hooks, which may be left empty.
 */
#include "editor/CAnimatorLink.h"

#include "editor/LinkedAnimationObject.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/ipc/ProgramEndpoint.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString kFileNameProperty = QStringLiteral("Filename");
}

CAnimatorLink::CAnimatorLink(Hooks hooks) : m_hooks(std::move(hooks)) {}

CAnimatorLink::~CAnimatorLink() = default;

// Returns the first record whose name matches without regard to case. The record stays owned by
// m_records, so the pointer is good only until a Closed notice erases it.
const KesAniApi* CAnimatorLink::FindRecord(const QString& name) const
{
    for (const auto& r : m_records)
        if (r->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return r.get();
    return nullptr;
}

bool CAnimatorLink::OnCopyData(const QByteArray& data)
{
    auto record = std::make_unique<KesAniApi>();
    // Anything that is not a notice is dropped like a notice of an unknown kind.
    if (!record->SetData(data))
        return true;
    switch (record->m_nKind) {
    case KesAniApi::Opened:
        m_records.push_back(std::move(record));
        return true;
    case KesAniApi::Closed:
        // Removes the first match only, so of two records with one name the later stays. The loop
        // must end right after erase, which invalidates the iterator.
        for (auto it = m_records.begin(); it != m_records.end(); ++it)
            if ((*it)->m_strName.compare(record->m_strName, Qt::CaseInsensitive) == 0) {
                m_records.erase(it);
                break;
            }
        return true;
    case KesAniApi::Saved:
    case KesAniApi::Resized:
        break;
    default:
        return true;
    }

    LinkedAnimationObjects* objects = m_hooks.objects ? m_hooks.objects() : nullptr;
    LinkedAnimationObject* object = objects ? objects->FindAnimationObject(record->m_strName) : nullptr;
    if (!object)
        return true;
    QString fileName;
    if (record->m_nKind == KesAniApi::Saved) {
        fileName = object->FileName();
        // An object saved for the first time gets a name from its record: "Ball" becomes Ball.pva
        // in the project's folder.
        if (fileName.isEmpty()) {
            object->ShowPropertyRow(kFileNameProperty);
            if (m_hooks.showObjectEditor)
                m_hooks.showObjectEditor();
            fileName = KesString(KesString(objects->ProjectPath()).GetPath())
                           .AppendFile(record->m_strName + QStringLiteral(".pva"));
            object->SetFileName(fileName);
        }
    }
    // Only the size comes from the notice. An object at (10, 20) sized 50 by 40 that receives 80
    // by 60 stays at (10, 20).
    const QRect old = object->Rect();
    object->SetRect(QRect(old.left(), old.top(), record->m_nWidth, record->m_nHeight));
    // Runs last, when the object already has its file name and size. A Resized notice leaves
    // fileName empty and starts no helper.
    if (record->m_nKind == KesAniApi::Saved && m_hooks.startCompileHelper)
        m_hooks.startCompileHelper(fileName);
    return true;
}

bool CAnimatorLink::EditAnimation(LinkedAnimationObject& object)
{
    if (const KesAniApi* running = FindRecord(object.Name())) {
        // A record whose animator has gone stays; a new animator is started.
        if (ProgramEndpoint::exists(running->m_hWnd) && ProgramEndpoint::requestRaise(running->m_hWnd))
            return false;
    }
    LinkedAnimationObjects* objects = m_hooks.objects ? m_hooks.objects() : nullptr;
    if (!objects)
        return false;
    QString folder = KesString(objects->ProjectPath()).GetPath();
    // Drops a trailing slash, so "/home/demo/" becomes "/home/demo", but the length test keeps the
    // root "/" whole.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QRect r = object.Rect();
    const quint32 editor = m_hooks.editorWindow ? m_hooks.editorWindow() : 0;
    ProcessSpec spec = AnimatorCommand(object.Name(), folder, r.width(), r.height(), editor, object.FileName());
    return ProcessLauncher::current()->start(spec) != nullptr;
}

QString CAnimatorLink::AnimatorProgram()
{
    // Installed, the programs share a folder; in the build tree each has its
    // own (and the editor's tests sit one folder deeper).
    const QString dir = QCoreApplication::applicationDirPath();
    // The first candidate that is a file wins, so a program beside the editor goes before one in
    // the build tree.
    for (const QString& candidate : {dir + QStringLiteral("/animator"), dir + QStringLiteral("/../animator/animator"),
                                     dir + QStringLiteral("/../../animator/animator")})
        if (KesFile::IsFile(candidate))
            return QDir::cleanPath(candidate);
    return QStringLiteral("animator");
}

ProcessSpec CAnimatorLink::AnimatorCommand(const QString& name, const QString& folder, int width, int height,
                                           quint32 editorWindow, const QString& fileName)
{
    ProcessSpec spec;
    spec.program = AnimatorProgram();
    // Values are joined to their switches: "Ball" at 80 by 60 gives -NBall, -w80 and -h60. The
    // file name has no switch, comes last and is left out when empty.
    spec.arguments = {QStringLiteral("-N") + name, QStringLiteral("-D") + folder,
                      QStringLiteral("-w%1").arg(width), QStringLiteral("-h%1").arg(height),
                      QStringLiteral("-W%1").arg(editorWindow)};
    if (!fileName.isEmpty())
        spec.arguments << fileName;
    spec.detached = true;
    return spec;
}
