#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CAnimationText;

// Turns an animation text (written with the Java-output flag) into the data
// block of the player applet: settings, timeline events, file lists, the
// per-frame tables and the object list, and decides from what the animation
// uses which optional parts of the player template are kept. Works on the
// text only; the document is never touched.
class CJavaGenerator
{
public:
    static constexpr int kSlots = 133;
    // The player reads a file index from a Java byte, unsigned, with -1
    // (255) for none: 255 picture files and 255 sound files at most.
    static constexpr int kMaxFiles = 255;
    // A class file holds a string constant in at most this many bytes of
    // its modified UTF-8.
    static constexpr int kMaxConstantBytes = 65535;

    // One object block's records by property id; effects of one kind are
    // joined by "|" in one slot.
    struct Table {
        std::array<QString, kSlots> text;
        std::array<bool, kSlots> filled{};
        bool Has(int id) const { return id >= 0 && id < kSlots && filled[size_t(id)]; }
        const QString& At(int id) const { return text[size_t(id)]; }
        void Put(int id, const QString& value);
    };

    // The generator that writes `outputPath`; the class name is the path's
    // file name up to its first ".". The text is parsed at once.
    CJavaGenerator(const QString& outputPath, const QStringList& textLines);

    // Builds the data block and, with template lines, expands the template
    // around it. False when the animation uses more files than the player
    // can address or the template is malformed (the output is then the data
    // block alone and GetError says why, in words for the user). A text the
    // class file cannot hold as a constant is refused the same way, naming
    // its object.
    bool Generate(const QStringList& templateLines, bool appletMode = true);
    // Deletes the file and writes the output; false when it cannot be written.
    bool WriteOutput(const QString& path) const;

    const QString& GetOutput() const { return m_output; }
    const QString& GetClassName() const { return m_className; }
    const QString& GetError() const { return m_error; }

    // Java string literal contents: backslash and double quote get a
    // backslash; line breaks and other control characters become octal
    // escapes and anything beyond ASCII a \u escape, so no value can end the
    // literal or the line it stands on.
    static QString EscapeJavaString(const QString& text);
    // The bytes a text takes as a class file's string constant.
    static qint64 ConstantBytes(const QString& text);
    // Text for a line comment: it cannot end the comment or start an escape.
    static QString CommentText(const QString& text);
    // The run-length form of a per-frame list, fitted to `frameCount`.
    static QList<int> CompressRuns(QList<int> list, int frameCount);
    // An action record's text as the player reads it (file names of play-audio
    // actions become indices; URL data gets ";" before a frame name).
    QString TransformAction(const QString& text);

    // The generated data's time stamp; tests fix it.
    static void SetClock(std::function<QDateTime()> clock);

    // Flags as the template switches see them.
    struct Flags {
        bool rotate = false, fade = false, zoom = false, transparent = false, effects = false;
        bool debug = false, audio = false, text = false, events = false, imageStrip = false;
        bool layerChange = false, clipStyle = false, tileStyle = true, centreStyle = false;
        bool sizeToGraphicStyle = true;
    };
    const Flags& GetFlags() const { return m_flags; }
    // The name/value pairs handed to the template preprocessor, in order.
    QList<QPair<QString, QString>> TemplateMap() const;

    const QStringList& GetImageFiles() const { return m_imageFiles; }
    const QStringList& GetAudioFiles() const { return m_audioFiles; }

private:
    QString NextLine();
    void ParseText();
    int AddFileName(QStringList& list, const QString& name);
    void Append(const QString& text);
    void AppendLine(const QString& text);

    // The message for the first text the class file cannot hold; empty
    // when every one fits.
    QString OversizedText() const;
    void WriteApplicationData();
    void WriteFrameLists();
    void WritePositionLists(int i);
    void WriteEffectLists(int i);
    // The rotate, fade and zoom tables before encoding: one entry per frame.
    QList<int> RotationByFrame(const QString& slot) const;
    QList<int> FadeByFrame(const QString& slot) const;
    QList<int> ZoomByFrame(const QString& slot) const;
    void WriteVisibilityList(int i);
    void WriteDrawOrder();
    void WriteObjectList();
    void WriteArray(const QString& typeAndName, int index, const QStringList& entries, int perRow);

    void FillRange(QList<int>& list, int pad, int fill, int from, int to) const;
    static QStringList SplitSorted(const QString& text, int tokenPosition);
    void OrderForFrame(QList<int>& order, int frame, bool& moved) const;

    QString ArgByte(const Table& t, int id, const QString& def);
    QString ArgShort(const Table& t, int id, const QString& def) const;
    QString ArgNumber(const Table& t, int id, const QString& def) const;
    QString ArgBool(const Table& t, int id, bool def) const;
    QString ArgString(const Table& t, int id, const QString& def, bool hasDefault) const;
    QString ArgColour(const Table& t, int id, const QString& def) const;
    QString ArgArray(const Table& t, int id, const QString& name, int i) const;
    QString ArgFont(const Table& t) const;

    int m_indent = 0;
    QStringList m_lines;
    QString m_className;
    QString m_output;
    QList<Table> m_tables;
    QList<int> m_classes;
    QStringList m_names;
    QStringList m_eventLines;
    int m_objectCount = 0;
    int m_settingCount = 0;
    int m_eventCount = 0;
    int m_frameCount = 0;
    int m_fps = 15;
    QString m_appColour, m_appText, m_appTextColour;
    bool m_autoStart = true;
    bool m_loop = false;
    bool m_appletMode = true;
    int m_layerCount = 0;
    int m_cursor = 0;
    QStringList m_audioFiles;
    QStringList m_imageFiles;
    Flags m_flags;
    QString m_error;
};
