#pragma once

// The document's handle on the modeless Path dialog, which the animator's
// interface creates; the document only owns and closes it.
class CPathDialogLink
{
public:
    virtual ~CPathDialogLink() = default;
    virtual void Close() = 0;
};
