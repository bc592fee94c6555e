#pragma once
// Marks a test that needs Linux: on Windows it is skipped with the reason, so the runs of both
// platforms say what was left out and why.

#include <gtest/gtest.h>

#ifdef _WIN32
#define AV_LINUX_ONLY(reason) GTEST_SKIP() << "needs Linux: " << (reason)
#else
#define AV_LINUX_ONLY(reason) static_cast<void>(0)
#endif
