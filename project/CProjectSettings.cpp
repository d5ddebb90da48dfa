#include "project/CProjectSettings.h"

#include "platform/Profile.h"

void CProjectSettings::LoadProfile(const Profile& profile) { Q_UNUSED(profile) }

void CProjectSettings::SaveProfile(Profile& profile) const { Q_UNUSED(profile) }
