#pragma once

#include "platform/com/ComInterfaces.h"

#include <QFont>
#include <QString>

// The description a font object is made from and persists.
struct FontDesc {
    QString faceName;
    qint64 size = 0; // points times 10000
    quint16 weight = 400;
    quint16 charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    friend bool operator==(const FontDesc& a, const FontDesc& b)
    {
        return a.faceName == b.faceName && a.size == b.size && a.weight == b.weight && a.charset == b.charset
            && a.italic == b.italic && a.underline == b.underline && a.strikethrough == b.strikethrough;
    }
};

// Member ids of a font object's properties.
constexpr DISPID DISPID_FONT_NAME = 0;
constexpr DISPID DISPID_FONT_SIZE = 2;
constexpr DISPID DISPID_FONT_BOLD = 3;
constexpr DISPID DISPID_FONT_ITALIC = 4;
constexpr DISPID DISPID_FONT_UNDER = 5;
constexpr DISPID DISPID_FONT_STRIKE = 6;
constexpr DISPID DISPID_FONT_WEIGHT = 7;
constexpr DISPID DISPID_FONT_CHARSET = 8;

// Direct access to a font object's description.
struct IFont : IUnknown {
    static constexpr Guid IID_ = makeInterfaceId(0x0F0A7001);
    virtual FontDesc desc() const = 0;
    virtual void setDesc(const FontDesc& desc) = 0;
    // A new font object with the same description.
    virtual HRESULT Clone(IFont** clone) = 0;
};

// The font object: readable and writable by member id, persisted into a
// stream as version byte 1, charset (16 bits), flags byte (2 italic,
// 4 underline, 8 strike-through), weight (16 bits), size (32 bits), name
// length byte and the name in UTF-8, all little-endian.
class FontObject : public ComObject<IFont, IDispatch, IPersistStream>
{
public:
    static const CLSID ClassId;

    static ComPtr<IFont> create(const FontDesc& desc);

    FontDesc desc() const override { return m_desc; }
    void setDesc(const FontDesc& desc) override { m_desc = desc; }
    HRESULT Clone(IFont** clone) override;

    HRESULT GetIDsOfNames(const QString& name, DISPID* id) override;
    HRESULT Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result) override;

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(QIODevice* stream) override;
    HRESULT Save(QIODevice* stream, bool clearDirty) override;

    // Registers the font class so that persisted fonts can be recreated from their class id.
    static void registerClass();

protected:
    explicit FontObject(const FontDesc& desc) : m_desc(desc) {}
    template <class T, class... A>
    friend ComPtr<T> makeComObject(A&&...);

private:
    FontDesc m_desc;
};

// Saving and loading an object together with its class id, as stored blobs hold them.
HRESULT OleSaveToStream(IPersistStream* object, QIODevice* stream);
// Reads a class id, creates the object of that class and loads it; returns the requested interface.
HRESULT OleLoadFromStream(QIODevice* stream, const IID& iid, void** out);

// Font objects to and from their display text, "Arial, 12, bold, italic":
// the face name, the size in points, then any of "bold", "italic",
// "underline", "strikethrough", "weight N" (for weights other than 400 and
// 700) and "charset N" (when not 0).
namespace CFontDispatch {
QString descToText(const FontDesc& desc);
bool textToDesc(const QString& text, FontDesc* desc);
bool GetFontCString(IDispatch* font, QString* text);
bool SetFontCString(IDispatch* font, const QString& text);
// The description of any font object, through its IFont or its properties.
bool GetFontDesc(IDispatch* font, FontDesc* desc);
QFont toQFont(const FontDesc& desc);
FontDesc fromQFont(const QFont& font);
}
