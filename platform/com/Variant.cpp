/*
 * Builds tagged values, converts them between types and reads and writes colours as text.
 * Integers, booleans and currency share one 64-bit field, while reals, text and objects have their
 * own, so the tag decides which field counts. changeType is the centre: toText and toInt are
 * wrappers round it. It copies equal types, formats text directly, and takes nearly all other
 * conversions through a double that is then rounded and checked against the target's range.
 */
#include "platform/com/Variant.h"

#include "platform/com/ComInterfaces.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// VT_ERROR counts as an integer and is ranged as a signed 32-bit one.
bool isInteger(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT: case VT_ERROR:
        return true;
    default:
        return false;
    }
}

bool isReal(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE; }

// Returns false for a type that is not an integer; changeType relies on this to reject targets it
// cannot produce.
bool rangeOf(VARTYPE vt, double* lo, double* hi)
{
    switch (vt) {
    case VT_I1: *lo = -128; *hi = 127; return true;
    case VT_UI1: *lo = 0; *hi = 255; return true;
    case VT_I2: *lo = -32768; *hi = 32767; return true;
    case VT_UI2: *lo = 0; *hi = 65535; return true;
    case VT_I4: case VT_INT: case VT_ERROR: *lo = -2147483648.0; *hi = 2147483647.0; return true;
    case VT_UI4: case VT_UINT: *lo = 0; *hi = 4294967295.0; return true;
    case VT_I8: *lo = -9223372036854775808.0; *hi = 9223372036854775807.0; return true;
    case VT_UI8: *lo = 0; *hi = 18446744073709551615.0; return true;
    default: return false;
    }
}

// Unsigned values sit in the signed m_int, so they must be cast to quint64 before use or the upper
// half of VT_UI8 would turn negative.
bool isUnsigned(VARTYPE vt) { return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UI8 || vt == VT_UINT; }

double roundHalfEven(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    return r;
}

QString realText(double v)
{
    // Also catches negative zero, which would otherwise print as "-0".
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString currencyText(qint64 scaled)
{
    const bool neg = scaled < 0;
    // Adding 1 before negating avoids overflow for the smallest 64-bit value, which has no
    // positive counterpart. For -15000 this gives 15000, then "1" and "5000", trimmed to "-1.5".
    const quint64 a = neg ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    QString s = QString::number(a / 10000);
    QString frac = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return neg ? QLatin1Char('-') + s : s;
}

// Reads a number text; false for anything that is not one.
bool parseNumber(const QString& text, double* v)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok); // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

} // namespace

Variant Variant::fromBool(bool b)
{
    Variant v;
    v.m_vt = VT_BOOL;
    // True is stored as -1, all bits set, as COM automation expects; converting it to a signed
    // integer also gives -1.
    v.m_int = b ? -1 : 0;
    return v;
}

Variant Variant::fromInt(qint64 value, VARTYPE vt)
{
    Variant v;
    v.m_vt = vt;
    v.m_int = value;
    return v;
}

Variant Variant::fromReal(double value, VARTYPE vt)
{
    Variant v;
    v.m_vt = vt;
    // Narrowing at once makes the stored value the one a float can hold, so equal VT_R4 variants
    // compare equal.
    v.m_real = vt == VT_R4 ? double(float(value)) : value;
    return v;
}

Variant Variant::fromCurrency(qint64 scaled)
{
    Variant v;
    v.m_vt = VT_CY;
    v.m_int = scaled;
    return v;
}

Variant Variant::fromDispatch(IDispatch* dispatch)
{
    Variant v;
    v.m_vt = VT_DISPATCH;
    v.m_object = ComPtr<IUnknown>(dispatch);
    return v;
}

Variant Variant::null()
{
    Variant v;
    v.m_vt = VT_NULL;
    return v;
}

IDispatch* Variant::dispatchValue() const
{
    // The downcast is valid because fromDispatch stores the IUnknown base of an IDispatch; another
    // object under this tag would break it.
    return m_vt == VT_DISPATCH ? static_cast<IDispatch*>(m_object.get()) : nullptr;
}

Variant Variant::zeroOf(VARTYPE vt)
{
    if (vt == VT_BSTR || vt == VT_LPSTR)
        return Variant(QString());
    if (vt == VT_BOOL)
        return fromBool(false);
    if (isReal(vt))
        return fromReal(0, vt);
    if (vt == VT_CY)
        return fromCurrency(0);
    if (isInteger(vt))
        return fromInt(0, vt);
    // Other types get the bare tag, so a VT_DISPATCH zero holds no object.
    Variant v;
    v.m_vt = vt;
    return v;
}

// On failure the target is left untouched. It may be this same variant, as GetFontDesc uses it,
// because each branch finishes reading the source before it assigns.
HRESULT Variant::changeType(VARTYPE target, Variant* out) const
{
    if (!out)
        return E_POINTER;
    if (target == m_vt || target == VT_VARIANT) {
        *out = *this;
        return S_OK;
    }
    // These convert to nothing but their own type or VT_VARIANT, both handled above.
    if (m_vt == VT_NULL || m_vt == VT_DISPATCH || m_vt == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    if (target == VT_EMPTY) {
        *out = Variant();
        return S_OK;
    }

    // Everything else goes through one numeric or text reading of the source.
    const bool fromText = m_vt == VT_BSTR || m_vt == VT_LPSTR;
    if (target == VT_BSTR || target == VT_LPSTR) {
        QString s;
        if (m_vt == VT_EMPTY)
            s = QString();
        else if (fromText)
            s = m_text;
        else if (m_vt == VT_BOOL)
            s = m_int ? QStringLiteral("True") : QStringLiteral("False");
        else if (isInteger(m_vt))
            s = isUnsigned(m_vt) ? QString::number(quint64(m_int)) : QString::number(m_int);
        else if (isReal(m_vt))
            s = realText(m_real);
        else if (m_vt == VT_CY)
            s = currencyText(m_int);
        else
            return DISP_E_TYPEMISMATCH;
        Variant v(s);
        v.m_vt = target;
        *out = v;
        return S_OK;
    }

    double value = 0;
    bool boolSource = false;
    if (m_vt == VT_EMPTY) {
        value = 0;
    } else if (fromText) {
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            value = -1;
            // Remembered because true has to become all bits set in an unsigned target, which a
            // plain -1 could not.
            boolSource = true;
        } else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            value = 0;
            boolSource = true;
        } else if (!parseNumber(t, &value)) {
            return DISP_E_TYPEMISMATCH;
        }
    } else if (m_vt == VT_BOOL) {
        value = m_int ? -1 : 0;
        boolSource = true;
    } else if (isInteger(m_vt)) {
        value = isUnsigned(m_vt) ? double(quint64(m_int)) : double(m_int);
    } else if (isReal(m_vt)) {
        value = m_real;
    } else if (m_vt == VT_CY) {
        value = double(m_int) / 10000.0;
    } else {
        return DISP_E_TYPEMISMATCH;
    }

    if (target == VT_BOOL) {
        *out = fromBool(value != 0);
        return S_OK;
    }
    if (isReal(target)) {
        if (target == VT_R4 && std::fabs(value) > double(std::numeric_limits<float>::max()))
            return DISP_E_OVERFLOW;
        *out = fromReal(value, target);
        return S_OK;
    }
    if (target == VT_CY) {
        // Ties go to the even neighbour; 1.5 is stored as 15000. The limit below stays a little
        // under the 64-bit maximum, so the cast cannot overflow.
        const double scaled = roundHalfEven(value * 10000.0);
        if (std::fabs(scaled) >= 9.2e18)
            return DISP_E_OVERFLOW;
        *out = fromCurrency(qint64(scaled));
        return S_OK;
    }
    double lo = 0, hi = 0;
    if (!rangeOf(target, &lo, &hi))
        return DISP_E_TYPEMISMATCH;
    // Without this, -1 would fail the range check below; for VT_UI1 true becomes 255.
    if (boolSource && value != 0 && isUnsigned(target))
        value = hi; // true is all bits set
    // Integers already in range keep their exact value (a double cannot hold every 64-bit one).
    if (isInteger(m_vt) && !isUnsigned(m_vt) && double(m_int) >= lo && double(m_int) <= hi && !isUnsigned(target)) {
        *out = fromInt(m_int, target);
        return S_OK;
    }
    const double r = roundHalfEven(value);
    // The check follows the rounding: for VT_UI1, 255.4 becomes 255 and fits, while 255.5 becomes
    // 256 and overflows.
    if (r < lo || r > hi)
        return DISP_E_OVERFLOW;
    if (isUnsigned(target))
        *out = fromInt(qint64(quint64(r)), target);
    else
        *out = fromInt(qint64(r), target);
    return S_OK;
}

QString Variant::toText(bool* ok) const
{
    Variant v;
    const bool good = SUCCEEDED(changeType(VT_BSTR, &v));
    if (ok)
        *ok = good;
    return good ? v.m_text : QString();
}

qint64 Variant::toInt(bool* ok) const
{
    Variant v;
    const bool good = SUCCEEDED(changeType(VT_I8, &v));
    if (ok)
        *ok = good;
    return good ? v.m_int : 0;
}

// Types must match exactly: an integer 1 differs from a real 1. Objects are equal only if they are
// the same pointer, and currency and booleans compare through m_int.
bool operator==(const Variant& a, const Variant& b)
{
    if (a.m_vt != b.m_vt)
        return false;
    switch (a.m_vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR: case VT_LPSTR: return a.m_text == b.m_text;
    case VT_R4: case VT_R8: case VT_DATE: return a.m_real == b.m_real;
    case VT_DISPATCH: case VT_UNKNOWN: return a.m_object.get() == b.m_object.get();
    default: return a.m_int == b.m_int;
    }
}

namespace OleColor {

// Red is the lowest byte, so 0x0080FF gives "255, 128, 0".
QString toText(quint32 colour)
{
    return QStringLiteral("%1, %2, %3").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

// Takes three components from 0 to 255, or one whole number. On failure the colour is not written.
bool fromText(const QString& text, quint32* colour)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 3) {
        int c[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            c[i] = parts[i].trimmed().toInt(&ok);
            if (!ok || c[i] < 0 || c[i] > 255)
                return false;
        }
        *colour = fromRgb(c[0], c[1], c[2]);
        return true;
    }
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // Accepts both signed and unsigned readings of the same 32 bits: -1 and 4294967295 both give
    // 0xFFFFFFFF.
    if (!ok || v < -2147483648LL || v > 4294967295LL)
        return false;
    *colour = quint32(v);
    return true;
}

quint32 fromRgb(int r, int g, int b)
{
    // Each component is masked to its byte, so an oversized one cannot spill into its neighbour:
    // 256 becomes 0.
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}

} // namespace OleColor
