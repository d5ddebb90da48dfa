#pragma once

// The one-line prompt is shared by both programs.
#include "platform/ui/CDlgPrompt.h"
