#pragma once

class Profile;

// The animator's profile: the registry store under its own base key. The
// application object passes it to what reads and writes options.
namespace AnimatorProfile {
constexpr const char* kBaseKey = "HKEY_CURRENT_USER\\Software\\Morvane\\Animator";
Profile& profile();
}
