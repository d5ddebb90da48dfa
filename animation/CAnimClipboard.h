#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CDocAnimator;
class CEffect;

// The system clipboard as the animator uses it: one block of bytes under a
// format name at a time. The real one sits on QClipboard; tests install
// their own.
class ClipboardService
{
public:
    virtual ~ClipboardService() = default;
    // Empties the clipboard and leaves the block under the format alone on it.
    virtual bool SetData(const QString& format, const QByteArray& data) = 0;
    virtual bool HasFormat(const QString& format) const = 0;
    virtual QByteArray Data(const QString& format) const = 0;

    // The installed service, else one over the application's QClipboard.
    static ClipboardService& current();
    static void install(ClipboardService* service); // not owned; null restores the default

    // Counts the clipboard's changes, so whoever asks about its contents
    // often can keep the answer until the next change. A service calls
    // NotifyChanged whenever its contents change; the QClipboard service
    // does so from the clipboard's change signal.
    static quint64 ChangeCount();
    static void NotifyChanged();
};

// The same over QClipboard: each format name travels as its own MIME type.
class QtClipboardService : public ClipboardService
{
public:
    bool SetData(const QString& format, const QByteArray& data) override;
    bool HasFormat(const QString& format) const override;
    QByteArray Data(const QString& format) const override;
};

// Copy, Cut and Paste of objects and effects. Objects travel in the object
// copy format (`CObjectArchive`, the one the undo tasks keep deleted objects
// in); effects as their records: a count, then per effect its owner's id,
// its type, its index in its track and its record text with a closing zero
// byte, integers 32-bit little-endian.
namespace CAnimClipboard {

extern const char* const kObjectFormat; // "Pivra Animator Object"
extern const char* const kEffectFormat; // "Pivra Animator Effect"
// "application/x-pivra-animator-object" for "Pivra Animator Object".
QString MimeTypeFor(const QString& formatName);

// The effects in order; an effect no longer in its owner's track is left out.
QByteArray CopyEffects(const QList<CEffect*>& effects);
struct EffectEntry
{
    int ownerId = -1;
    int type = 0;
    int index = 0;
    QString text;
};
// False when the data ends early or lies about a length; the entries read
// until then are kept.
bool ReadEffects(const QByteArray& data, QList<EffectEntry>& entries);
// Adds the effects to the first selected object (or the owner of the first
// selected effect), each as one recorded task, with a name unique in its
// track and a free range. False when the data does not read to its end.
bool PasteEffects(CDocAnimator& document, const QByteArray& data);

// The commands.
bool CanCopy(CDocAnimator& document);
bool CanCut(CDocAnimator& document);
bool CanPaste(CDocAnimator& document);
// The selected effects, else the selected objects but the stage (which is
// deselected), under their format; false when there was nothing to put there.
bool Copy(CDocAnimator& document);
bool Cut(CDocAnimator& document);
// Effects when the clipboard has them, else objects; then the current frame
// is shown again.
bool Paste(CDocAnimator& document);

}
