#pragma once
// Counts the calls of the global allocation functions of a test program. A program that links
// tests/support/allocation_counter.cpp replaces operator new with a counting one, so a test
// can show that a path allocates nothing.

namespace av::test {

long allocationCount();

} // namespace av::test
