#pragma once

// The update hints of the editor's documents: the number a document passes
// to UpdateAllViews says what changed, and the views react to it. The page
// document, the project document and whoever sends hints to them share this
// one table. Numbers 6, 14, 17 and 24 to 26 are not sent.
namespace UpdateHint {
enum : int {
    General = 0,              // repaint / refresh; page renamed (project)
    RedrawObject = 1,         // the object's area (page); a page item left its folder (project)
    SelectionChanged = 2,     // selection changed (page); a page item was added or inserted (project)
    ZOrderChanged = 3,        // an object's z-order changed; a page item moved in its folder
    RedrawNow = 4,            // repaint at once (also to dependent pages)
    ObjectEventsChanged = 5,  // an object's events, to-do lists or references changed
    PageSize = 7,             // the page was attached or its size changed
    ObjectAdded = 8,
    ObjectRemoved = 9,
    NamesChanged = 10,        // an object property or a name changed
    ShownChanged = 11,        // Show/Hide Objects changed shown flags
    ObjectCreated = 12,       // the creation tool made an object: run its follow-up
    ClassesChanged = 13,      // the project's control classes changed
    RenderThumbnail = 15,     // the page is about to be saved; a page property changed
    Activated = 16,           // the page was attached and activated
    CommitEdits = 18,         // the Object Editor's active page commits pending edits
    ObjectLoaded = 19,        // an object finished loading with its control
    BackgroundChanged = 20,
    OpenedHidden = 21,        // attached without activation; selection feedback back on
    EndMultipleSelection = 22,
    BeginMultipleSelection = 23,
    HelperOpened = 27,        // a quick helper of the Object Editor opened
    HelperClosed = 28,
    Resynchronise = 29,       // a view was activated or asks for a full resynchronisation
    SelectionAdded = 30,      // objects were added to a multiple selection
};
}
