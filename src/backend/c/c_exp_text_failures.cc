#include "backend/c/c_exp_text_failures.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "backend/c/c_exp_text.h"
#include "backend/c/c_stm_text.h"

namespace velc {

CNameSet failingFunctions(const NormDeclList& decls, const StructTable* structs, const PhaseContext& phase) {
  TextOut nowhere;  // the text of the dry runs, dropped
  // The callers of each function, and the functions that fail by themselves.
  std::unordered_map<std::string, std::vector<std::string>> callers;
  std::vector<std::string> pending;
  CNameSet failing;
  for (NormDeclRef d : decls) {
    const auto* f = d->as<norm::FunctionDef>();
    if (f == nullptr || f->body == nullptr) continue;
    std::vector<std::string> called;
    CExpContext dry;
    dry.out = &nowhere;
    dry.phase = phase;
    dry.structs = structs;
    dry.calledFunctions = &called;
    printCStm(dry, 4, *f->body);
    nowhere.clear();  // only the calls and failures are wanted
    for (std::string& g : called) callers[std::move(g)].push_back(f->name);
    if (!dry.cannotFail && failing.insert(f->name).second) pending.push_back(f->name);
  }
  while (!pending.empty()) {
    std::string g = std::move(pending.back());
    pending.pop_back();
    auto it = callers.find(g);
    if (it == callers.end()) continue;
    for (const std::string& f : it->second)
      if (failing.insert(f).second) pending.push_back(f);
  }
  return failing;
}

}  // namespace velc
