/*
 * Checks how printIntViews turns a typed variable into a list of int observations, each pairing a
 * display name with a C expression that reads the state through the pointer v. The fixture first
 * registers structure types in its StructTable and then passes that same table to the printer,
 * which looks the structures up there. Expected strings are exact, so a change in casts, guards or
 * parentheses shows up here.
 */
#include "backend/c/c_exp_text_views.h"

#include <gtest/gtest.h>

#include "../../compile/late_pass_nodes.h"

namespace velc {
namespace {

class CIntViewsTest : public ::testing::Test, protected LatePassNodes {
 protected:
  StructTable table;

  NormTypeRef named(NormTypeRef type) { return nameStructType(arena, table, type); }
  // Flattens the collected IntView objects into pairs so that whole lists compare with ==. With
  // names left null, constructors appear bare in the guards, as K and not K__u0.
  std::vector<std::pair<std::string, std::string>> views(NormTypeRef type, const char* name, const CNames* names = nullptr) {
    std::vector<IntView> collected;
    printIntViews(table, names, *type, name, phase, collected);
    std::vector<std::pair<std::string, std::string>> out;
    for (IntView& v : collected) out.emplace_back(v.name, v.expression);
    return out;
  }
  using Views = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(CIntViewsTest, ScalarsAndStructures) {
  EXPECT_EQ(views(normChar(), "x"), (Views{{"x", "(int)(v->x)"}}));
  // The display name keeps the model's spelling while the expression uses the C one: static is a
  // keyword in C, so the field read is static_.
  EXPECT_EQ(views(normBool(), "static"), (Views{{"static", "(int)(v->static_)"}}));
  EXPECT_EQ(views(named(queue(0, normInt())), "q"), (Views{{"q.len", "(int)(v->q.len)"}}));
  // Slot i is read only when len > i and gives 0 otherwise, so the contents of an unused slot do
  // not show. Capacity 0 above leaves the length alone.
  EXPECT_EQ(views(named(queue(2, normInt())), "q"),
            (Views{{"q.len", "(int)(v->q.len)"},
                   {"q.at[0]", "((int)(v->q.len) > 0) ? ((int)(v->q.at[0])) : 0"},
                   {"q.at[1]", "((int)(v->q.len) > 1) ? ((int)(v->q.at[1])) : 0"}}));
  // Array elements carry no guard, unlike queue slots, because all of them exist in every state.
  NormTypeRef rec = named(record({{"a", normBool()}, {"short", t(norm::Array{2, normInt()})}}));
  EXPECT_EQ(views(rec, "r"),
            (Views{{"r.a", "(int)(v->r.a)"}, {"r.short.at[0]", "(int)(v->r.short_.at[0])"}, {"r.short.at[1]", "(int)(v->r.short_.at[1])"}}));
}

// The views of the variables of a model go to one list, in turn.
TEST_F(CIntViewsTest, ViewsAreAppended) {
  std::vector<IntView> all;
  printIntViews(table, nullptr, *normBool(), "a", phase, all);
  printIntViews(table, nullptr, *named(queue(1, normInt())), "q", phase, all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name, "a");
  EXPECT_EQ(all[1].name, "q.len");
  EXPECT_EQ(all[2].expression, "((int)(v->q.len) > 0) ? ((int)(v->q.at[0])) : 0");
}

TEST_F(CIntViewsTest, ConditionalComponentsNest) {
  // L carries no argument, so it adds no view; it can only be seen through the value of u.con.
  NormTypeRef u = named(t(norm::Union{{{"K", record({{"x", interval(0, 3)}})}, {"L", nullptr}, {"M", normBool()}}}));
  EXPECT_EQ(views(u, "u"),
            (Views{{"u.con", "(int)(v->u.con)"},
                   {"u.arg.K.x", "((int)(v->u.con) == K) ? ((int)(v->u.arg.K.x)) : 0"},
                   {"u.arg.M", "((int)(v->u.con) == M) ? ((int)(v->u.arg.M)) : 0"}}));
  NormTypeRef q = named(queue(1, u));
  // Guards nest from the outside in: the constructor of slot 0 is tested only once len > 0 holds,
  // since con itself lies in that slot.
  EXPECT_EQ(views(q, "q"),
            (Views{{"q.len", "(int)(v->q.len)"},
                   {"q.at[0].con", "((int)(v->q.len) > 0) ? ((int)(v->q.at[0].con)) : 0"},
                   {"q.at[0].arg.K.x",
                    "((int)(v->q.len) > 0) ? (((int)(v->q.at[0].con) == K) ? ((int)(v->q.at[0].arg.K.x)) : 0) : 0"},
                   {"q.at[0].arg.M",
                    "((int)(v->q.len) > 0) ? (((int)(v->q.at[0].con) == M) ? ((int)(v->q.at[0].arg.M)) : 0) : 0"}}));
}

TEST_F(CIntViewsTest, SharedConstructorsAreQualified) {
  NormTypeRef u = named(t(norm::Union{{{"K", normBool()}, {"L", nullptr}}}));
  // A second structure with a constructor K makes the bare C constant ambiguous, so the guard must
  // say K__u0. The names object is built after both types are in the table.
  named(t(norm::Enum{{"K"}}));
  CNames names(table, {});
  EXPECT_EQ(views(u, "u", &names),
            (Views{{"u.con", "(int)(v->u.con)"}, {"u.arg.K", "((int)(v->u.con) == K__u0) ? ((int)(v->u.arg.K)) : 0"}}));
}

TEST_F(CIntViewsTest, TypesWithoutViewsStopTheRun) {
  for (NormTypeRef type : {interval(0, 3), t(norm::Named{"nowhere"}), normUndetermined()}) {
    // Emptied on each round, or the second message would be compared together with the first.
    err.str("");
    EXPECT_THROW(views(type, "x"), Bye);
    EXPECT_EQ(err.str(), "unexpected failure (emit c), please report it\n");
  }
}

}  // namespace
}  // namespace velc
