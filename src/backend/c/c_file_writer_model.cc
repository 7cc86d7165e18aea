/*
 * Writes the process part of base.c: the state record, the functions initial and final, the
 * transition table, the transition functions and the state observers. The sections come in the
 * order in which the generated C refers to them, so the record and its utilities stand before the
 * storage calls that name them. All sections share the output and expression context of the parts.
 * Where stateHelperRanges yields ranges, initial and obs_values are split into numbered helper
 * functions; where it yields none, their bodies are written in place.
 */
#include "backend/c/c_file_writer_parts.h"

#include <algorithm>

#include "backend/c/c_exp_text_views.h"
#include "backend/c/c_state_record.h"
#include "backend/c/c_stm_text.h"
#include "backend/c/c_transition_text.h"
#include "backend/c/c_type_text.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

void declare(CFileParts& parts, std::string_view declarator, NormTypeRef type) {
  if (type == nullptr) reportUnexpectedFailure("print_Type", parts.phase);
  print_Type(declarator, *type, parts.exp.typeContext());
}

// Constants become file-scope variables, outside the state, so they take no room in a stored
// state. The variables become the fields of one record, in model order, declared as struct value,
// the type that initial, lookup and the observers use.
void writeState(CFileParts& parts, const Options& options) {
  TextOut& os = parts.c;
  const norm::ProcessDef& m = *parts.model;
  if (!m.consts.empty()) {
    os << "\n\n/* read-only temporary variables */";
    for (const VarEntry& k : m.consts) {
      os << '\n';
      declare(parts, cName(k.name), k.type);
      os << ';';
    }
  }
  norm::Record state;
  state.fields.reserve(m.vars.size());
  for (const VarEntry& v : m.vars) state.fields.push_back(StructEntry{v.name, v.type});
  // Types are passed by pointer, so the record is made in the arena, which owns it, instead of on
  // this function's stack.
  NormTypeRef record = parts.arena->make<NormType>(NormType{std::move(state)});
  os << "\n\n/* state type */\n\n";
  declare(parts, "value", record);
  os << ';';
  TypeUtilsContext utilities = parts.utilities(options.share != 0);
  printTypeUtils(norm::TypeDef{"value", record}, utilities);
}

void writeInitial(CFileParts& parts, const std::vector<ValueProbeEntry>& probes, const Options& options) {
  TextOut& os = parts.c;
  const norm::ProcessDef& m = *parts.model;
  CExpContext& exp = parts.exp;
  // Each range is a half-open pair of variable indices. Range 0 becomes initial_1, range 1
  // initial_2, and the calls further down number them the same way.
  const auto helpers = stateHelperRanges(m.vars.size(), m.vars.size());
  for (std::size_t k = 0; k < helpers.size(); ++k) {
    os << "\n\n" << kStateHelper << "int initial_" << k + 1 << " (struct value *start) {";
    for (std::size_t i = helpers[k].first; i < helpers[k].second; ++i)
      printInitValue(exp, "start->", m.vars[i].name, *m.vars[i].value);
    // A goto cannot leave its function, so each helper has an error label of its own and returns
    // 0; initial tests that result and jumps to its own label.
    os << "\n  return 1;\n  error: return 0;\n}";
  }
  os << "\n\n/* initializes temporaries and creates initial state */\nkey initial() {\n  struct value start;";
  exp.statePrefix = "start.";
  // Constants are set before any state variable, in place or through the helpers, because initial
  // values may read them.
  if (!m.consts.empty()) {
    os << "\n  /* read-only temporaries: */";
    for (const VarEntry& k : m.consts) printInitValue(exp, "", k.name, *k.value);
  }
  os << "\n  /* state variables: */";
  if (helpers.empty())
    for (const VarEntry& v : m.vars) printInitValue(exp, "start.", v.name, *v.value);
  for (std::size_t k = 0; k < helpers.size(); ++k) os << "\n  if (!initial_" << k + 1 << "(&start)) goto error;";
  if (options.properties && !probes.empty()) {
    os << "\n  /* initializing value probes */";
    for (const ValueProbeEntry& probe : probes)
      if (*probe.statement != nullptr) printCStm(exp, 2, **probe.statement);
  }
  // The storage is opened only once all values are computed: a failing initial value jumps past
  // this to the error label and returns 0 with nothing opened. The store call at the end needs
  // values_storage set up here.
  os << "\n  /* storage initializations: */\n  open_storage();"
        "\n  values_storage = init_storage(sizeof(struct value), compare_value, pack_with_size_value, "
        "unpack_with_size_value, size_value);";
  if (!parts.shared.empty()) {
    os << "\n#ifdef SHARE";
    for (const std::string& x : parts.shared.names())
      os << "\n  " << x << "_storage = init_storage(sizeof(struct " << x << "), compare_ref_" << x
         << ", pack_with_size_" << x << ", unpack_with_size_" << x << ", size_" << x << ");";
    os << "\n#endif";
  }
  os << "\n  return store(&start);\n  error: return 0;\n}";
}

void writeFinal(CFileParts& parts) {
  TextOut& os = parts.c;
  os << "\n\nint final(int debug) {\n  finalize_storage(\"top\", debug, &values_storage);";
  if (!parts.shared.empty()) {
    os << "\n#ifdef SHARE";
    for (const std::string& x : parts.shared.names())
      os << "\n  finalize_storage(\"" << x << " \", debug, &" << x << "_storage);";
    os << "\n#endif";
  }
  os << "\n  return close_storage(debug);\n}";
}

void writeTransitionTable(CFileParts& parts) {
  TextOut& os = parts.c;
  const std::vector<Trans>& ts = parts.model->transitions;
  os << "\n\n/* -- predicates and actions */"
        "\n/* by default, pre_t* returns true and act_t* is the identity function */"
        "\n\n/* translation table for transition names */\n"
     << "char *transtable[" << ts.size() << "] = {";
  bool first = true;
  for (const Trans& t : ts) {
    // A label here must consist of exactly one part; a label with none or several stops the run.
    if (t.label.parts.size() != 1) reportUnexpectedFailure("emit c", parts.phase);
    const std::string& name = t.label.parts.front();
    if (!first) os << ',';
    first = false;
    // Only the text before the first colon is kept: "t1:a" gives "t1". Without a colon, find
    // returns npos and substr keeps the whole name.
    os << '"' << std::string_view(name).substr(0, name.find(':')) << '"';
  }
  os << "};\n\nchar **transitions (int *sz) {\n*sz =" << ts.size() << ";\nreturn transtable;\n}";
}

// A view of a state observer: a scalar variable's one view is written
// from the variable's name, with no strings of its own; the others are
// views that printIntViews made.
struct ObserverView {
  bool scalar = false;
  std::string_view name;  // the scalar variable's
  std::size_t made = 0;   // else the view's place among the made ones
};

// A name with a dot or bracket is wrapped in braces: x.f is written as "{x.f}", while a plain n
// stays "n".
void writeViewName(TextOut& os, const ObserverView& v, const std::vector<IntView>& made) {
  std::string_view name = v.scalar ? v.name : std::string_view(made[v.made].name);
  bool braced = std::any_of(name.begin(), name.end(), [](char c) { return c == '.' || c == '['; });
  os << '"' << (braced ? "{" : "") << name << (braced ? "}" : "") << '"';
}

void writeViewExpression(TextOut& os, const ObserverView& v, const std::vector<IntView>& made) {
  if (!v.scalar) {
    os << made[v.made].expression;
    return;
  }
  os << "(int)(v->";
  printCName(os, v.name) << ')';
}

// The position of a view in the list is its index in both obsnames and ovalues, so names and
// values are written from the same list in the same order. A scalar variable gives one view; a
// structured one gives as many as printIntViews appends.
void writeObservers(CFileParts& parts) {
  TextOut& os = parts.c;
  std::vector<IntView> made;
  std::vector<ObserverView> views;
  views.reserve(parts.model->vars.size());  // one view per variable is the common case
  for (const VarEntry& v : parts.model->vars) {
    if (v.type == nullptr) reportUnexpectedFailure("emit c", parts.phase);
    if (isIntScalar(*v.type)) {
      views.push_back(ObserverView{true, v.name});
      continue;
    }
    const std::size_t first = made.size();
    printIntViews(*parts.structs, &parts.names, *v.type, v.name, parts.phase, made);
    // The views appended for this variable are those from the old size on: with 3 made before and
    // 2 added, places 3 and 4. Places are kept rather than pointers, since the vector may move its
    // elements as it grows.
    for (std::size_t i = first; i < made.size(); ++i) views.push_back(ObserverView{false, {}, i});
  }
  os << "\n\n/* -- state observers for kts output -- */\nchar *obsnames[" << views.size() << "] = {";
  bool first = true;
  for (const ObserverView& v : views) {
    if (!first) os << ',';
    first = false;
    writeViewName(os, v, made);
  }
  os << "};\n\nchar **obs_names (int *count) {*count = " << views.size() << "; return obsnames;}"
     << "\n\n/* returns values of observables for state s (abstractions for noninteger fields) */"
     << "\nint ovalues[" << views.size() << "];";
  // The ranges here run over views, not variables, as one variable can have several views; the
  // number of variables is passed as well.
  const auto helpers = stateHelperRanges(parts.model->vars.size(), views.size());
  for (std::size_t k = 0; k < helpers.size(); ++k) {
    os << "\n\n" << kStateHelper << "void obs_values_" << k + 1 << " (struct value *v) {";
    for (std::size_t j = helpers[k].first; j < helpers[k].second; ++j) {
      os << "\novalues[" << j << "]=";
      writeViewExpression(os, views[j], made);
      os << ';';
    }
    os << "\n}";
  }
  // The generated function returns the file-scope array ovalues, so each call overwrites the
  // values of the call before.
  os << "\n\nint *obs_values (key s) {\nstruct value *v = lookup(s);";
  for (std::size_t k = 0; k < helpers.size(); ++k) os << "\nobs_values_" << k + 1 << "(v);";
  if (!views.empty() && helpers.empty()) {
    os << '\n';
    for (std::size_t j = 0; j < views.size(); ++j) {
      // The separator goes before every assignment but the first, and the last semicolon follows
      // the loop; a model without views writes neither.
      os << (j ? ";\n" : "") << "ovalues[" << j << "]=";
      writeViewExpression(os, views[j], made);
    }
    os << ';';
  }
  os << "\nreturn ovalues;\n}\n\n";
}

}  // namespace

void writeModel(CFileParts& parts, const std::vector<ValueProbeEntry>& probes, const CWriterSettings& settings,
                const Options& options) {
  const norm::ProcessDef& m = *parts.model;
  parts.c << "\n\n/* Process " << m.name << " */";
  // Constants and temporaries are entered as local names before any section is printed, because
  // all sections use this one expression context.
  for (const VarEntry& k : m.consts) parts.exp.localNames.insert(k.name);
  for (const VarEntry& t : m.tmps) parts.exp.localNames.insert(t.name);
  writeState(parts, options);
  writeInitial(parts, probes, options);
  writeFinal(parts);
  writeTransitionTable(parts);
  printTransitionFunctions(parts.exp, m, options.tags ? settings.tagsOut : nullptr);
  printIndependence(parts.c);
  writeObservers(parts);
}

}  // namespace velc
