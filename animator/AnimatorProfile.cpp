/*
 * Hands out the animator's one profile, built on the first call.
 */
#include "animator/AnimatorProfile.h"

#include "platform/Profile.h"

namespace AnimatorProfile {

Profile& profile()
{
    static Profile p(QString::fromLatin1(kBaseKey));
    return p;
}

}
