/*
 * Checks the temporal-logic text written for properties and assertions. Most tests translate a
 * small source in a PropertyRun and compare formulas(), or file() where the prelude matters, with
 * the exact text. What formulas() shows also depends on state kept in the run, such as the timed
 * events, the dead names and the dead transitions, so some tests run a pass or set these fields
 * between translate() and formulas(). Two tests at the end use no source and hand self-made nodes
 * straight to printTlAtom and printTlFormula.
 */
#include "backend/property_file.h"

#include <gtest/gtest.h>

#include "../compile/norm_nodes.h"
#include "../compile/property_test_util.h"
#include "backend/logic_preludes.h"
#include "backend/net_writer.h"
#include "backend/property_file_formulas.h"
#include "compile/late/interval_relations.h"

namespace velc {
namespace {

// Four states in a ring, the main itself a process: P/state x is P_1_sx.
const char* const kRing = R"(
process P is
  states a, b, c, d
  var n : int := 0
  from a n := n + 1; to b
  from b to c
  from c to d
  from d to a
P
)";

// The source text after "property q is", and what has to follow "op q = " up to the semicolon.
struct PatternCase {
  const char* property;
  const char* text;
};

TEST(PropertyFile, EveryUntimedPattern) {
  // Operands come pattern first, scope after: "a leadsto b between c and d" gives leadstoBetween
  // with a, b, c, d. The scope "after ... until" is named Until, not After. A single state stands
  // bare, while a composed observable is put in parentheses, and > becomes gt.
  const PatternCase cases[] = {
      {"present P/state a", "present P_1_sa"},
      {"present P/state a before P/state b", "presentBefore P_1_sa P_1_sb"},
      {"present P/state a after P/state b", "presentAfter P_1_sa P_1_sb"},
      {"present P/state a between P/state b and P/state c", "presentBetween P_1_sa P_1_sb P_1_sc"},
      {"present P/state a after P/state b until P/state c", "presentUntil P_1_sa P_1_sb P_1_sc"},
      {"absent P/state a", "absent P_1_sa"},
      {"absent P/state a before P/state b", "absentBefore P_1_sa P_1_sb"},
      {"absent P/state a after P/state b", "absentAfter P_1_sa P_1_sb"},
      {"absent P/state a between P/state b and P/state c", "absentBetween P_1_sa P_1_sb P_1_sc"},
      {"absent P/state a after P/state b until P/state c", "absentUntil P_1_sa P_1_sb P_1_sc"},
      {"always P/state a", "always P_1_sa"},
      {"always P/state a before P/state b", "alwaysBefore P_1_sa P_1_sb"},
      {"always P/state a after P/state b", "alwaysAfter P_1_sa P_1_sb"},
      {"always P/state a between P/state b and P/state c", "alwaysBetween P_1_sa P_1_sb P_1_sc"},
      {"always P/state a after P/state b until P/state c", "alwaysUntil P_1_sa P_1_sb P_1_sc"},
      {"P/state a leadsto P/state b", "leadsto P_1_sa P_1_sb"},
      {"P/state a leadsto P/state b before P/state c", "leadstoBefore P_1_sa P_1_sb P_1_sc"},
      {"P/state a leadsto P/state b after P/state c", "leadstoAfter P_1_sa P_1_sb P_1_sc"},
      {"P/state a leadsto P/state b between P/state c and P/state d",
       "leadstoBetween P_1_sa P_1_sb P_1_sc P_1_sd"},
      {"P/state a leadsto P/state b after P/state c until P/state d", "leadstoUntil P_1_sa P_1_sb P_1_sc P_1_sd"},
      {"P/state a precedes P/state b", "precedes P_1_sa P_1_sb"},
      {"P/state a precedes P/state b before P/state c", "precedesBefore P_1_sa P_1_sb P_1_sc"},
      {"P/state a precedes P/state b after P/state c", "precedesAfter P_1_sa P_1_sb P_1_sc"},
      {"P/state a precedes P/state b between P/state c and P/state d",
       "precedesBetween P_1_sa P_1_sb P_1_sc P_1_sd"},
      {"P/state a precedes P/state b after P/state c until P/state d",
       "precedesUntil P_1_sa P_1_sb P_1_sc P_1_sd"},
      {"mortal P/state a", "mortal P_1_sa"},
      {"infinitelyoften P/state a", "infinitelyOften P_1_sa"},
      {"deadlockfree", "deadlockFree"},
      {"present (P/state a or not P/state b)", "present (P_1_sa \\/ (- P_1_sb))"},
      {"absent (P/state a and P/value (n > 2) => P/state c)", "absent ((P_1_sa /\\ (P_1_vn gt 2)) => P_1_sc)"},
  };
  for (const PatternCase& c : cases) {
    // Every source declares P and q anew, so each case needs a run of its own.
    PropertyRun r;
    ASSERT_TRUE(r.translate(std::string(kRing) + "property q is " + c.property + "\n")) << r.errors();
    EXPECT_EQ(r.formulas(), std::string("\n\n# user formulas\nop q = ") + c.text + ";\n\n") << c.property;
  }
}

TEST(PropertyFile, LtlFormulas) {
  PropertyRun r;
  // A property named inside another is written by its name, not expanded. "not l1 or l2" comes out
  // as the implication l1 => l2, which means the same; until becomes U and release becomes V.
  ASSERT_TRUE(r.translate(std::string(kRing) + R"(
property l1 is ltl [] (P/state a => <> P/state b)
property l2 is ltl (P/state a until P/state b) release () P/state c
property l3 is not l1 or l2
property l4 is ltl (not [] P/state a and l1)
property l5 is l1 => deadlockfree
)")) << r.errors();
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop l1 = [] (((P_1_sa) => <> ((P_1_sb))));"
            "\nop l2 = (((P_1_sa) U (P_1_sb)) V () ((P_1_sc)));"
            "\nop l3 = (l1 => l2);"
            "\nop l4 = (- ([] ((P_1_sa))) /\\ l1);"
            "\nop l5 = (l1 => deadlockFree);\n\n");
}

TEST(PropertyFile, MuCalculusPreludeAndLive) {
  PropertyRun r;
  r.options.logic = "rovin";
  ASSERT_TRUE(r.translate(std::string(kRing) + "property q is live P/state a\n")) << r.errors();
  EXPECT_TRUE(r.file().starts_with("\n\n# ctl\n"));
  EXPECT_EQ(r.formulas(), "\n\n# user formulas\nop q = live P_1_sa;\n\n");
}

TEST(PropertyFile, WithoutDefinitionsOnlyThePrelude) {
  for (const char* logic : {"krov", "rovin"}) {
    PropertyRun r;
    r.options.logic = logic;
    ASSERT_TRUE(r.translate(kRing)) << r.errors();
    // Without definitions the "# user formulas" heading is left out too. The comparison uses
    // options.logic, a std::string: on the const char* logic, == would compare addresses.
    EXPECT_EQ(r.file(), std::string(r.options.logic == "krov" ? ltlPrelude : muPrelude) + "\n\n") << logic;
  }
  EXPECT_EQ(propertyFileExtension("krov"), "ltl");
  EXPECT_EQ(propertyFileExtension("rovin"), "mmc");
  EXPECT_EQ(propertyFileExtension("other"), std::nullopt);
}

TEST(PropertyFile, AnotherLogicIsAnInternalFailure) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(kRing)) << r.errors();
  // Changed after translate(), so that only the writing of the file meets the unknown logic.
  r.options.logic = "other";
  EXPECT_EQ(r.file(), "");
  EXPECT_EQ(r.errors(), "unexpected failure (unknown logic), please report it\n");
}

TEST(PropertyFile, AssertsWithTheirActions) {
  PropertyRun r;
  // A missing action is filled with its default, TRUE or FALSE, and when both equal the defaults
  // the short form "p;" is written. So a false action "stop" alone gives "TRUE" "stop". The true
  // action is written first whatever the order in the source, and the bare word go gets quotes.
  ASSERT_TRUE(r.translate(std::string(kRing) + R"(
property p is deadlockfree
assert p
assert p - true "TRUE" - false "FALSE"
assert p - false "stop"
assert p - true go
assert p - false FALSE - true "yes"
)")) << r.errors();
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop p = deadlockFree;"
            "\np;"
            "\np;"
            "\nassert p \"TRUE\" \"stop\";"
            "\nassert p \"go\" \"FALSE\";"
            "\nassert p \"yes\" \"FALSE\";\n\n");
}

TEST(PropertyFile, TimedEventsWithQev) {
  PropertyRun r;
  r.options.qev = 1;
  ASSERT_TRUE(r.translate(std::string(kRing) + "property p is deadlockfree\nassert timed_events\n")) << r.errors();
  // No transition of the ring waits: the operator is still defined.
  EXPECT_EQ(r.formulas(),
            "\n\n# transitions with positive eft\nop timed_events = F;"
            "\n\n# user formulas\nop p = deadlockFree;\ntimed_events;\n\n");
}

TEST(PropertyFile, TimedEventsAreWhatTheNetWriterFound) {
  PropertyRun r;
  r.options.qev = 1;
  ASSERT_TRUE(r.translate(R"(
process P is
  states a, b, c
  from a wait [1, 2]; to b
  from b wait ]0, 1]; to c
  from c to a
P
)")) << r.errors();
  std::ostringstream net;
  // The net text itself is not looked at, just the events returned. They arrive last transition
  // first, hence P_1_t1 before P_1_t0, and the transition without a wait is absent.
  r.timedEvents = writeNet(net, r.sections.front(), r.options, r.digits.value, r.phase);
  EXPECT_EQ(r.formulas(), "\n\n# transitions with positive eft\nop timed_events = P_1_t1 \\/ P_1_t0;\n\n");
}

// T's two alternatives on p are the same transition twice; the duplicate
// removal keeps the first, and the event p names both.
const char* const kTwins = R"(
process T [p : sync] is
  states s
  from s select p; loop [] p; loop end
process U [p : sync] is
  states s
  from s p; loop
component Main is
  port p : sync
  par p -> T [p] || p -> U [p] end
Main
property e is present Main/event p
)";

TEST(PropertyFile, RemovedDuplicatesThatFormulasNameNeverFire) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(kTwins)) << r.errors();
  // The kept transitions are returned and the removed ones recorded in deadTransitions, which
  // formulas() relies on, so the pass has to run before it.
  std::vector<Trans> kept = intervalRelations(r.sections.front().transitions, r.cells.deadTransitions, 0, r.phase);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.front().label.parts.front(), "U_1_t0_T_1_t0");
  // The formula for e still names both twins, so the removed one needs a definition, and F makes
  // its branch of the disjunction false.
  EXPECT_EQ(r.formulas(),
            "\n\n# dead transitions possibly referred to in user formulas"
            "\nop U_1_t0_T_1_t1 = F;"
            "\n\n# user formulas"
            "\nop e = present (U_1_t0_T_1_t0 \\/ U_1_t0_T_1_t1);\n\n");
}

TEST(PropertyFile, DeadNamesFirstThenTheNamedDuplicates) {
  PropertyRun r;
  ASSERT_TRUE(r.translate(kTwins)) << r.errors();
  intervalRelations(r.sections.front().transitions, r.cells.deadTransitions, 0, r.phase);
  // The variable pass removed two transitions, one of which a formula
  // also names; a removed transition that no formula names stays unlisted.
  r.cells.deadNames = {"X_1_t3", "U_1_t0_T_1_t1"};
  r.cells.deadTransitions.pushFront("Y_1_t0", {});
  // X_1_t3 is listed though no formula names it, because dead names are not filtered by use.
  // U_1_t0_T_1_t1 is in both records but is defined once.
  EXPECT_EQ(r.formulas(),
            "\n\n# dead transitions possibly referred to in user formulas"
            "\nop X_1_t3 = F;"
            "\nop U_1_t0_T_1_t1 = F;"
            "\n\n# user formulas"
            "\nop e = present (U_1_t0_T_1_t0 \\/ U_1_t0_T_1_t1);\n\n");
}

// A timed pattern is decided by its observer: the user's property names
// the verdict, an LTL formula over the observer's instance, whose
// variables are the observer component's, shared by reference.
TEST(PropertyFile, VerdictsOfObservers) {
  PropertyRun r;
  ASSERT_TRUE(r.composeObserved(R"(
process P [a : sync] is states s, t from s a; to t from t to s
component Sys is port a : sync par P [a] end
Sys
property p is absent Sys/1/state s before Sys/1/state t for 4
property q is present Sys/1/state t within [1, 3] and Sys/1/state s leadsto Sys/1/state t before Sys/1/state s within [0, 2]
)")) << r.errors();
  ASSERT_TRUE(r.flatten() && r.translate()) << r.errors();
  // One observer for each timed pattern, numbered in source order across properties: q has two
  // patterns and so gets 2 and 3.
  EXPECT_EQ(r.keys, (std::vector<std::string>{"Sys", "_AbsentBefore_1", "_PresentWithin_2", "_LeadstoBefore_3"}));
  EXPECT_EQ(r.formulas(),
            "\n\n# user formulas"
            "\nop _absent_before_1 = - (<> (((__AbsentBefore__1_1_vfoundE2) /\\ (__AbsentBefore__1_1_vbad))));"
            "\nop p = _absent_before_1;"
            "\nop _present_within_2 = [] (- ((__presentWithin__2_1_serror)));"
            "\nop _leadsto_before_3 = (<> ((__leadstoBefore2__3_1_t0)) => [] (- ((__leadstoBefore1__3_1_serror))));"
            "\nop q = (_present_within_2 /\\ _leadsto_before_3);\n\n");
}

struct Formulas : NormNodes {
  std::string atom(NormExpRef e) {
    std::ostringstream o;
    printTlAtom(*e, o, phase);
    return o.str();
  }
  // The text, or the failure it wrote.
  std::string attempt(NormExpRef e) {
    // A failure is thrown as Bye after its message went to err; returning the message lets one
    // table hold good and failing cases alike. err is not emptied here.
    try {
      return atom(e);
    } catch (const Bye&) {
      return err.str();
    }
  }
};

TEST(TlAtoms, ConstantsSignsAndOperators) {
  Formulas f;
  const NormExpRef x = f.var("x");
  const std::string failure = "unexpected failure (emit tl formulas), please report it\n";
  // Unary code 0 is a sign for constants: applied twice to 5 it cancels, applied to the variable x
  // it fails. Unary code 1 leaves nothing in the text. Binary code 5 has no operator of its own
  // and is written as a negated equality.
  struct Case {
    NormExpRef e;
    std::string text;
  } cases[] = {
      {f.num(-5), "~5"},
      {f.num(7), "7"},
      {f.un(0, f.num(5)), "~5"},
      {f.un(0, f.un(0, f.num(5))), "5"},
      {f.un(1, x), "x"},
      {f.un(0, f.un(1, f.num(2))), "~2"},
      {normTrue(), "1"},
      {normFalse(), "0"},
      {f.bin(5, x, f.num(1)), "- (x = 1)"},
      {f.bin(7, f.bin(1, x, x), f.bin(4, x, f.num(-1))), "((x * x) ge (x + ~1))"},
      {f.bin(12, f.bin(9, x, f.num(1)), f.bin(10, x, f.num(2))), "((x lt 1) /\\ (x le 2))"},
      {f.un(2, f.var("b", normBool()), normBool()), "(- b)"},
      {f.un(0, x), failure},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.attempt(c.e), c.text) << f.text(c.e);
    // attempt() returns everything in err, so a message left over would be joined to the next
    // failure's.
    f.err.str("");
  }
  // These binary codes have no form in a formula, nor has the function call below. A new Formulas
  // each time starts with an empty err.
  for (std::int32_t code : {0, 2, 3}) {
    Formulas g;
    EXPECT_EQ(g.attempt(g.bin(code, g.var("x"), g.num(2))), failure) << code;
  }
  Formulas g;
  EXPECT_EQ(g.attempt(g.call("f", {})), failure);
}

TEST(TlFormulas, LongDisjunctionsAndTranslatedForms) {
  Formulas f;
  auto event = [&](const std::string& name) {
    return f.arena.make<NormObservable>(NormObservable{norm::ObsEvent{{}, name}});
  };
  // Built from the last event backwards, so the chain nests to the right. 100000 events need 99999
  // Ors, whose parentheses all close together at the end; a printer that calls itself once per Or
  // would go that deep.
  NormObsRef chain = event("t99999");
  for (int i = 99998; i >= 0; --i)
    chain = f.arena.make<NormObservable>(NormObservable{norm::ObsOr{event("t" + std::to_string(i)), chain}});
  std::ostringstream o;
  printTlFormula(*chain, o, f.phase);
  const std::string text = o.str();
  EXPECT_TRUE(text.starts_with("(t0 \\/ (t1 \\/ (t2 \\/ ")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("(t99998 \\/ t99999" + std::string(99999, ')')));

  // enter and leave never reach the file.
  NormObsRef value = f.arena.make<NormObservable>(NormObservable{norm::ObsValue{{}, f.var("b", normBool())}});
  NormObsRef enter = f.arena.make<NormObservable>(NormObservable{norm::ObsEnter{value}});
  EXPECT_THROW(printTlFormula(*enter, o, f.phase), Bye);
  EXPECT_EQ(f.err.str(), "unexpected failure (emit tl formulas), please report it\n");
}

}  // namespace
}  // namespace velc
