/*
 * Compares saved publishing procedures, gathers record names for callers and converts server
 * passwords between plain text and the stored hexadecimal form. SetPassword and GetPassword go
 * through EncodePassword and DecodePassword, which must mirror each other, or passwords already
 * held in settings files can no longer be read back.
 */
#include "publishing/CDistributionProfile.h"

bool CDistributionProfile::IsEqual(const CDistributionProfile& o) const
{
    // Names compare with regard to case here, unlike in the list look-ups, and the order of the
    // file list counts.
    return m_name == o.m_name && m_destination == o.m_destination && m_destinationKind == o.m_destinationKind
        && m_allClassesUncompressed == o.m_allClassesUncompressed && m_signedLibraryCabinet == o.m_signedLibraryCabinet
        && m_cabinetOfUsedClasses == o.m_cabinetOfUsedClasses && m_zipOfUsedClasses == o.m_zipOfUsedClasses
        && m_automaticFileList == o.m_automaticFileList && m_fileList == o.m_fileList;
}

void CDistributionProfileList::GetNames(KesStringArray& out) const
{
    out.clear();
    for (const CDistributionProfile* p : records())
        out.append(p->m_name);
}

void CServerList::GetNamesOfKind(KesStringArray& out, int kind) const
{
    out.clear();
    for (const CServerInfo* s : records())
        if (s->m_kind == kind)
            out.append(s->m_name);
}

// The password line only has to keep the text off a casual glance at the
// file; the file itself is kept readable by its owner only.
static constexpr unsigned char kPasswordScramble = 0x5A;

QString CServerInfo::EncodePassword(const QString& plain)
{
    QString out;
    const QByteArray bytes = plain.toUtf8();
    out.reserve(bytes.size() * 2);
    static const char digits[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        // The same XOR in DecodePassword undoes this one: "A" is 0x41, becomes 0x1B and is stored
        // as "1B".
        const unsigned char b = static_cast<unsigned char>(ch) ^ kPasswordScramble;
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0xF]));
    }
    return out;
}

static int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QString CServerInfo::DecodePassword(const QString& stored)
{
    QByteArray bytes;
    // The test on i + 1 keeps the second digit of a pair in range: "1B2" decodes "1B" to "A" and
    // stops.
    for (int i = 0; i + 1 < stored.size(); i += 2) {
        const int hi = hexValue(stored.at(i));
        const int lo = hexValue(stored.at(i + 1));
        if (hi < 0 || lo < 0)
            break;
        bytes.append(char((hi << 4 | lo) ^ kPasswordScramble));
    }
    return QString::fromUtf8(bytes);
}

void CServerInfo::SetPassword(const QString& plain) { m_password = EncodePassword(plain); }

QString CServerInfo::GetPassword() const { return DecodePassword(m_password); }
