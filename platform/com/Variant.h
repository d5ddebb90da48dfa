#pragma once

#include "platform/com/ComBase.h"

#include <QString>

// Type codes of values, with the numbers that stored property sets use.
enum VarType : quint16 {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_BLOB = 65,
};
using VARTYPE = quint16;

struct IDispatch;

// One value of a property or argument. Conversions between kinds follow fixed
// rules that never depend on the user's locale:
// - texts are read with "." as the decimal point, surrounding blanks ignored;
//   an empty or non-numeric text does not convert to a number;
// - "True" and "False" (any case) are the Boolean texts, written as "True" and
//   "False"; numbers convert to Boolean as non-zero; true is -1 as a number;
// - reals convert to integers by rounding half to even; a value outside the
//   target's range fails with DISP_E_OVERFLOW rather than wrapping;
// - reals are written with up to 15 significant digits and no trailing zeros;
//   currency (VT_CY) is held in units of 1/10000;
// - objects (VT_DISPATCH, VT_UNKNOWN) and VT_NULL convert to nothing else.
class Variant
{
public:
    Variant() = default;
    Variant(const QString& text) : m_vt(VT_BSTR), m_text(text) {}
    Variant(const char* text) : Variant(QString::fromUtf8(text)) {}
    static Variant fromBool(bool b);
    static Variant fromInt(qint64 v, VARTYPE vt = VT_I4);
    static Variant fromReal(double v, VARTYPE vt = VT_R8);
    static Variant fromCurrency(qint64 scaledBy10000);
    static Variant fromDispatch(IDispatch* dispatch);
    static Variant null();

    VARTYPE type() const { return m_vt; }
    bool isEmpty() const { return m_vt == VT_EMPTY; }
    void clear() { *this = Variant(); }

    // Raw access; meaningful only for the matching kinds.
    bool boolValue() const { return m_int != 0; }
    qint64 intValue() const { return m_int; }
    double realValue() const { return m_real; }
    QString textValue() const { return m_text; }
    IDispatch* dispatchValue() const;

    // Converts to another kind; S_OK with the result, or a failure code and
    // `out` untouched.
    HRESULT changeType(VARTYPE target, Variant* out) const;
    // Convenience forms; `ok` tells whether the conversion worked.
    QString toText(bool* ok = nullptr) const;
    qint64 toInt(bool* ok = nullptr) const;
    // The zero value of a kind (empty text for texts).
    static Variant zeroOf(VARTYPE vt);

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

private:
    VARTYPE m_vt = VT_EMPTY;
    qint64 m_int = 0; // integers, Boolean (-1/0), currency
    double m_real = 0;
    QString m_text;
    ComPtr<IUnknown> m_object;
};

// Colour values as controls hold them: 0x00BBGGRR, or a system colour with the
// top bit set. The text form is "red, green, blue" in decimal.
namespace OleColor {
QString toText(quint32 colour);
// Accepts "r, g, b" (blanks optional, each 0 to 255) or a decimal number.
bool fromText(const QString& text, quint32* colour);
quint32 fromRgb(int r, int g, int b);
}
