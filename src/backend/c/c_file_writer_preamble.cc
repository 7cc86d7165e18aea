/*
 * Writes the fixed text of base.c: the opening, and the stubs that complete the file of a model
 * without data. The stubs rely on the opening before them, as their strcpy needs string.h.
 */
#include "backend/c/c_file_writer_preamble.h"

namespace velc {

void writeCPreamble(TextOut& out, const CWriterSettings& settings) {
  // The time is read twice, for this comment and for source_info, so the two stamps may differ.
  out << "/* Created " << settings.now() << " by velc version " << settings.version << " */\n"
      << "#include <stdlib.h>\n#include <math.h>\n#include <string.h>\n#include <stdio.h>\n"
         "#include <stddef.h>\n"
      << "\n/* tts API version */\nint ttsapiversion () {return 2;}\n"
      << "\n/* provider */\nchar *source_info[3] = {\"velc\",\"" << settings.version << "\",\""
      << settings.now() << "\"};"
      << "\nchar **sourceinfo () {return source_info;}";
  out.flush();
}

void writeMinimalCFile(TextOut& out) {
  // Both print stubs return 2, the length of "{}"; counts are 0 and tables null.
  out << "\n/* minimal functions */\n"
         "typedef int bool;\n"
         "typedef long key;\n"
         "char buff[3];\n"
         "int sprint_state (int sz, char *buff, key s) {strcpy(buff,\"{}\\0\"); return 2;}\n"
         "int sprint_json_state (int sz, char *buff, key s) {strcpy(buff,\"{}\\0\"); return 2;}\n"
         "key initial() {return 0;}\n"
         "char **transitions (int *sz) {*sz =0; return 0;}\n"
         "char **obs_names (int *count) {*count = 0; return 0;}\n"
         "int *obs_values (key s) {return 0;}\n"
         "bool independant (int t1, int t2) {return 1;}\n"
         "int final(int debug) {return 0;}\n";
  out.flush();
}

}  // namespace velc
