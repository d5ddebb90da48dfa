#pragma once

#include <QString>

// Asks for the user name and password of an FTP log-on when none is stored.
// The programs install the one that shows CDlgFtpLogin; tests install
// scripted ones. Without one installed the question counts as cancelled.
class FtpLoginPrompt
{
public:
    virtual ~FtpLoginPrompt() = default;
    // `user` comes filled in and `password` empty; true on OK with both set.
    virtual bool ask(QString& user, QString& password) = 0;

    static FtpLoginPrompt* current();
    // Installs `prompt` (not owned); null restores the default.
    static void install(FtpLoginPrompt* prompt);
};
