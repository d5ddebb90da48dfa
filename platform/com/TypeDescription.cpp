/*
 * Finds a class's first described interface whose low three flag bits match exactly.
 */
#include "platform/com/TypeDescription.h"

const InterfaceDescription* ClassDescription::defaultInterface(int flags) const
{
    for (const Implemented& i : interfaces)
        if ((i.flags & 7) == flags && i.type)
            return i.type.get();
    return nullptr;
}
