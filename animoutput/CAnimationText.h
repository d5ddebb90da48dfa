#pragma once

#include <QString>
#include <QStringList>

class CAnimObject;
class CDocAnimator;
class CPropRecord;
class CPropRecordArray;

// The text form of an animation: a header "QOX 1.1 <objects> <settings>
// <events>", the animation settings as "id value" lines, one line per
// timeline event ("frame action data"), then one block per object (the
// object copy format's block: "name class lines" and "id value" lines). Every
// line ends with CR LF; LF alone is accepted when reading.
//
// Reading parses the whole text before anything reaches the document, so a
// text that is refused leaves the document exactly as it was.
class CAnimationText
{
public:
    enum Error : int {
        NoError,
        NoPath,
        CannotOpen,
        TooLarge,
        ReadFailed,
        NotAnimation, // too short, or no "QOX" at the start
        BadHeader,
        OldVersion,
        NoObjects,
        Truncated,
        CannotWrite,
        Interrupted, // the program was asked to end while reading
    };

    // The largest file the reader takes; an animation text is a few
    // kilobytes, so anything near this is not one.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr int kMajorVersion = 1;
    static constexpr int kMinorVersion = 1;
    static constexpr int kSettingLines = 7;

    // Text only, no document (the object blocks of the clipboard).
    CAnimationText() = default;
    // Bound to a document; the Java-output flag is set, as the Java build
    // wants it. Writers of the animation file clear it.
    explicit CAnimationText(CDocAnimator& document);
    virtual ~CAnimationText() = default;

    bool IsJavaOutput() const { return m_javaOutput; }
    void SetJavaOutput(bool on) { m_javaOutput = on; }
    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    Error GetError() const { return m_error; }
    // What went wrong, in words, for the log; empty after success.
    QString GetErrorText() const;
    // What reading cut back to the program's limits; empty when nothing was.
    const QStringList& GetReadNotices() const { return m_notices; }

    // Replaces the text with the whole text of the bound document. Objects
    // are written at their frame-1 positions and shown at the current frame
    // again afterwards. False without a document.
    bool BuildText();
    void WriteHeader(int objectCount, int settingCount, int eventCount);
    // One line per record: "id value", or the value alone for a timeline
    // event (52); empty values are left out except 116 and 130. The records
    // are deleted. Returns the number of lines written.
    int WriteRecordLines(CPropRecordArray& records);
    void WriteObject(const CAnimObject& object, bool javaOutput);

    // Writes the text through a temporary file in the target's folder that is
    // then renamed over the target, so a failed write leaves any previous file
    // as it was. False (nothing touched) when the text does not start with the
    // magic word.
    static bool WriteFile(const QString& path, const QString& text, Error* error = nullptr);
    // Reads and parses an animation file into the bound document.
    bool ReadFile(const QString& path);
    // Checks the length and magic of a file's bytes, then parses them.
    bool ReadBytes(const QByteArray& bytes);
    bool ParseText(const QString& text);

    static bool ParseHeader(const QString& line, int& objectCount, int& settingCount, int& eventCount,
                            Error* error = nullptr);
    static bool ParseObjectHeader(const QString& line, QString& name, int& classId, int& lineCount);
    static bool ParsePropertyLine(CPropRecord& record, const QString& line);
    // A timeline event record (52) of a whole line; never fails.
    static void ParseEventLine(CPropRecord& record, const QString& line);

private:
    bool Fail(Error error, const QString& detail = QString());

    CDocAnimator* m_document = nullptr;
    QString m_text;
    bool m_javaOutput = false;
    Error m_error = NoError;
    QStringList m_notices;
    QString m_detail;
};
