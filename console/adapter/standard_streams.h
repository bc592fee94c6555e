#pragma once
// The console front ends write their output byte for byte, the same on every platform: a
// script that reads Avmoni's or Avclnt's lines gets LF line ends and UTF-8 names on Windows as
// on Linux. On Windows the C runtime's text mode would turn each LF into CR LF, and a console
// would show the UTF-8 of a name in its own code page; Linux needs nothing.

namespace av {

// First thing in main(), before anything is written.
void useByteExactStandardStreams();

} // namespace av
