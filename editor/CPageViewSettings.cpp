/*
 * Keeps the page view settings and the profile in step through one table that pairs an int member
 * with its profile key; Load and Save walk the same table, so an added row is both read and
 * written. SetGrid and GetGrid pass the five grid values as a group and leave zoom and page border
 * alone.
 */
#include "editor/CPageViewSettings.h"

#include "platform/Profile.h"

namespace {

const QString kSection = QStringLiteral("Profile");

// A single pointer-to-member type serves the whole table, so a member listed here has to be an
// int, flags included.
struct Setting {
    int CPageViewSettings::*member;
    const char* key;
};

// In reading and writing order.
const Setting kSettings[] = {
    {&CPageViewSettings::m_nGridX, "Grid X"},
    {&CPageViewSettings::m_nGridY, "Grid Y"},
    {&CPageViewSettings::m_bSnap, "Grid Snap"},
    {&CPageViewSettings::m_bShowGrid, "Grid Show"},
    {&CPageViewSettings::m_bGridLowZoom, "Grid low zoom"},
    {&CPageViewSettings::m_nZoom, "Zoom Factor"},
    {&CPageViewSettings::m_bAutoZoom, "Auto zoom"},
    {&CPageViewSettings::m_bPageBorder, "Show page border"},
};

}

void CPageViewSettings::Load(const Profile& profile)
{
    for (const Setting& s : kSettings)
        this->*s.member = profile.GetProfileInt(kSection, QString::fromLatin1(s.key), this->*s.member);
}

void CPageViewSettings::Save(Profile& profile) const
{
    for (const Setting& s : kSettings)
        profile.WriteProfileInt(kSection, QString::fromLatin1(s.key), this->*s.member);
}

void CPageViewSettings::SetGrid(int width, int height, int snap, int showGrid, int lowZoom)
{
    m_nGridX = width;
    m_nGridY = height;
    m_bSnap = snap;
    m_bShowGrid = showGrid;
    m_bGridLowZoom = lowZoom;
}

void CPageViewSettings::GetGrid(int& width, int& height, int& snap, int& showGrid, int& lowZoom) const
{
    width = m_nGridX;
    height = m_nGridY;
    snap = m_bSnap;
    showGrid = m_bShowGrid;
    lowZoom = m_bGridLowZoom;
}
