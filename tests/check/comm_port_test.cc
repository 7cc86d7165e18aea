/*
 * Builds small statement trees by hand and compares the port that stmCommPort finds in them with
 * the expected one. The fixture's builders return nodes made in its arena, so they can be nested
 * freely, and answer() turns the three outcomes (a port, no port, a thrown disagreement) into one
 * string to compare. distinctPorts is tested apart, on plain vectors.
 */
#include "check/comm_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/arena.h"

namespace velc {
namespace {

class CommPortTest : public ::testing::Test {
 protected:
  Arena arena;

  Stm* make(decltype(Stm::node) node) { return arena.make<Stm>(Stm{std::move(node)}); }
  Stm* send(const char* p) { return make(SendStm{Ident{p, {}}, {}, {}}); }
  Stm* receive(const char* p) { return make(ReceiveStm{Ident{p, {}}, {}, {}, nullptr}); }
  Stm* assign() { return make(AssignStm{}); }
  Stm* seq(Stm* a, Stm* b) { return make(SeqStm{{}, a, b}); }
  Stm* ifThen(Stm* then, Stm* otherwise = nullptr) {
    IfStm i;
    i.condition = boolExp(true);
    i.thenPart.statement = then;
    if (otherwise) i.elsePart = PosStm{{}, otherwise};
    return make(std::move(i));
  }
  // The first vector makes a group even when empty; an empty second one adds none.
  Stm* select(std::vector<Stm*> first, std::vector<Stm*> second = {}) {
    SelectStm s;
    s.groups.emplace_back();
    for (Stm* b : first) s.groups.back().push_back(SelectBranch{b, {}});
    if (!second.empty()) {
      s.groups.emplace_back();
      for (Stm* b : second) s.groups.back().push_back(SelectBranch{b, {}});
    }
    return make(std::move(s));
  }
  Stm* loopOver(Stm* body) { return make(WhileStm{{}, boolExp(true), {}, body, {}}); }

  // The answer as text: the port, "none", or "disagree".
  std::string answer(const Stm* s) {
    try {
      CommPort p = stmCommPort(s);
      return p ? *p : "none";
    } catch (const PortDisagreement&) {
      return "disagree";
    }
  }
};

TEST_F(CommPortTest, Answers) {
  EXPECT_EQ(answer(send("p")), "p");
  EXPECT_EQ(answer(seq(send("p"), assign())), "p");
  EXPECT_EQ(answer(seq(assign(), seq(assign(), receive("q")))), "q");
  // Two communications in sequence give no port; a disagreement is raised for alternatives that
  // differ.
  EXPECT_EQ(answer(seq(send("p"), receive("q"))), "none");
  EXPECT_EQ(answer(ifThen(send("p"), send("p"))), "p");
  EXPECT_EQ(answer(ifThen(send("p"), assign())), "disagree");
  // A missing else part is not an alternative without a port, unlike the explicit assignment
  // above, which disagrees.
  EXPECT_EQ(answer(ifThen(send("p"))), "p");
  EXPECT_EQ(answer(select({receive("p"), receive("q")})), "disagree");
  EXPECT_EQ(answer(select({receive("p")}, {receive("p"), send("p")})), "p");
  EXPECT_EQ(answer(loopOver(send("p"))), "none");
  // A disagreement deep inside a sequence is still raised.
  EXPECT_EQ(answer(seq(assign(), ifThen(send("p"), send("q")))), "disagree");
}

TEST_F(CommPortTest, DistinctPortsKeepsFirstOccurrences) {
  std::vector<CommPort> in{std::string("b"), std::nullopt, std::string("a"), std::string("b"),
                           std::nullopt, std::string("a")};
  // The absent port counts as a value of its own and is kept once, at its first place.
  std::vector<CommPort> want{std::string("b"), std::nullopt, std::string("a")};
  EXPECT_EQ(distinctPorts(in), want);
  EXPECT_TRUE(distinctPorts({}).empty());
}

TEST_F(CommPortTest, LongSequenceIsWalkedInALoop) {
  Stm* s = send("p");
  // Each step puts the old tree in the second part, so the send ends up 200,000 levels deep, where
  // one call per level could exhaust the stack.
  for (int i = 0; i < 200000; ++i) s = seq(assign(), s);
  EXPECT_EQ(answer(s), "p");
}

}  // namespace
}  // namespace velc
