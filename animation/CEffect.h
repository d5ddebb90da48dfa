#pragma once

#include "animation/RecordText.h"
#include "platform/gdi/GdiTypes.h"

#include <QString>

class CAnimObject;
class CEffect;
class CPropRecord;

// Runs the edit dialog of an effect; the animator installs its dialogs here,
// so the model never opens a window itself.
class CEffectEditor
{
public:
    virtual ~CEffectEditor() = default;
    // Shows the dialog of the effect's kind. `effect` is the effect edited
    // (in its track) or, for a new one, a scratch effect of the kind owned by
    // the object and in no track; `values` starts as a copy carrying the name,
    // range and values to show and, on OK, holds what the user accepted.
    virtual bool RunEffectDialog(CEffect& effect, CEffect& values, bool isNew) = 0;
    static CEffectEditor* current();
    static void install(CEffectEditor* editor); // not owned; null removes it
};

// An effect changes one aspect of its object over an inclusive range of
// frames. What it does at a frame is computed by the object; the effect holds
// its values and reads and writes its record text.
class CEffect
{
public:
    enum Type : int {
        TypeFade = 1,
        TypeLayerChange = 2,
        TypeRotate = 4,
        TypeHide = 5,
        TypeZoom = 6,
        TypePolylinePath = 7,
        TypeFreehandPath = 8,
        TypeEllipsePath = 9,
    };
    enum Track : int { TrackPath = 0, TrackFade, TrackLayerChange, TrackRotate, TrackHide, TrackZoom, TrackCount };

    explicit CEffect(int typeId);
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;
    virtual ~CEffect() = default;

    // Sets the start frame when it is positive.
    virtual bool SetStartFrame(int frame);
    virtual bool SetEndFrame(int frame);
    // Takes another effect's values through its record, then its owner.
    virtual void CopyFrom(const CEffect& other);
    virtual bool IsEffect() const { return true; }
    virtual void WriteRecord(CPropRecord& record) const = 0;
    // False (nothing changed) for a record of another type or one that does not parse.
    virtual bool ReadRecord(const CPropRecord& record) = 0;
    // Opens the kind's dialog through the installed editor and records the
    // change as one task; a path effect starts editing its path instead.
    virtual bool Edit();

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetStartFrame() const { return m_startFrame; }
    int GetEndFrame() const { return m_endFrame; }
    int GetTypeId() const { return m_typeId; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    COLORREF GetBarColor() const { return m_barColor; }
    CAnimObject* GetOwner() const { return m_owner; }
    void SetOwner(CAnimObject* owner) { m_owner = owner; }
    bool Covers(int frame) const { return m_startFrame <= frame && frame <= m_endFrame; }
    // A new effect of the same kind with the same values.
    CEffect* Clone() const;

    // A new effect with its defaults for a type id; null for other ids.
    static CEffect* Create(int typeId);
    static int TrackIndexForType(int typeId); // -1 for other ids
    static COLORREF BarColorForType(int typeId);
    static int ImageIndexForType(int typeId); // -1 for other ids
    // The string id of a track's default name base.
    static int NameBaseStringId(int trackIndex);
    // The longest range an effect record may give (ten times the longest animation).
    static constexpr int kMaxFrames = 10000;

protected:
    // Reads "name start end" at the start of a record text; false when they
    // do not parse or do not form a range (start at least 1, end not before start).
    static bool ReadHead(RecordText::Scanner& scanner, QString& name, int& start, int& end);
    void SetRange(int start, int end) { m_startFrame = start; m_endFrame = end; }
    QString HeadText() const;
    // Records whose body is three numbers (smoothness, from, to): the text is
    // written from the head and the numbers; reading takes the name and the
    // range only when the whole record parses.
    void WriteThreeNumberRecord(CPropRecord& record, int a, int b, int c) const;
    bool ReadThreeNumberRecord(const CPropRecord& record, int& a, int& b, int& c);

    QString m_name;
    int m_endFrame = 0;
    int m_startFrame = 1;
    int m_typeId;
    bool m_selected = false;
    COLORREF m_barColor;
    CAnimObject* m_owner = nullptr;
};
