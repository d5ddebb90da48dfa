#include "objecteditor/ActionParams.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) { SUCCEED(); }
