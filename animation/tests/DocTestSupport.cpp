/*
 * Gives the fake file layer its two operations. The failure flag is tested first, so a failing
 * call leaves the document and the last `written` list as they were.
 */
#include "DocTestSupport.h"

#include "animation/CAnimStage.h"

bool FakeFileIO::WriteAnimation(CDocAnimator& document, const QString& path)
{
    if (failWrites)
        return false;
    written = QStringList{path};
    for (const CAnimObject* o : document.GetBaseList())
        written << o->GetName();
    return true;
}

bool FakeFileIO::ReadAnimation(CDocAnimator& document, const QString&)
{
    if (failReads)
        return false;
    document.AddObject(document.GetStage());
    for (const QString& name : toRead) {
        CAnimObject* o = document.GetObjectStore().CreateObject(CAnimObject::ClassText, CRect(), &document.GetMediaImporter());
        document.AddObject(o);
        // The toUtf8() temporary lives until the end of this statement, long enough for
        // MakeRecords to copy the text.
        o->SetPropRecords(MakeRecords({{124, name.toUtf8().constData()}, {125, "1"}, {126, "50"}, {100, "10"}, {101, "10"}, {103, "40"}, {104, "20"}}));
    }
    return true;
}
