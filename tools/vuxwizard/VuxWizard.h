#pragma once

#include <cstdint>

// The record the editor hands to a wizard library's "StartWizard" entry, by
// address. Texts are UTF-8 and zero-terminated. The wizard writes its
// exchange text into the exchange file and returns the new project's name
// (and may change the base folder).
extern "C" {
struct VuxWizardParams {
    std::uint32_t size; // the size of this record
    std::uint32_t reserved;
    char exchangeFile[4096];
    char exchangeToolPath[4096];
    // 0 no project or another window active, 1 the page list, 2 a page window.
    std::uint32_t context;
    char baseFolder[4096]; // ends with "/"
    char projectName[4096];
};
}

// What StartWizard returns: the wizard finished, or (any other value) it was cancelled.
constexpr int kVuxWizardFinish = 12325;
constexpr int kVuxWizardCancel = 0;
