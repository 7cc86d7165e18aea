#pragma once
// The unit that flows from the conversion to the writers: one per section,
// then the property entry, and at the end the final entry "__main__".
#include <string>
#include <vector>

#include "compile/norm/norm_decl.h"

namespace velc {

struct ComposeEntry {
  NormDeclRef declaration = nullptr;  // a MainDef, later the composed process
  NormDeclList declarations;          // the section's other declarations
  std::string sectionKey;
};

inline constexpr const char* kPropertiesKey = "#properties";
inline constexpr const char* kFinalKey = "__main__";

}  // namespace velc
