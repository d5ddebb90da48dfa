/*
 * Carries a KesLogFont to and from its stored text and QFont. LogFontToCString and
 * CStringToLogFont rely on the same field order, so a change to one must be matched in the other.
 * QFont takes just face, size, weight, italic, underline and strikeout; the other fields return
 * from it as defaults.
 */
#include "platform/gdi/KesFont.h"

#include <QFont>
#include <QStringList>

#include <cmath>

bool operator==(const KesLogFont& a, const KesLogFont& b)
{
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement
        && a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic
        && a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet
        && a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision
        && a.quality == b.quality && a.pitchAndFamily == b.pitchAndFamily && a.faceName == b.faceName;
}

namespace KesFont {

QString LogFontToCString(const KesLogFont& f)
{
    const QList<int> numbers = {f.height, f.width, f.escapement, f.orientation, f.weight,
                                int(f.italic), int(f.underline), int(f.strikeOut), f.charSet,
                                f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily};
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    parts << f.faceName;
    return parts.join(QLatin1Char(','));
}

bool CStringToLogFont(const QString& text, KesLogFont& font)
{
    constexpr int kNumbers = 13;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < kNumbers + 1)
        return false;
    int n[kNumbers];
    for (int i = 0; i < kNumbers; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    KesLogFont f;
    f.height = n[0];
    f.width = n[1];
    f.escapement = n[2];
    f.orientation = n[3];
    f.weight = n[4];
    f.italic = n[5] != 0;
    f.underline = n[6] != 0;
    f.strikeOut = n[7] != 0;
    f.charSet = n[8];
    f.outPrecision = n[9];
    f.clipPrecision = n[10];
    f.quality = n[11];
    f.pitchAndFamily = n[12];
    // A face such as "A,B" was split into two parts and is joined again here. It is not trimmed,
    // and an empty face is accepted.
    f.faceName = parts.mid(kNumbers).join(QLatin1Char(','));
    font = f;
    return true;
}

int HeightFromPoints(int points, int dpi)
{
    // 10 points at 96 dpi are 13.33 pixels, stored as -13, the default height.
    return -int(std::lround(double(points) * dpi / 72.0));
}

QFont ToQFont(const KesLogFont& f)
{
    QFont font(f.faceName);
    // The sign is dropped, so heights 20 and -20 give the same font; height 0 becomes 1 because Qt
    // needs a positive pixel size.
    font.setPixelSize(std::max(1, std::abs(f.height)));
    font.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

KesLogFont FromQFont(const QFont& font, int dpi)
{
    KesLogFont f;
    f.faceName = font.family();
    // pixelSize() is -1 for a font sized in points; only then does `dpi` matter.
    f.height = font.pixelSize() > 0 ? -font.pixelSize() : HeightFromPoints(font.pointSize(), dpi);
    f.weight = int(font.weight());
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return f;
}

}
