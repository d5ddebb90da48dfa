/*
 * Connects the animator's document and profile to the Java source writer, the compiler and the
 * preview. Generate reports its own failure in a message box, while Compile just returns its
 * result.
 */
#include "animoutput/JavaBuildInstall.h"

#include "animator/AnimatorProfile.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/CJavaPreview.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"

namespace JavaBuildInstall {

namespace {
Profile animatorProfile() { return Profile(QString::fromLatin1(AnimatorProfile::kBaseKey)); }
}

bool Generate(CDocAnimator& document, const QString& qoxPath, int width, int height)
{
    QString error;
    if (CAnimationJava::GenerateJava(document, qoxPath, width, height, &error))
        return true;
    Messages::boxText(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool Compile(CDocAnimator&, const QString& javaSource)
{
    Profile profile = animatorProfile();
    // The profile is passed on as well as the settings read from it, so it must outlive the call.
    return CAnimationJava::CompileJava(javaSource, CAnimationJava::ReadCompilerSettings(profile), &profile);
}

void Preview(const QString& page, int width, int height)
{
    CJavaPreview().Run(page, width, height, CJavaPreview::ReadSettings(animatorProfile()));
}

}
