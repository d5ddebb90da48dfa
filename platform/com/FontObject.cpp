/*
 * Keeps a font description in a COM object and carries it between member-id properties, a binary
 * stream, display text and QFont. FontDesc is the common form: each conversion reads into one or
 * writes from one, with sizes held as points times 10000. A saved object is its class id followed
 * by its own data, so loading creates an object through ClassRegistry before filling it; for
 * fonts, registerClass must have run first. The CFontDispatch functions prefer IFont, which moves
 * a whole description at once, and fall back to single properties for foreign font objects.
 */
#include "platform/com/FontObject.h"

#include "platform/com/ClassRegistry.h"

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <cmath>

// OleSaveToStream writes this id ahead of a font's data, so changing it would leave fonts already
// stored without a matching factory.
const CLSID FontObject::ClassId(0x6E2F1A40, 0x4D52, 0x11E0, 0x9A, 0x11, 0x00, 0x4D, 0x4F, 0x52, 0x46, 0x4E);

ComPtr<IFont> FontObject::create(const FontDesc& desc)
{
    ComPtr<FontObject> f = makeComObject<FontObject>(desc);
    return ComPtr<IFont>(static_cast<IFont*>(f.get()));
}

// The clone has its own description, so later changes to either font do not reach the other.
// detach gives the reference to the caller, who must release it.
HRESULT FontObject::Clone(IFont** clone)
{
    if (!clone)
        return E_POINTER;
    *clone = create(m_desc).detach();
    return S_OK;
}

namespace {
struct FontMember {
    DISPID id;
    const char* name;
};
// Serves only the name lookup. Invoke switches on the ids itself, so a new property needs an entry
// here and a case in both of its switches.
const FontMember fontMembers[] = {
    {DISPID_FONT_NAME, "Name"}, {DISPID_FONT_SIZE, "Size"}, {DISPID_FONT_BOLD, "Bold"},
    {DISPID_FONT_ITALIC, "Italic"}, {DISPID_FONT_UNDER, "Underline"}, {DISPID_FONT_STRIKE, "Strikethrough"},
    {DISPID_FONT_WEIGHT, "Weight"}, {DISPID_FONT_CHARSET, "Charset"},
};
}

HRESULT FontObject::GetIDsOfNames(const QString& name, DISPID* id)
{
    for (const FontMember& m : fontMembers) {
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) {
            *id = m.id;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

// A put is tested first and wins when the flags also hold a get; a call with neither flag is
// answered with DISP_E_MEMBERNOTFOUND. Each put converts its argument before it touches m_desc, so
// a value of the wrong type leaves the font as it was and returns the conversion's error.
HRESULT FontObject::Invoke(DISPID id, quint16 flags, const QList<Variant>& args, Variant* result)
{
    if (flags & DISPATCH_PROPERTYPUT) {
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        const Variant& a = args.first();
        Variant v;
        HRESULT hr = S_OK;
        switch (id) {
        case DISPID_FONT_NAME:
            if (SUCCEEDED(hr = a.changeType(VT_BSTR, &v)))
                m_desc.faceName = v.textValue();
            break;
        case DISPID_FONT_SIZE:
            // Currency is scaled by 10000 just as FontDesc::size is, so the number moves over
            // unchanged: 12 arrives as 120000.
            if (SUCCEEDED(hr = a.changeType(VT_CY, &v)))
                m_desc.size = v.intValue();
            break;
        case DISPID_FONT_BOLD:
            // Bold has no field of its own but is a view of the weight. Writing it replaces any
            // finer weight: false turns 300 into 400.
            if (SUCCEEDED(hr = a.changeType(VT_BOOL, &v)))
                m_desc.weight = v.boolValue() ? 700 : 400;
            break;
        case DISPID_FONT_ITALIC:
            if (SUCCEEDED(hr = a.changeType(VT_BOOL, &v)))
                m_desc.italic = v.boolValue();
            break;
        case DISPID_FONT_UNDER:
            if (SUCCEEDED(hr = a.changeType(VT_BOOL, &v)))
                m_desc.underline = v.boolValue();
            break;
        case DISPID_FONT_STRIKE:
            if (SUCCEEDED(hr = a.changeType(VT_BOOL, &v)))
                m_desc.strikethrough = v.boolValue();
            break;
        case DISPID_FONT_WEIGHT:
            if (SUCCEEDED(hr = a.changeType(VT_UI2, &v)))
                m_desc.weight = quint16(v.intValue());
            break;
        case DISPID_FONT_CHARSET:
            if (SUCCEEDED(hr = a.changeType(VT_UI2, &v)))
                m_desc.charset = quint16(v.intValue());
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        return hr;
    }
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    Variant v;
    switch (id) {
    case DISPID_FONT_NAME: v = Variant(m_desc.faceName); break;
    case DISPID_FONT_SIZE: v = Variant::fromCurrency(m_desc.size); break;
    // The threshold lets semi-bold weights read as bold too: 600 gives true, 500 false.
    case DISPID_FONT_BOLD: v = Variant::fromBool(m_desc.weight >= 600); break;
    case DISPID_FONT_ITALIC: v = Variant::fromBool(m_desc.italic); break;
    case DISPID_FONT_UNDER: v = Variant::fromBool(m_desc.underline); break;
    case DISPID_FONT_STRIKE: v = Variant::fromBool(m_desc.strikethrough); break;
    case DISPID_FONT_WEIGHT: v = Variant::fromInt(m_desc.weight, VT_I2); break;
    case DISPID_FONT_CHARSET: v = Variant::fromInt(m_desc.charset, VT_I2); break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    // A caller may pass no result; an unknown id has already been rejected by then.
    if (result)
        *result = v;
    return S_OK;
}

HRESULT FontObject::GetClassID(CLSID* clsid)
{
    *clsid = ClassId;
    return S_OK;
}

// Everything is read into a local description and assigned at the end, so a short or foreign
// stream leaves the current font untouched.
HRESULT FontObject::Load(QIODevice* stream)
{
    // The fixed part: version at 0, charset at 1, flags at 3, weight at 4 and size at 6. Save
    // writes the same offsets, so the two must change together.
    const QByteArray head = stream->read(10);
    if (head.size() < 10 || quint8(head[0]) != 1)
        return STG_E_READFAULT;
    FontDesc d;
    d.charset = qFromLittleEndian<quint16>(head.constData() + 1);
    const quint8 f = quint8(head[3]);
    d.italic = f & 2;
    d.underline = f & 4;
    d.strikethrough = f & 8;
    d.weight = qFromLittleEndian<quint16>(head.constData() + 4);
    d.size = qFromLittleEndian<quint32>(head.constData() + 6);
    char len = 0;
    if (!stream->getChar(&len))
        return STG_E_READFAULT;
    // The cast matters where char is signed: a length of 200 would otherwise be read as -56.
    const QByteArray name = stream->read(quint8(len));
    if (name.size() != quint8(len))
        return STG_E_READFAULT;
    d.faceName = QString::fromUtf8(name);
    m_desc = d;
    return S_OK;
}

// The clearDirty argument has no effect, because the object keeps no dirty state and IsDirty
// answers S_FALSE.
HRESULT FontObject::Save(QIODevice* stream, bool)
{
    QByteArray name = m_desc.faceName.toUtf8().left(255);
    QByteArray b(10, '\0');
    b[0] = 1;
    qToLittleEndian<quint16>(m_desc.charset, b.data() + 1);
    // The bits must match the masks in Load; italic with underline gives 6.
    b[3] = char((m_desc.italic ? 2 : 0) | (m_desc.underline ? 4 : 0) | (m_desc.strikethrough ? 8 : 0));
    qToLittleEndian<quint16>(m_desc.weight, b.data() + 4);
    // The size has 64 bits in memory but 32 in the stream. Clamping stops a negative or huge size
    // from wrapping round to an unrelated one.
    qToLittleEndian<quint32>(quint32(qBound<qint64>(0, m_desc.size, 0xFFFFFFFFLL)), b.data() + 6);
    b.append(char(name.size()));
    b.append(name);
    return stream->write(b) == b.size() ? S_OK : E_FAIL;
}

void FontObject::registerClass()
{
    // The factory starts from a default description, which Load then replaces when the font comes
    // from a stream.
    ClassRegistry::registerFactory(ClassId, [](const IID& iid, void** out) {
        ComPtr<IFont> f = create(FontDesc());
        return f->QueryInterface(iid, out);
    });
}

// Writes the 16 bytes of the class id, then lets the object append its data. A failure in Save
// leaves the id already in the stream.
HRESULT OleSaveToStream(IPersistStream* object, QIODevice* stream)
{
    if (!object || !stream)
        return E_POINTER;
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    const QByteArray id = clsid.toBytes();
    if (stream->write(id) != id.size())
        return E_FAIL;
    return object->Save(stream, true);
}

// Expects the stream to stand at a class id as OleSaveToStream writes it. The out pointer is null
// after any failure before the final query.
HRESULT OleLoadFromStream(QIODevice* stream, const IID& iid, void** out)
{
    if (!stream || !out)
        return E_POINTER;
    *out = nullptr;
    const QByteArray id = stream->read(16);
    if (id.size() != 16)
        return STG_E_READFAULT;
    ComPtr<IPersistStream> persist;
    HRESULT hr = ClassRegistry::CoCreateInstance(Guid::fromBytes(id), nullptr, IPersistStream::IID_, persist.putVoid());
    if (FAILED(hr))
        return hr;
    hr = persist->Load(stream);
    if (FAILED(hr))
        return hr;
    // The query takes the caller's own reference, so the object outlives the local pointer.
    return persist->QueryInterface(iid, out);
}

namespace CFontDispatch {

// A size of 97500 with weight 700 and italic set becomes "Arial, 9.75, bold, italic" for the face
// Arial.
QString descToText(const FontDesc& d)
{
    QStringList parts;
    parts << d.faceName;
    const double pts = double(d.size) / 10000.0;
    // Rounds to hundredths of a point, so finer sizes do not survive a trip through text.
    parts << QString::number(std::round(pts * 100) / 100, 'g', 10);
    if (d.weight == 700)
        parts << QStringLiteral("bold");
    else if (d.weight != 400)
        parts << QStringLiteral("weight %1").arg(d.weight);
    if (d.italic)
        parts << QStringLiteral("italic");
    if (d.underline)
        parts << QStringLiteral("underline");
    if (d.strikethrough)
        parts << QStringLiteral("strikethrough");
    if (d.charset != 0)
        parts << QStringLiteral("charset %1").arg(d.charset);
    return parts.join(QStringLiteral(", "));
}

// Needs at least a face name and a size; later parts may come in any order and in either case. The
// out description is written only when the whole text is valid.
bool textToDesc(const QString& text, FontDesc* out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return false;
    FontDesc d;
    d.faceName = parts[0].trimmed();
    bool ok = false;
    const double pts = parts[1].trimmed().toDouble(&ok);
    if (!ok || pts <= 0 || pts > 10000)
        return false;
    // Rounding, not truncation, keeps a product that falls just short of a whole number: 8.25
    // gives 82500.
    d.size = qint64(std::llround(pts * 10000));
    for (int i = 2; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed().toLower();
        if (p == QLatin1String("bold"))
            d.weight = 700;
        else if (p == QLatin1String("italic"))
            d.italic = true;
        else if (p == QLatin1String("underline"))
            d.underline = true;
        else if (p == QLatin1String("strikethrough"))
            d.strikethrough = true;
        else if (p.startsWith(QLatin1String("weight ")) || p.startsWith(QLatin1String("charset "))) {
            // Takes what follows the first space, so "weight 600" yields 600. The limit of 1000
            // applies to both weight and charset.
            const uint v = p.section(QLatin1Char(' '), 1).toUInt(&ok);
            if (!ok || v > 1000)
                return false;
            (p.startsWith(QLatin1Char('w')) ? d.weight : d.charset) = quint16(v);
        } else if (!p.isEmpty()) {
            // An unknown word rejects the whole text, while an empty part, such as one after a
            // trailing comma, is skipped.
            return false;
        }
    }
    *out = d;
    return true;
}

bool GetFontDesc(IDispatch* font, FontDesc* desc)
{
    if (!font)
        return false;
    if (ComPtr<IFont> f = comQuery<IFont>(font)) {
        *desc = f->desc();
        return true;
    }
    FontDesc d;
    Variant v;
    // The name is the one property that must be readable. Any other that fails keeps its FontDesc
    // default, such as weight 400.
    if (FAILED(font->Invoke(DISPID_FONT_NAME, DISPATCH_PROPERTYGET, {}, &v)))
        return false;
    d.faceName = v.toText();
    if (SUCCEEDED(font->Invoke(DISPID_FONT_SIZE, DISPATCH_PROPERTYGET, {}, &v)) && SUCCEEDED(v.changeType(VT_CY, &v)))
        d.size = v.intValue();
    // Reads the weight and not Bold, which could not tell 600 from 700.
    if (SUCCEEDED(font->Invoke(DISPID_FONT_WEIGHT, DISPATCH_PROPERTYGET, {}, &v)))
        d.weight = quint16(v.toInt());
    if (SUCCEEDED(font->Invoke(DISPID_FONT_ITALIC, DISPATCH_PROPERTYGET, {}, &v)) && SUCCEEDED(v.changeType(VT_BOOL, &v)))
        d.italic = v.boolValue();
    if (SUCCEEDED(font->Invoke(DISPID_FONT_UNDER, DISPATCH_PROPERTYGET, {}, &v)) && SUCCEEDED(v.changeType(VT_BOOL, &v)))
        d.underline = v.boolValue();
    if (SUCCEEDED(font->Invoke(DISPID_FONT_STRIKE, DISPATCH_PROPERTYGET, {}, &v)) && SUCCEEDED(v.changeType(VT_BOOL, &v)))
        d.strikethrough = v.boolValue();
    if (SUCCEEDED(font->Invoke(DISPID_FONT_CHARSET, DISPATCH_PROPERTYGET, {}, &v)))
        d.charset = quint16(v.toInt());
    *desc = d;
    return true;
}

bool GetFontCString(IDispatch* font, QString* text)
{
    FontDesc d;
    if (!GetFontDesc(font, &d))
        return false;
    *text = descToText(d);
    return true;
}

bool SetFontCString(IDispatch* font, const QString& text)
{
    FontDesc d;
    if (!font || !textToDesc(text, &d))
        return false;
    if (ComPtr<IFont> f = comQuery<IFont>(font)) {
        f->setDesc(d);
        return true;
    }
    // The puts stop at the first failure, and those already made stay in effect.
    return SUCCEEDED(font->Invoke(DISPID_FONT_NAME, DISPATCH_PROPERTYPUT, {Variant(d.faceName)}, nullptr))
        && SUCCEEDED(font->Invoke(DISPID_FONT_SIZE, DISPATCH_PROPERTYPUT, {Variant::fromCurrency(d.size)}, nullptr))
        && SUCCEEDED(font->Invoke(DISPID_FONT_WEIGHT, DISPATCH_PROPERTYPUT, {Variant::fromInt(d.weight, VT_I2)}, nullptr))
        && SUCCEEDED(font->Invoke(DISPID_FONT_ITALIC, DISPATCH_PROPERTYPUT, {Variant::fromBool(d.italic)}, nullptr))
        && SUCCEEDED(font->Invoke(DISPID_FONT_UNDER, DISPATCH_PROPERTYPUT, {Variant::fromBool(d.underline)}, nullptr))
        && SUCCEEDED(font->Invoke(DISPID_FONT_STRIKE, DISPATCH_PROPERTYPUT, {Variant::fromBool(d.strikethrough)}, nullptr));
}

QFont toQFont(const FontDesc& d)
{
    QFont f(d.faceName);
    // Qt takes only positive point sizes, so an unset size becomes 8 points.
    f.setPointSizeF(d.size > 0 ? double(d.size) / 10000.0 : 8.0);
    // QFont accepts weights from 1 to 1000, while a loaded description can hold any 16-bit number.
    f.setWeight(QFont::Weight(qBound(1, int(d.weight), 1000)));
    f.setItalic(d.italic);
    f.setUnderline(d.underline);
    f.setStrikeOut(d.strikethrough);
    return f;
}

FontDesc fromQFont(const QFont& f)
{
    FontDesc d;
    d.faceName = f.family();
    // pointSizeF is -1 for a font set in pixels; such a font is given 8 points, or 80000.
    d.size = qint64(std::llround((f.pointSizeF() > 0 ? f.pointSizeF() : 8.0) * 10000));
    d.weight = quint16(f.weight());
    d.italic = f.italic();
    d.underline = f.underline();
    d.strikethrough = f.strikeOut();
    return d;
}

} // namespace CFontDispatch
