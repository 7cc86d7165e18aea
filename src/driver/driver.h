#pragma once

namespace velc {

// Runs the whole compiler on the command line; gives the exit status.
int runDriver(int argc, char** argv);

}  // namespace velc
