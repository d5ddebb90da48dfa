#include "publishing/VuxText.h"

#include <gtest/gtest.h>
