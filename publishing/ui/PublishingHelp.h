#pragma once

#include <QString>

// The help pages of the publishing dialogs, which both programs show.
namespace PublishingHelp {
// The folder of the pages in a help book (their resources are pulled in first).
QString folder();
}
