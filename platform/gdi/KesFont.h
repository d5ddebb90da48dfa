#pragma once

#include <QString>

class QFont;

// A logical font description as stored in text objects' records.
struct KesLogFont
{
    int height = -13; // negative: character height in pixels; positive: cell height
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    QString faceName = QStringLiteral("Arial");

    friend bool operator==(const KesLogFont& a, const KesLogFont& b);
    friend bool operator!=(const KesLogFont& a, const KesLogFont& b) { return !(a == b); }
};

namespace KesFont {
// "height,width,escapement,orientation,weight,italic,underline,strikeout,
// charset,out,clip,quality,pitch,face": the face name comes last so that it may
// hold commas.
QString LogFontToCString(const KesLogFont& font);
// False (and `font` unchanged) when the text does not hold the thirteen numbers
// and a face name.
bool CStringToLogFont(const QString& text, KesLogFont& font);
// Character height for a point size at the given resolution (negative, as stored).
int HeightFromPoints(int points, int dpi = 96);
QFont ToQFont(const KesLogFont& font);
KesLogFont FromQFont(const QFont& font, int dpi = 96);
}
