/*
 * Finds the transitions of a composed process that an event or a tag stands for. Events need one
 * lookup by port. Tags need two: from the tag to the local transitions that carry it, then from a
 * local name to the composed names that contain it, which splitComposedName takes apart at
 * underscores. The indexes are built on first use and kept for later calls.
 */
#include "compile/properties/property_translation_events.h"

#include <algorithm>

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"

namespace velc {

namespace {

constexpr std::string_view kFailure = "postcompose";

}  // namespace

// Positions are the starts of parts; each part ends at a "_" or at the end
// of the name. A part is never longer than the longest local name, so the
// search is linear in the length of the name.
std::vector<std::string> splitComposedName(std::string_view name, const std::unordered_set<std::string>& locals,
                                           std::size_t longest) {
  const std::size_t n = name.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // from[j]: where the part that ends just before position j began.
  std::vector<std::size_t> from(n + 2, kNone);
  // An entry is true when the text before that position splits into known parts. The end counts as
  // if one more underscore followed, so it is position n + 1 and the vectors need n + 2 slots.
  std::vector<bool> reached(n + 2, false);
  reached[0] = true;
  std::string part;
  for (std::size_t i = 0; i <= n; ++i) {
    if (!reached[i]) continue;
    for (std::size_t j = i + 1; j <= n && j - i <= longest; ++j) {
      if (j < n && name[j] != '_') continue;
      part.assign(name.substr(i, j - i));
      // The first start that reaches a position is kept. With locals a, b and a_b, the name "a_b"
      // is matched whole from 0 before the b at 2 is tried, so the result is the single part a_b.
      if (!locals.count(part) || reached[j + 1]) continue;
      reached[j + 1] = true;
      from[j + 1] = i;
    }
  }
  if (!reached[n + 1]) return {};
  std::vector<std::string> parts;
  for (std::size_t end = n + 1; end != 0;) {
    const std::size_t start = from[end];
    // end lies just past the separator, so the extra 1 leaves the underscore out.
    parts.emplace_back(name.substr(start, end - 1 - start));
    end = start;
  }
  std::reverse(parts.begin(), parts.end());
  return parts;
}

TransitionIndex::TransitionIndex(const NormDeclList& unfolded, const PhaseContext& phase)
    : unfolded_(unfolded), phase_(phase) {}

void TransitionIndex::indexTags() {
  if (tagsIndexed_) return;
  tagsIndexed_ = true;
  for (NormDeclRef d : unfolded_) {
    const auto* p = d->as<norm::ProcessDef>();
    if (p == nullptr) continue;
    for (const Trans& t : p->transitions) {
      // Checked before front() is used: a local transition must have exactly one name.
      if (t.label.parts.size() != 1) reportUnexpectedFailure(kFailure, phase_);
      const std::string& local = t.label.parts.front();
      locals_.insert(local);
      longest_ = std::max(longest_, local.size());
      std::unordered_set<std::string> once;
      // A transition that repeats a tag is listed once for it.
      for (const std::string& tag : t.label.comms)
        if (once.insert(tag).second) tags_[flatTag(p->name, tag)].push_back(local);
    }
  }
}

TransitionIndex::Section& TransitionIndex::section(const norm::ProcessDef& process) {
  // The key is the address of the process, so a process must stay in place and unchanged between
  // calls.
  auto [it, fresh] = sections_.try_emplace(&process);
  Section& s = it->second;
  if (!fresh) return s;
  s.names.reserve(process.transitions.size());
  for (const Trans& t : process.transitions) {
    if (t.label.parts.size() != 1) reportUnexpectedFailure(kFailure, phase_);
    s.byPort[t.label.port].push_back(s.names.size());
    s.names.push_back(t.label.parts.front());
  }
  return s;
}

void TransitionIndex::indexLocals(Section& s) {
  if (s.localsIndexed) return;
  s.localsIndexed = true;
  for (std::size_t i = 0; i < s.names.size(); ++i)
    for (std::string& local : splitComposedName(s.names[i], locals_, longest_)) {
      std::vector<std::size_t>& at = s.byLocal[std::move(local)];
      // i only grows, so a look at the last entry is enough to catch a local that occurs twice in
      // one name.
      if (at.empty() || at.back() != i) at.push_back(i);
    }
}

std::vector<std::string> TransitionIndex::names(const Section& s, std::vector<std::size_t> indices) const {
  // Positions follow the order of the transitions, and sorting restores it. If t1_t2 was found
  // through both t1 and t2, its position comes in twice and is kept once.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::vector<std::string> out;
  out.reserve(indices.size());
  for (std::size_t i : indices) out.push_back(s.names[i]);
  return out;
}

std::vector<std::string> TransitionIndex::onPort(const norm::ProcessDef& process, const std::string& port) {
  Section& s = section(process);
  auto it = s.byPort.find(port);
  if (it == s.byPort.end()) return {};
  return names(s, it->second);
}

std::vector<std::string> TransitionIndex::tagged(const norm::ProcessDef& process, const std::string& flatTag) {
  Section& s = section(process);
  // This must come before indexLocals, which splits with the local names and the longest length
  // gathered here; with an empty set no name would split, and that result would be kept.
  indexTags();
  auto carriers = tags_.find(flatTag);
  if (carriers == tags_.end()) return {};
  indexLocals(s);
  std::vector<std::size_t> indices;
  for (const std::string& local : carriers->second)
    if (auto it = s.byLocal.find(local); it != s.byLocal.end())
      indices.insert(indices.end(), it->second.begin(), it->second.end());
  return names(s, std::move(indices));
}

}  // namespace velc
