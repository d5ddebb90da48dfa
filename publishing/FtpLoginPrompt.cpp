/*
 * Keeps one prompt pointer for the whole program and substitutes a fallback that answers false, so
 * callers of current() never get null.
 */
#include "publishing/FtpLoginPrompt.h"

namespace {

class CancelledLogin : public FtpLoginPrompt
{
public:
    bool ask(QString&, QString&) override { return false; }
};

FtpLoginPrompt*& installed()
{
    static FtpLoginPrompt* p = nullptr;
    return p;
}

}

FtpLoginPrompt* FtpLoginPrompt::current()
{
    static CancelledLogin fallback;
    return installed() ? installed() : &fallback;
}

void FtpLoginPrompt::install(FtpLoginPrompt* prompt) { installed() = prompt; }
