#pragma once

// A test program that links this replaces the global operator new with one
// that counts, so a test can show that some work takes no heap memory.

namespace fex {

// Calls of operator new since the program started.
long AllocationsSoFar();

}  // namespace fex
