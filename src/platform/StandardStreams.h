#pragma once

// Standard input, output and error as the companion relies on them.

namespace DarIdadod::Platform {

// Opens /dev/null on each of the three standard descriptors that is closed
// (a start with `<&-` or `>&-`). Without it the next file, socket or eventfd
// the process opens would take that number, and console commands would be
// read from it or console lines written into it (the settings database, a
// phone's connection). Call first thing in main(), before anything opens a
// descriptor.
void OpenMissingStandardStreams();

}  // namespace DarIdadod::Platform
