#pragma once

#include <QString>

class CDocAnimator;

// The Java build's steps in the form the animator installs them; the
// compiler and preview settings are read from the animator's profile each
// time, so changes in the options apply to the next build.
namespace JavaBuildInstall {
// False, after telling the user why, when the sources could not be written.
bool Generate(CDocAnimator& document, const QString& qoxPath, int width, int height);
bool Compile(CDocAnimator& document, const QString& javaSource);
void Preview(const QString& page, int width, int height);
}
