// Tables of (line, expected line) for the three inline rewrites.
#include <gtest/gtest.h>
