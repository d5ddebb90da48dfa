#pragma once

#include <QIcon>

// The pictures of the object-type image list that the object tree and the
// Object Editor's lists share: nine fixed pictures (0 none, 1 the applet,
// 2 a family, 3 a variable, 4 a page, 5 an event, 6 Do Always, 7 If/Then,
// 8 Else), then one per control class of the palette from index 9.
namespace ObjectTypeImages {
QIcon icon(int index);
}
