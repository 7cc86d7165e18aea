/*
 * Compares the net text of writeNet, character by character, with expected files, and checks the
 * event names it returns and the way it stops. Each test puts a model together from hand-made
 * nodes, sends it through write() and compares the returned string; models that must fail go
 * through expectStop(), which wants a Bye and an exact error message. Streams, options and arena
 * are shared by all the calls of one test, so the helpers empty a stream before using it, and an
 * option once set holds until the test changes it.
 */
#include "backend/net_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"

namespace velc {
namespace {

TimeBound closed(double v) { return TimeBound{Closed{v}}; }
TimeBound open(double v) { return TimeBound{Open{v}}; }
TimeBound infinite() { return TimeBound{Infinite{}}; }

// Builds composed models by hand and writes their net files.
class NetWriterTest : public ::testing::Test {
 protected:
  // Holds the nodes that models refer to, so it has to live as long as they do.
  Arena arena;
  Options options;
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};

  template <class T>
  NormStmRef s(T node) {
    return arena.make<NormStm>(NormStm{std::move(node)});
  }
  NormStmRef to(std::vector<std::string> targets) { return s(norm::To{std::move(targets)}); }
  NormStmRef seq(NormStmRef a, NormStmRef b) { return s(norm::Seq{a, b}); }

  // A transition named `name` whose action guards, then goes to `targets`.
  Trans trans(std::string name, TimeInterval interval, std::vector<std::string> sources,
              std::vector<std::string> targets, std::string port = "",
              std::vector<std::string> lower = {}) {
    NormStmRef action = seq(s(norm::On{arena.make<NormExp>(NormExp{norm::True{}})}),
                            to(std::move(targets)));
    // The name is the label's single part; a second part stops the writer. The lower names become
    // the right side of a "pr" line.
    return Trans{std::move(lower), interval, action, std::move(sources),
                 TransLabel{{"_s1"}, std::move(port), {std::move(name)}}};
  }

  norm::ProcessDef model(std::vector<std::string> states, std::vector<std::string> marked,
                         std::vector<Trans> transitions) {
    norm::ProcessDef m;
    m.name = "M";
    m.states = std::move(states);
    m.init = to(std::move(marked));
    m.transitions = std::move(transitions);
    return m;
  }

  std::string write(const norm::ProcessDef& m, std::int32_t digits = 0,
                    std::vector<std::string>* events = nullptr) {
    // Drops the text of the previous call. When writeNet throws, the part written so far stays in
    // out, where a test can still read it.
    out.str("");
    std::vector<std::string> timed = writeNet(out, m, options, digits, phase);
    if (events) *events = timed;
    return out.str();
  }

  // Writing stops the run with exactly this message.
  void expectStop(const norm::ProcessDef& m, const std::string& message,
                  std::int32_t digits = 0) {
    err.str("");
    EXPECT_THROW(write(m, digits), Bye);
    EXPECT_EQ(err.str(), message);
  }
};

TEST_F(NetWriterTest, WholeFile) {
  // An open bound turns its bracket outwards, and an infinite one is w, or -w on the left. A
  // source with "?" anywhere in its name is a test arc and gets a 1 at its end. Priorities follow
  // after the last transition, and a transition without lower names has no "pr" line.
  norm::ProcessDef m = model(
      {"A_1_sa", "A_1_sb", "B_1_sc"}, {"A_1_sa", "B_1_sc"},
      {trans("t1", {closed(0), infinite()}, {"A_1_sa"}, {"A_1_sb"}, "", {"t2", "t3"}),
       trans("t2", {closed(2.5), closed(4)}, {"A_1_sb", "B_1_sc"}, {"A_1_sa", "B_1_sc"}, "p"),
       trans("t3", {open(1.25), open(3)}, {"B_1_sc?", "A_1_s?b", "A_1_sa"}, {}, "", {"t1"}),
       trans("t4", {infinite(), closed(0.5)}, {"B_1_sc?"}, {})});
  // Digits 2: every bound in hundredths.
  EXPECT_EQ(write(m, 2),
            "\nnet process_M\n\n"
            "pl A_1_sa (1)\n"
            "pl A_1_sb (0)\n"
            "pl B_1_sc (1)\n"
            "\ntr t1  [0,w[   A_1_sa -> A_1_sb"
            "\ntr t2 : p [250,400]   A_1_sb B_1_sc -> A_1_sa B_1_sc"
            "\ntr t3  ]125,300[ B_1_sc?1 A_1_s?b1 A_1_sa -> "
            "\ntr t4  ]-w,50] B_1_sc?1   -> "
            "\npr t1 > t2 t3"
            "\npr t3 > t1"
            "\n\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(NetWriterTest, ModelWithoutTransitions) {
  // Each transition line brings its own leading newline and the file ends with two, so an empty
  // model still shows four newlines after its name.
  EXPECT_EQ(write(model({}, {}, {})), "\nnet process_M\n\n\n\n");
  EXPECT_EQ(write(model({"s_1_sa", "s_1_sb"}, {"s_1_sb"}, {})),
            "\nnet process_M\n\npl s_1_sa (0)\npl s_1_sb (1)\n\n\n");
}

TEST_F(NetWriterTest, MarkedStatesOfShortAndLongLists) {
  // Every third state is marked, listed last one first.
  for (int n : {5, 60}) {
    // For n = 5 the marked list is S_3_sa, S_0_sa while the places stay in state order: the
    // marking may depend on neither the order nor the length of the list.
    std::vector<std::string> states, marked;
    std::string places;
    for (int k = 0; k < n; ++k) {
      states.push_back("S_" + std::to_string(k) + "_sa");
      if (k % 3 == 0) marked.insert(marked.begin(), states.back());
      places += "pl " + states.back() + (k % 3 == 0 ? " (1)\n" : " (0)\n");
    }
    EXPECT_EQ(write(model(states, marked, {})), "\nnet process_M\n\n" + places + "\n\n") << n;
  }
}

TEST_F(NetWriterTest, TargetsOfEveryToInOrder) {
  // Targets come from every To of the action, through nested sequences.
  norm::ProcessDef m = model({"P_1_sa"}, {"P_1_sa"}, {});
  Trans t = trans("t", {closed(0), closed(1)}, {"P_1_sa"}, {});
  // Read from left to right: the Null and the empty To add nothing to P_1_sx, P_1_sy and P_1_sz.
  t.action = seq(seq(to({"P_1_sx"}), s(norm::Null{})), seq(to({"P_1_sy", "P_1_sz"}), to({})));
  m.transitions.push_back(t);
  EXPECT_EQ(write(m), "\nnet process_M\n\npl P_1_sa (1)\n\ntr t  [0,1]   P_1_sa -> P_1_sx P_1_sy P_1_sz\n\n");
}

// A bound is multiplied by ten to the power of digits and written as an integer: 0.75 with 2
// digits gives 75, -0.5 with 1 digit gives -5.
TEST_F(NetWriterTest, BoundsScaledByTheDigits) {
  struct Case {
    TimeInterval interval;
    std::int32_t digits;
    std::string text;
  };
  const Case cases[] = {
      {{closed(2.5), closed(4)}, 1, " [25,40]"},
      {{open(1), closed(3)}, 0, " ]1,3]"},
      {{closed(0), open(0.75)}, 2, " [0,75["},
      // The nearest integer: 0.29 * 100 is just below 29 in binary.
      {{closed(0.29), infinite()}, 2, " [29,w["},
      {{closed(-0.5), closed(1)}, 1, " [-5,10]"},
  };
  for (const Case& c : cases) {
    norm::ProcessDef m = model({}, {}, {trans("t", c.interval, {"P_1_sa"}, {"P_1_sb"})});
    EXPECT_EQ(write(m, c.digits),
              "\nnet process_M\n\n\ntr t " + c.text + "   P_1_sa -> P_1_sb\n\n")
        << c.text;
  }
}

TEST_F(NetWriterTest, AadlTurnsSelfLoopsIntoTestArcsAndClosesZeroToInfinity) {
  options.aadl = 1;
  struct Case {
    TimeInterval interval;
    std::vector<std::string> sources;
    std::vector<std::string> targets;
    std::string line;
  };
  // With aadl, a source that is also a target leaves both arc lists and becomes a test arc, in
  // source order: P_1_sa before Q_1_sb, although the targets have them the other way round. Of the
  // infinite intervals here only the one closed at 0 changes, from [0,w[ to [0,0].
  const Case cases[] = {
      {{closed(0), infinite()}, {"P_1_sa"}, {"P_1_sa"}, "tr t  [0,0] P_1_sa?1   -> "},
      {{open(0), infinite()}, {"P_1_sa"}, {"P_1_sb"}, "tr t  ]0,w[   P_1_sa -> P_1_sb"},
      {{closed(1), infinite()}, {"P_1_sa"}, {"P_1_sb"}, "tr t  [1,w[   P_1_sa -> P_1_sb"},
      // The entered-again states lead the test arcs, before the marked sources.
      {{closed(0), closed(1)},
       {"Q_1_sq?", "P_1_sa", "R_1_s?r", "Q_1_sb"},
       {"P_1_sc", "Q_1_sb", "P_1_sa"},
       "tr t  [0,1] P_1_sa?1 Q_1_sb?1 Q_1_sq?1 R_1_s?r1  -> P_1_sc"},
  };
  for (const Case& c : cases) {
    norm::ProcessDef m = model({}, {}, {trans("t", c.interval, c.sources, c.targets)});
    EXPECT_EQ(write(m), "\nnet process_M\n\n\n" + c.line + "\n\n") << c.line;
  }
  options.aadl = 0;
  norm::ProcessDef loop = model({}, {}, {trans("t", {closed(0), infinite()}, {"P_1_sa"}, {"P_1_sa"})});
  EXPECT_EQ(write(loop), "\nnet process_M\n\n\ntr t  [0,w[   P_1_sa -> P_1_sa\n\n");
}

TEST_F(NetWriterTest, AadlTestArcsOfShortAndLongArcLists) {
  // Sources X_k, the even ones entered again, and one target more: the
  // same arcs whatever the length of the lists.
  options.aadl = 1;
  for (int n : {3, 40}) {
    std::vector<std::string> sources, targets;
    std::string read, plain;
    for (int k = 0; k < n; ++k) {
      std::string x = "X_" + std::to_string(k) + "_sa";
      sources.push_back(x);
      if (k % 2 == 0) {
        targets.insert(targets.begin(), x);
        read += (read.empty() ? "" : " ") + x + "?1";
      } else {
        plain += (plain.empty() ? "" : " ") + x;
      }
    }
    // Position 1 exists because k = 0 always puts a target in. For n = 3 the targets are X_2_sa,
    // Y_1_sb, X_0_sa, and just Y_1_sb is left on the right side.
    targets.insert(targets.begin() + 1, "Y_1_sb");
    norm::ProcessDef m = model({}, {}, {trans("t", {closed(0), closed(1)}, sources, targets)});
    EXPECT_EQ(write(m), "\nnet process_M\n\n\ntr t  [0,1] " + read + "  " + plain + " -> Y_1_sb\n\n") << n;
  }
}

TEST_F(NetWriterTest, TimedEventsUnderQev) {
  // A transition counts as timed when its lower bound is above 0 or open at 0: t2 and t3, but
  // neither t1 nor t4 with its infinite bound.
  norm::ProcessDef m = model(
      {}, {},
      {trans("t1", {closed(0), closed(1)}, {"P_1_sa"}, {"P_1_sa"}),
       trans("t2", {open(0), closed(1)}, {"P_1_sa"}, {"P_1_sa"}),
       trans("t3", {closed(2), closed(3)}, {"P_1_sa"}, {"P_1_sa"}),
       trans("t4", {infinite(), closed(3)}, {"P_1_sa"}, {"P_1_sa"})});
  std::vector<std::string> events;
  write(m, 0, &events);
  EXPECT_TRUE(events.empty());
  options.qev = 1;
  write(m, 0, &events);
  // The names come last transition first, an order the property file takes over.
  EXPECT_EQ(events, (std::vector<std::string>{"t3", "t2"}));
}

TEST_F(NetWriterTest, FailuresStopTheRun) {
  const std::string unexpected = "unexpected failure (emit net), please report it\n";
  norm::ProcessDef noInit = model({"P_1_sa"}, {}, {});
  noInit.init = s(norm::Null{});
  expectStop(noInit, unexpected);
  EXPECT_EQ(out.str(), "");  // tested before anything is written

  norm::ProcessDef twoParts = model({}, {}, {trans("t", {closed(0), closed(1)}, {"P_1_sa"}, {})});
  twoParts.transitions[0].label.parts.push_back("u");
  expectStop(twoParts, unexpected);

  // A plain source of no or one character is refused.
  for (const char* source : {"", "a"}) {
    norm::ProcessDef shortName = model({}, {}, {trans("t", {closed(0), closed(1)}, {source}, {})});
    expectStop(shortName, unexpected);
  }
  // A one-character source is fine when it is a test arc.
  EXPECT_EQ(write(model({}, {}, {trans("t", {closed(0), closed(1)}, {"?"}, {})})),
            "\nnet process_M\n\n\ntr t  [0,1] ?1   -> \n\n");

  // With 0 digits the bound stays 2.5e9, more than a signed 32-bit integer holds (2147483647). The
  // left bound and the comma are already out when it is met.
  norm::ProcessDef tooLarge =
      model({"P_1_sa"}, {"P_1_sa"}, {trans("t", {closed(0), closed(2.5e9)}, {"P_1_sa"}, {})});
  expectStop(tooLarge, "emit error: interval bound too large\n");
  // The lines written before stay.
  EXPECT_EQ(out.str(), "\nnet process_M\n\npl P_1_sa (1)\n\ntr t  [0,");
}

}  // namespace
}  // namespace velc
