#pragma once

#include <QString>

class Profile;

// Shows the compiled animation: in the configured applet viewer, or in a
// browser opened on the generated page. Returns as soon as the program runs.
class CJavaPreview
{
public:
    struct Settings {
        bool useAppletViewer = true;
        QString appletViewerPath;
        QString browserFilename;
        // No viewer of the user's and ours is not installed: the page is not
        // handed to the desktop, which cannot run applets, and the user is told.
        bool ownViewerMissing = false;
    };
    // From the profile's "Application" section.
    static Settings ReadSettings(const Profile& profile);

    // True when a program was started. Without a configured program the
    // desktop's program for web pages opens the page.
    bool Run(const QString& pagePath, int width, int height, const Settings& settings);

private:
    QString m_program;
};
