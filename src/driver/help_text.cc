/*
 * Holds the fixed help texts and writes them to a stream the caller chooses. printUsage gives the
 * short form alone and does not flush; printHelp puts the version banner before it and the option
 * table after it, then flushes. The texts are separate from the option table that applies the
 * words, so a changed option has to be edited in both places.
 */
#include "driver/help_text.h"

#include "driver/version.h"

namespace velc {

const std::string_view usageLines =
    "usage: velc [-h | -help]\n"
    "            [-q | -v] [-o errfile] [-p | -c | -f | -t]\n"
    "            [-flat | -share] [-unsafe] [-O | -g] [-strip] [-j]\n"
    "            [infile] [outfile]\n";

// The last column gives the default of the option's group, not of its row: the "-v" row shows
// "-q". Words such as "-keeptrans" and "-qev" are accepted by the option table but not listed
// here.
const std::string_view helpTable =
    "FLAGS        WHAT                                     DEFAULT\n"
    "-h | -help   this mode                                \n"
    "error format:                                         \n"
    "-q            quiet                                   -q\n"
    "-v            verbose                                 -q\n"
    "-o errfile    save errors in errfile (stderr if -)    stderr\n"
    "output format:                                        \n"
    "-p            just parses                             -c\n"
    "-c            just parses and checks                  -c\n"
    "-f | -vlm     checks then outputs velmor source       -c\n"
    "              (implicit if outfile has extension .vlm)\n"
    "-t | -tts     checks then compiles to .tts for Ulvo   -c\n"
    "              (implicit if outfile has extension .tts)\n"
    "code generation options:                              \n"
    "-share        enables sharing of state components     -share\n"
    "-flat         disables sharing of state components    -share\n"
    "-unsafe       warns but dont fail on shv interferences\n"
    "-O | -g       optimizes or not the code generated     -O\n"
    "other options:                                        \n"
    "-j | -json    emits optional json description with tts\n"
    "-strip        forgets properties and assert directives\n"
    "files:                                                \n"
    "infile        input file (stdin if -)                 stdin\n"
    "outfile       output file (stdout if -)               stdout\n";

void printUsage(std::ostream& out) { out << usageLines; }

void printHelp(std::ostream& out) {
  out << versionBanner;
  printUsage(out);
  out << helpTable;
  out.flush();
}

}  // namespace velc
