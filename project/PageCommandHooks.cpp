#include "project/PageCommandHooks.h"

namespace {
PageCommandHooks* g_installed = nullptr;
}

PageCommandHooks& PageCommandHooks::current()
{
    static PageCommandHooks plain;
    return g_installed ? *g_installed : plain;
}

void PageCommandHooks::install(PageCommandHooks* hooks) { g_installed = hooks; }
