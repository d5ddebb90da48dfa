#pragma once

#include <cstdint>

// What the editor hands to a new-project wizard library's "StartWizard"
// entry, by address. Texts are UTF-8 and zero-terminated. The wizard writes
// its exchange text into the exchange file and returns the new project's
// name (and may change the base folder).
extern "C" {
struct WizardParams {
    std::uint32_t size; // sizeof(WizardParams)
    std::uint32_t reserved;
    char exchangeFile[4096];
    char exchangeToolPath[4096];
    // 0 no project or another window active, 1 the page list, 2 a page window.
    std::uint32_t context;
    char baseFolder[4096]; // ends with "/"
    char projectName[4096];
};
// Returns kWizardFinish, kWizardForDocument or anything else for Cancel.
typedef int (*StartWizardEntry)(WizardParams* params);
}

constexpr int kWizardFinish = 12325;
constexpr int kWizardForDocument = 2;
