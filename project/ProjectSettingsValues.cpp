/*
 * Moves the project settings between memory and one profile section, and compares two sets of
 * them. Loading and saving share the key constants below, so a value written by one is found by
 * the other. A new setting has to be added to the struct, to both profile methods and to the
 * comparison, or it will be lost or its changes overlooked.
 */
#include "project/ProjectSettingsValues.h"

#include "platform/Profile.h"

const QString ProjectSettingsValues::kSection = QStringLiteral("Project");

namespace {
// These texts are the stored key names. Changing one makes values saved under the old name
// unreachable, and loading then gives the default.
const QString kWidth = QStringLiteral("Page Width");
const QString kHeight = QStringLiteral("Page Height");
const QString kProgressive = QStringLiteral("Progressive Rendering");
const QString kFps = QStringLiteral("FPS");
const QString kCodeBase = QStringLiteral("Code Base");
const QString kCodeBasePath = QStringLiteral("Code Base Path");
const QString kStartupMessage = QStringLiteral("Startup Message");
const QString kStartupColor = QStringLiteral("Startup Color");
const QString kStatusMessage = QStringLiteral("Status Message");
}

void ProjectSettingsValues::LoadProfile(const Profile& profile)
{
    // Fallbacks come from a freshly built object, not from the current values. If this object
    // holds a width of 800 and the profile has no "Page Width", the width becomes 640 again.
    const ProjectSettingsValues d;
    m_nWidth = profile.GetProfileInt(kSection, kWidth, d.m_nWidth);
    m_nHeight = profile.GetProfileInt(kSection, kHeight, d.m_nHeight);
    m_nProgressiveRendering = profile.GetProfileInt(kSection, kProgressive, d.m_nProgressiveRendering);
    m_nFramesPerSecond = profile.GetProfileInt(kSection, kFps, d.m_nFramesPerSecond);
    m_nCodeBase = profile.GetProfileInt(kSection, kCodeBase, d.m_nCodeBase);
    m_strCodeBasePath = profile.GetProfileString(kSection, kCodeBasePath, d.m_strCodeBasePath);
    m_strStartupMessage = profile.GetProfileString(kSection, kStartupMessage, d.m_strStartupMessage);
    m_strStartupColor = profile.GetProfileString(kSection, kStartupColor, d.m_strStartupColor);
    m_strStatusMessage = profile.GetProfileString(kSection, kStatusMessage, d.m_strStatusMessage);
}

void ProjectSettingsValues::SaveProfile(Profile& profile) const
{
    // Every setting is written, even one that equals its default, so a later change of the
    // built-in defaults does not alter a saved profile.
    profile.WriteProfileInt(kSection, kWidth, m_nWidth);
    profile.WriteProfileInt(kSection, kHeight, m_nHeight);
    profile.WriteProfileInt(kSection, kProgressive, m_nProgressiveRendering);
    profile.WriteProfileInt(kSection, kFps, m_nFramesPerSecond);
    profile.WriteProfileInt(kSection, kCodeBase, m_nCodeBase);
    profile.WriteProfileString(kSection, kCodeBasePath, m_strCodeBasePath);
    profile.WriteProfileString(kSection, kStartupMessage, m_strStartupMessage);
    profile.WriteProfileString(kSection, kStartupColor, m_strStartupColor);
    profile.WriteProfileString(kSection, kStatusMessage, m_strStatusMessage);
}

bool operator==(const ProjectSettingsValues& a, const ProjectSettingsValues& b)
{
    // Strings are compared exactly, including case and spaces: the colours "192, 192, 192" and
    // "192,192,192" count as different.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight && a.m_nCodeBase == b.m_nCodeBase
        && a.m_strCodeBasePath == b.m_strCodeBasePath && a.m_nProgressiveRendering == b.m_nProgressiveRendering
        && a.m_nFramesPerSecond == b.m_nFramesPerSecond && a.m_strStatusMessage == b.m_strStatusMessage
        && a.m_strStartupMessage == b.m_strStartupMessage && a.m_strStartupColor == b.m_strStartupColor;
}
