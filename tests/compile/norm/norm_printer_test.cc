/*
 * Pins the exact text the printer writes for normalised expressions, types, statements, time
 * intervals, properties and declarations. Nodes are built in the fixture's arena, printed into a
 * string stream through text() or one of its wrappers, and compared with a literal. Two settings
 * shape the output: detail 1 adds types to expressions, and digits scales time bounds to whole
 * numbers. For nodes the printer rejects, the tests expect a Bye exception and read the message
 * from err.
 */
#include "compile/norm/norm_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "base/arena.h"

namespace velc {
namespace {

// Builds normalised nodes in an arena and prints them into strings.
class NormPrinterTest : public ::testing::Test {
 protected:
  Arena arena;
  // Diagnostics gather here through the pointer held by cells. The stream keeps its contents
  // between prints, so a test that checks a message has to clear it first.
  std::ostringstream err;
  StreamCells cells{&err, nullptr, nullptr};

  // The builders below differ only in the wrapper type: each moves a concrete node into its
  // wrapper and the wrapper into the arena, so the references stay valid for the whole test.
  template <class T>
  NormExpRef e(T node) {
    return arena.make<NormExp>(NormExp{std::move(node)});
  }
  template <class T>
  NormTypeRef t(T node) {
    return arena.make<NormType>(NormType{std::move(node)});
  }
  template <class T>
  NormStmRef s(T node) {
    return arena.make<NormStm>(NormStm{std::move(node)});
  }
  template <class T>
  NormObsRef o(T node) {
    return arena.make<NormObservable>(NormObservable{std::move(node)});
  }
  template <class T>
  NormPropRef p(T node) {
    return arena.make<NormProperty>(NormProperty{std::move(node)});
  }
  template <class T>
  NormCompRef c(T node) {
    return arena.make<NormComposition>(NormComposition{std::move(node)});
  }

  // The default int type shows up as "::int" in typed output, so a case that expects another type
  // has to pass it.
  NormExpRef var(const char* name, NormTypeRef type = normInt()) {
    return e(norm::Var{name, type});
  }
  NormExpRef num(std::int32_t v, NormTypeRef type = normInt()) {
    return e(norm::IntConst{v, type});
  }
  NormStmRef assign(const char* target, std::int32_t v) {
    // Assign takes the value first and the target second, although the text reads target first.
    return s(norm::Assign{num(v), var(target)});
  }
  NormStmRef seq(NormStmRef a, NormStmRef b) { return s(norm::Seq{a, b}); }

  // The text `print` writes with the given settings.
  std::string text(const std::function<void(const NormPrintContext&)>& print, int detail = 0,
                   int digits = 0) {
    // Each call writes to a stream of its own, so nothing from an earlier print can leak into a
    // result. The error cells are the shared part, which is how expectStop gets at the message.
    std::ostringstream out;
    print(NormPrintContext{&out, detail, digits, PhaseContext{&cells}});
    return out.str();
  }
  std::string exp(NormExpRef x, int detail = 0) {
    return text([&](const NormPrintContext& ctx) { printNormExp(ctx, *x); }, detail);
  }
  // Indentation 0 still starts with a line break, as in "\nnull"; -1 prints inline with no leading
  // break.
  std::string stm(NormStmRef x, int indentation = 0, int detail = 0) {
    return text([&](const NormPrintContext& ctx) { print_Statement(ctx, *x, indentation); },
                detail);
  }
  std::string decl(NormDecl d, int digits = 0) {
    return text([&](const NormPrintContext& ctx) { printNormDecl(ctx, d); }, 0, digits);
  }
  // Printing stops the run with exactly this message.
  void expectStop(const std::function<void(const NormPrintContext&)>& print,
                  const std::string& message) {
    // Messages from an earlier stop would otherwise be joined to this one and the exact comparison
    // would fail. Whatever was printed before the throw is lost with the local stream and isn't
    // checked.
    err.str("");
    EXPECT_THROW(text(print), Bye);
    EXPECT_EQ(err.str(), message);
  }
};

TEST_F(NormPrinterTest, Expressions) {
  NormTypeRef opt = t(norm::Named{"opt"});
  NormTypeRef fifo = t(norm::Named{"fifo"});
  NormExpRef x = var("x");
  NormExpRef y = var("y");
  NormExpRef b = var("b", normBool());
  NormExpRef q = var("q", fifo);
  struct Case {
    NormExpRef exp;
    const char* plain;
    const char* typed;
  };
  // Each node is printed at detail 0 and at detail 1. Typed output isn't uniform: booleans and
  // wildcards stay bare, operators carry the type right after their word, and a construction puts
  // it inside the parentheses, as in "some(x::int::opt)". Field, index and conditional show the
  // types of their operands but not their own. Destr prints just its operand, without the
  // constructor name. Unary code 9 + 16 * 3 = 57 prints as plain "assert", with nothing in the
  // text for the added 48.
  const Case cases[] = {
      {normTrue(), "true", "true"},
      {normFalse(), "false", "false"},
      {plainWildcard(), "any", "any"},
      {num(-5), "-5", "-5::int"},
      {num(7, t(norm::Interval{-3, 9})), "7", "7::-3..9"},
      {x, "x", "x::int"},
      {e(norm::EnumConst{"red", t(norm::Named{"color"})}), "red", "red::color"},
      {e(norm::UnionConst{"none", opt}), "none", "none::opt"},
      {e(norm::Ref{"x", normInt()}), "&x", "&x::int"},
      {e(norm::Field{var("r", t(norm::Named{"rec"})), "a", normInt()}), "r.a", "r::rec.a"},
      {e(norm::Index{var("a", t(norm::Named{"arr"})), x, normInt()}), "a[x]", "a::arr[x::int]"},
      {e(norm::Construct{"some", x, opt}), "some(x)", "some(x::int::opt)"},
      {e(norm::Matches{"some", var("v", opt)}), "Matches (some,v)", "Matches (some,v::opt)"},
      {e(norm::Destr{"some", var("v", opt)}), "Destr (v)", "Destr (v::opt)"},
      {e(norm::Call{"f", {x, num(1)}, {normInt(), normInt()}, normNat()}), "f (x,1)",
       "f (x::int,1::int)::nat"},
      {e(norm::Call{"g", {}, {}, normBool()}), "g ()", "g ()::bool"},
      {e(norm::ExternCall{"ext_f", {x}, {normInt()}, normInt()}), "\"ext_f\" (x)",
       "\"ext_f\" (x::int)::int"},
      {e(norm::LetExp{seq(assign("t", 1), assign("u", 2)), var("t")}), "({t := 1; u := 2; t})",
       "({t::int := 1::int; u::int := 2::int; t::int})"},
      {e(norm::QueueLit{{num(1, normNat()), num(2, normNat())}, t(norm::Queue{4, normNat()})}),
       "{|1,2|}", "{|1::nat,2::nat|}::queue 4 of nat"},
      {e(norm::QueueLit{{}, fifo}), "{||}", "{||}::fifo"},
      {e(norm::ArrayLit{{num(1), num(2)}, t(norm::Array{2, normInt()})}), "[1,2]",
       "[1::int,2::int]::array 2 of int"},
      {e(norm::RecordLit{{{"a", num(1)}, {"b", normTrue()}}, t(norm::Named{"rec"})}),
       "{a=1,b=true}", "{a=1::int,b=true}::rec"},
      {e(norm::Unary{0, normInt(), x}), "-(x)", "-::int(x::int)"},
      {e(norm::Unary{9 + 16 * 3, normBool(), b}), "assert(b)", "assert::bool(b::bool)"},
      {e(norm::QueueBinary{0, fifo, q, num(1)}), "append(q,1)", "append::fifo(q::fifo,1::int)"},
      {e(norm::QueueBinary{1, fifo, q, num(1)}), "enqueue(q,1)", "enqueue::fifo(q::fifo,1::int)"},
      {e(norm::Binary{4, normInt(), x, e(norm::Binary{1, normInt(), y, num(2)})}), "(x + (y * 2))",
       "(x::int +::int (y::int *::int 2::int))"},
      {e(norm::Binary{12, normBool(), b, e(norm::Binary{5, normInt(), x, y})}), "(b and (x <> y))",
       "(b::bool and::bool (x::int <>::int y::int))"},
      {e(norm::Cond{b, x, num(1)}), "(b) ? (x) : (1)", "(b::bool) ? (x::int) : (1::int)"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(exp(k.exp), k.plain);
    EXPECT_EQ(exp(k.exp, 1), k.typed);
  }
  // The position in the array is the operator code, so the order is part of the test: code 0 is
  // "-" and code 8 "length". The loop bound has to match the number of words.
  const char* unaryWords[] = {"-", "+", "not", "$", "full", "empty", "dequeue", "first", "length"};
  for (int code = 0; code < 9; ++code)
    EXPECT_EQ(exp(e(norm::Unary{code, normInt(), x})), std::string(unaryWords[code]) + "(x)");
  // Binary codes index this list in the same way, from 0 for "/" to 12 for "and". Other tests pass
  // these numbers directly, for example 4 for "+" and 6 for "=".
  const char* binaryWords[] = {"/",  "*", "%", "-",  "+",  "<>", "=",
                               ">=", ">", "<", "<=", "or", "and"};
  for (int code = 0; code < 13; ++code)
    EXPECT_EQ(exp(e(norm::Binary{code, normInt(), x, y})),
              std::string("(x ") + binaryWords[code] + " y)");
}

TEST_F(NormPrinterTest, Types) {
  // A union alternative with a null type is a bare constructor and prints without "of". Nested
  // arrays need no parentheses because the element type comes last.
  const std::pair<NormTypeRef, const char*> cases[] = {
      {normInt(), "int"},
      {normNat(), "nat"},
      {normBool(), "bool"},
      {normChar(), "char"},
      {normUnsignedChar(), "unsigned char"},
      {normShort(), "short"},
      {normUnsignedShort(), "unsigned short"},
      {t(norm::Queue{4, normNat()}), "queue 4 of nat"},
      {t(norm::Array{3, t(norm::Array{2, normBool()})}), "array 3 of array 2 of bool"},
      {t(norm::Interval{-3, -1}), "-3..-1"},
      {t(norm::Record{{{"a", normInt()}, {"b", t(norm::Named{"t"})}}}), "record a:int, b:t end"},
      {t(norm::Enum{{"red", "green", "blue"}}), "enum red | green | blue end"},
      {t(norm::Union{{{"none", nullptr}, {"some", normInt()}, {"pair", t(norm::Named{"p"})}}}),
       "union none | some of int | pair of p end"},
      {t(norm::Named{"t"}), "t"},
  };
  // C++17 doesn't allow a lambda to capture a structured binding by name, so the init-capture
  // makes an ordinary reference to it.
  for (const auto& [type, expected] : cases)
    EXPECT_EQ(text([&type = type](const NormPrintContext& ctx) { printNormType(ctx, *type); }), expected);
}

TEST_F(NormPrinterTest, Statements) {
  NormExpRef b = var("b", normBool());
  // The types of the values passed on channel d. They appear in the text only at detail 1, joined
  // by "#".
  NormTypeList profile = {normInt(), normBool()};
  struct Case {
    NormStmRef stm;
    int indentation;
    int detail;
    const char* expected;
  };
  // Bodies of if, while and foreach are printed 3 columns deeper and their closing words 1 deeper.
  // The if at indentation 2 thus has its body at 5, and the if nested in its else branch has its
  // own at 8. The same rule gives the inline if bodies at -1 + 3 = 2. A block indents its contents
  // by 2. In a communication a null expression and an empty group both print "-". In a select,
  // "[]" joins the alternatives of one group and "unless" separates the groups.
  const Case cases[] = {
      {normNull(), 0, 0, "\nnull"},
      {s(norm::MatchError{-12}), 2, 0, "\n  failwith (MatchError \"-12\")"},
      {s(norm::Return{var("x")}), 0, 0, "\nreturn x"},
      {s(norm::On{b}), 0, 0, "\non b"},
      {s(norm::Comm{"p", {{var("x")}, {nullptr, var("y")}, {}}}), 0, 0, "\np[x,-,y,-]"},
      {s(norm::Send{"d", profile, {var("x"), normTrue()}}), 0, 0, "\nd! x, true"},
      {s(norm::Send{"d", profile, {var("x"), normTrue()}}), 0, 1, "\nd::int # bool! x::int, true"},
      {s(norm::Receive{"d", profile, {var("x"), var("c", normBool())}}), 0, 0, "\nd? x,c"},
      {s(norm::Receive{"d", profile, {var("x"), var("c", normBool())}}), 0, 1,
       "\nd::int # bool? x::int,c::bool"},
      {s(norm::Sync{"p"}), 0, 0, "\np"},
      {assign("x", 1), 0, 0, "\nx := 1"},
      {s(norm::To{{"s"}}), 0, 0, "\nto s"},
      {s(norm::To{{"s", "t"}}), 0, 0, "\nto s, t"},
      // A sequence nested either way prints flat.
      {seq(seq(assign("x", 1), assign("x", 2)), seq(assign("x", 3), assign("x", 4))), 0, 0,
       "\nx := 1; \nx := 2; \nx := 3; \nx := 4"},
      {seq(assign("x", 1), assign("x", 2)), -1, 0, "x := 1; x := 2"},
      {s(norm::Block{{{"t", normInt()}, {"u", normBool()}}, assign("t", 1)}), 1, 0,
       "\n block {\n   t : int; \n   u : bool; \n   t := 1\n } /* block */"},
      {s(norm::If{b, seq(assign("x", 1), assign("y", 2)), normNull()}), 0, 0,
       "\nif b then \n   x := 1; \n   y := 2\n else \n   null\n end /* if */"},
      {s(norm::If{b, assign("x", 1), s(norm::If{b, assign("x", 2), assign("x", 3)})}), 2, 0,
       "\n  if b then \n     x := 1\n   else \n     if b then \n        x := 2\n      else "
       "\n        x := 3\n      end /* if */\n   end /* if */"},
      // Inline: only the bodies of compound parts get lines of their own.
      {s(norm::If{b, assign("x", 1), normNull()}), -1, 0,
       "if b then \n  x := 1 else \n  null end /* if */"},
      {s(norm::While{b, assign("x", 1)}), 0, 0, "\nwhile b do \n   x := 1\n end /* while */"},
      {s(norm::Foreach{var("i", t(norm::Interval{0, 3})), assign("x", 1)}), 0, 1,
       "\nforeach i::0..3 do \n   x::int := 1::int\n end /* foreach */"},
      {s(norm::Select{{{assign("x", 1), assign("x", 2)}, {s(norm::Sync{"p"})}, {assign("x", 3)}}}),
       0, 0,
       "\nselect\n   x := 1\n[]\n   x := 2\nunless\n   p\nunless\n   x := 3\nend /* select */"},
  };
  for (const Case& k : cases) EXPECT_EQ(stm(k.stm, k.indentation, k.detail), k.expected);
}

// A long chain of sequences must not recurse once per statement.
TEST_F(NormPrinterTest, LongSequencesPrintWithoutDeepRecursion) {
  constexpr int count = 200000;
  // Both chains start from the same leaf and grow in opposite directions: right deepens through
  // its second member, left through its first. Printing must avoid recursion on either side, and
  // the flat text has to be identical for both.
  NormStmRef right = assign("x", 0);
  NormStmRef left = right;
  for (int i = 1; i < count; ++i) {
    right = seq(assign("x", 0), right);
    left = seq(left, assign("x", 0));
  }
  std::string expected;
  // The separator goes between members, so the first one is added without it.
  for (int i = 0; i < count; ++i) expected += i == 0 ? "x := 0" : "; x := 0";
  EXPECT_EQ(stm(right, -1), expected);
  EXPECT_EQ(stm(left, -1), expected);
}

TEST_F(NormPrinterTest, ImpossibleNodesStopTheRun) {
  const std::string badStatement =
      "unexpected failure (unexpected statement in print_Statement), please report it\n";
  // These statement kinds have no printed form. The last case puts one at the end of a sequence,
  // to show that the check also reaches members printed from within a chain.
  for (NormStmRef bad : {s(norm::Located{Location{}, normNull()}), s(norm::Tag{"t"}),
                         s(norm::WaitRef{0}), seq(normNull(), s(norm::Tag{"t"}))})
    expectStop([&](const NormPrintContext& ctx) { print_Statement(ctx, *bad, 0); }, badStatement);
  // A wildcard prints as "any" only while it is empty; one that holds expressions stops the run.
  NormExpRef filled = e(norm::Wildcard{{var("x")}});
  expectStop([&](const NormPrintContext& ctx) { printNormExp(ctx, *filled); },
             "unexpected failure (unexpected 'any' pattern in send), please report it\n");
  // The undetermined type is a valid node but has no text, so printing it is treated as an
  // internal failure.
  expectStop([&](const NormPrintContext& ctx) { printNormType(ctx, *normUndetermined()); },
             "unexpected failure (printNormType), please report it\n");
}

TEST_F(NormPrinterTest, IntervalsAreScaledAndRounded) {
  struct Case {
    TimeInterval interval;
    int digits;
    const char* expected;
  };
  // Bounds are multiplied by 10 to the power of digits: 2.5 with one digit becomes 25. The 0.29
  // and 0.07 cases need rounding to nearest, because in binary floating point 0.29 * 100 falls
  // just below 29 and 0.07 * 100 just above 7; cutting off would give 28 and rounding up 8. An
  // open bound turns its bracket outward, and an infinite one prints as "...[".
  const Case cases[] = {
      {{{Closed{0}}, {Closed{5}}}, 0, "[0,5]"},     {{{Open{2.5}}, {Open{10}}}, 1, "]25,100["},
      {{{Closed{1}}, {Infinite{}}}, 0, "[1,...["},  {{{Closed{0.29}}, {Open{1.5}}}, 2, "[29,150["},
      {{{Open{0.07}}, {Closed{0.1}}}, 2, "]7,10]"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(
        text([&](const NormPrintContext& ctx) { printNormInterval(ctx, k.interval); }, 0, k.digits),
        k.expected);

  const std::string tooLarge = "emit error: interval bound too large\n";
  // Both pairs reach 3e9, the first directly and the second as 3e7 * 100, which is beyond
  // 2147483647, the largest signed 32-bit value. The second shows that the limit applies after
  // scaling.
  for (auto [bound, digits] : {std::pair{3e9, 0}, std::pair{3e7, 2}}) {
    TimeInterval interval{{Closed{0}}, {Closed{bound}}};
    // The loop prints twice into the same error stream, so the first message has to go before the
    // second is compared.
    err.str("");
    EXPECT_THROW(
        text([&](const NormPrintContext& ctx) { printNormInterval(ctx, interval); }, 0, digits),
        Bye);
    EXPECT_EQ(err.str(), tooLarge);
  }
}

TEST_F(NormPrinterTest, PropertiesAndObservables) {
  // The access path doesn't appear in the text: this prints as "tag t", just like a tag with an
  // empty path.
  NormObsRef tag = o(norm::ObsTag{AccessPath{{1, 2}, "C"}, "t"});
  NormObsRef event = o(norm::ObsEvent{AccessPath{}, "a"});
  NormObsRef state = o(norm::ObsState{AccessPath{}, "s"});
  NormObsRef value = o(norm::ObsValue{AccessPath{}, var("b", normBool())});
  NormPropRef atom = p(norm::PropAtom{tag});
  // Properties are printed with one digit, so 1.5 becomes 15 and the interval reads "[0,15[".
  TimeInterval interval{{Closed{0}}, {Open{1.5}}};
  // Observables put parentheses around "and", "or" and "=>", while the property connectives print
  // without them, so nested properties don't show their grouping. "Next" prints as "()". An
  // interval follows "within"; a duration follows "lasting" or "for", where Closed{2} gives 20, an
  // open one "?" and an infinite one "...". With std::nullopt the whole clause is left out.
  const std::pair<NormPropRef, const char*> cases[] = {
      {p(norm::Deadlockfree{}), "deadlockfree"},
      {p(norm::PropRef{"q"}), "q"},
      {p(norm::PropAtom{o(norm::ObsNot{o(norm::ObsAnd{tag, event})})}),
       "[not (tag t and event a)]"},
      {p(norm::PropAtom{o(norm::ObsEnter{o(norm::ObsOr{state, value})})}),
       "[enter (state s or value b)]"},
      {p(norm::PropAtom{o(norm::ObsLeave{o(norm::ObsImplies{state, event})})}),
       "[leave (state s => event a)]"},
      {p(norm::PropGlobally{p(norm::PropImplies{atom, p(norm::PropEventually{atom})})}),
       "[] [tag t] => <> [tag t]"},
      {p(norm::PropNot{p(norm::PropNext{p(norm::PropOr{atom, p(norm::PropAnd{atom, atom})})})}),
       "not () [tag t] or [tag t] and [tag t]"},
      {p(norm::PropUntil{atom, p(norm::PropRelease{atom, atom})}),
       "[tag t] until [tag t] release [tag t]"},
      {p(norm::Live{tag}), "live tag t"},
      {p(norm::Mortal{state}), "mortal state s"},
      {p(norm::InfinitelyOften{event}), "infinitelyoften event a"},
      {p(norm::PresentGlobal{tag, interval}), "present tag t within [0,15["},
      {p(norm::AbsentGlobal{tag, std::nullopt}), "absent tag t"},
      {p(norm::AlwaysLasting{state, Duration{Closed{2}}}), "always state s lasting 20"},
      {p(norm::AbsentLasting{state, Duration{Open{2}}}), "absent state s lasting ?"},
      {p(norm::PresentAfter{tag, event, interval}), "present tag t after event a within [0,15["},
      {p(norm::AbsentBefore{tag, event, Duration{Closed{3}}}),
       "absent tag t before event a for 30"},
      {p(norm::AlwaysAfter{tag, event, Duration{Infinite{}}}),
       "always tag t after event a for ..."},
      {p(norm::AlwaysBetween{tag, event, state, std::nullopt}),
       "always tag t between event a and state s"},
      {p(norm::PresentAfterUntil{tag, event, state, interval}),
       "present tag t after event a until state s within [0,15["},
      {p(norm::LeadstoGlobal{tag, event, std::nullopt}), "tag t leadsto event a"},
      {p(norm::LeadstoBefore{tag, event, state, interval}),
       "tag t leadsto event a before state s within [0,15["},
      {p(norm::LeadstoBetween{tag, event, state, value, std::nullopt}),
       "tag t leadsto event a between state s and value b"},
      {p(norm::PrecedesGlobal{tag, event, Duration{Closed{1}}}), "tag t precedes event a for 10"},
      {p(norm::PrecedesAfterUntil{tag, event, state, value, std::nullopt}),
       "tag t precedes event a after state s until value b"},
  };
  for (const auto& [property, expected] : cases)
    EXPECT_EQ(text([&property = property](const NormPrintContext& ctx) { printNormProperty(ctx, *property); }, 0, 1),
              expected);
}

TEST_F(NormPrinterTest, ProcessDef) {
  NormExpRef b = var("b", normBool());
  // Designated initialisers must follow the order in which the struct declares its fields, so a
  // new field goes at its declared place here.
  norm::ProcessDef process{
      .name = "P",
      .ports = {{{}, "a"}, {{normInt(), normBool()}, "d"}},
      .params = {{normInt(), ParamKind::ByValue, "n"}},
      .states = {"s0", "s1"},
      .consts = {{num(3), normInt(), "k"}},
      .tmps = {{num(0), normInt(), "n"}},
      .vars = {{num(1), normInt(), "x"}, {normTrue(), normBool(), "b"}},
      .portDecls = {{{{Closed{0}}, {Infinite{}}}, o(norm::ObsEvent{AccessPath{}, "a"}), {}, "e"},
                    {{{Open{1}}, {Closed{2}}}, nullptr, {normInt()}, "f"}},
      .priorities = {{{"b"}, {"a", "c"}}, {{"e"}, {"d"}}},
      .init = assign("x", 0),
      .transitions = {
          {{"t2", "t3"},
           {{Closed{0}}, {Closed{5}}},
           seq(s(norm::On{b}), s(norm::To{{"s1"}})),
           {"s0"},
           {{"tag1", "tag2"}, "a", {"t0", "t1"}}},
          {{}, {{Closed{1}}, {Infinite{}}}, s(norm::To{{"s0"}}), {"s1"}, {{}, "", {"t2"}}},
      }};
  // An empty type list prints as "sync". Port declarations appear as "//" lines, and the default
  // interval [0,...[ is dropped there, though transitions do print [1,...[. A priority pair holds
  // the lower side first: {b} with {a, c} reads "a c > b". In the first transition, the leading
  // list gives "> t2 t3" and the trailing indices join into "t0__t1". The second has no label and
  // no priorities, so both parts vanish.
  EXPECT_EQ(decl(NormDecl{process}),
            "\nprocess P[a:sync, d:int # bool]{n:int}"
            "\n    is"
            "\n    states s0, s1"
            "\n    const k: int := 3"
            "\n    tmp n: int := 0"
            "\n    var x: int := 1, b: bool := true"
            "\n    // port e: sync is event a"
            "\n    //      f: int in ]1,2]"
            "\n    priority a c > b, d > e"
            "\n    init \n    x := 0"
            "\n    Trans::t0__t1: a & tag1 tag2"
            "\n      from s0 \n       on b; \n       to s1"
            "\n      in [0,5]"
            "\n      > t2 t3"
            "\n    Trans::t2"
            "\n      from s1 \n       to s0"
            "\n      in [1,...["
            "\n");
}

TEST_F(NormPrinterTest, ComponentDef) {
  // Without ports or arguments an instantiation prints as the bare name. The node is used under
  // both the priority and the renaming, which is fine because printing only reads it.
  NormCompRef q = c(norm::Instantiation{"Q", {}, {}});
  norm::ComponentDef component{
      .name = "C",
      .ports = {{{}, "a"}},
      .params = {},
      .tmps = {},
      .vars = {{num(0), normInt(), "v"}},
      .localPorts = {{{{Closed{0}}, {Infinite{}}}, nullptr, {}, "e"},
                     {{{Closed{0}}, {Closed{3}}}, nullptr, {}, "f"}},
      .priorities = {{{"b"}, {"a"}}},
      .init = normNull(),
      .body = c(norm::Par{{
          {c(norm::Instantiation{"P", {"a", "d"}, {num(1), var("v")}}), {"a"}},
          {c(norm::Priority{{{{"b"}, {"a"}}}, q}), {}},
          {c(norm::Renaming{{{"x", "a"}, {"y", "b"}}, q}), {"x", "y"}},
      }})};
  // Empty parameters still print as "{}", while the empty temporaries leave out their line. Local
  // ports are real "port" lines here, not "//" lines as in a process, and again show an interval
  // only if it differs from [0,...[. In the composition, a branch's port list stands before "->";
  // the second branch has an empty list and so no arrow. Priority and renaming put their operand
  // on a line of its own.
  EXPECT_EQ(decl(NormDecl{component}),
            "\ncomponent C[a:sync]{}"
            "\n    is"
            "\n    var v: int := 0"
            "\n    port e: sync"
            "\n         f: sync in [0,3]"
            "\n    priority a > b"
            "\n    init \n    null"
            "\n    par"
            "\n       a -> P [a,d] (1,v)"
            "\n    || prio a > b\n       Q"
            "\n    || x,y -> renaming x -> a, y -> b\n       Q"
            "\n    end"
            "\n");
}

TEST_F(NormPrinterTest, OtherDeclarations) {
  NormTypeRef rec = t(norm::Record{{{"a", normInt()}}});
  // An assertion with an empty name prints nothing at all, not even a line break, and a missing
  // true or false part drops its option. Extern names are quoted, unlike function names. A
  // function without locals has no "var" line, but the space after "is" stays, so the expected
  // text must keep it.
  const std::pair<NormDecl, const char*> cases[] = {
      {NormDecl{norm::TypeDef{"r0", rec}}, "\ntype r0 is record a:int end\n"},
      {NormDecl{norm::PropertyDef{
           "p", p(norm::PropGlobally{p(norm::PropAtom{o(norm::ObsTag{{}, "t"})})})}},
       "\nproperty p is [] [tag t]\n"},
      {NormDecl{norm::MainDef{"M", {}}}, "\nM\n"},
      {NormDecl{norm::MainDef{"M", {"p", "q"}}}, "\nM > p | q\n"},
      {NormDecl{norm::AssertDef{"a", "ok", "ko"}}, "\nassert a -true ok -false ko\n"},
      {NormDecl{norm::AssertDef{"a", std::nullopt, "ko"}}, "\nassert a -false ko\n"},
      {NormDecl{norm::AssertDef{"", "ok", std::nullopt}}, ""},
      {NormDecl{norm::ExternDef{"ext_f", {normInt(), normBool()}, normNat()}},
       "\nextern \"ext_f\" (int, bool) : nat\n"},
      {NormDecl{norm::ExternDef{"g", {}, normInt()}}, "\nextern \"g\" () : int\n"},
      {NormDecl{norm::FunctionDef{"f",
                                  {{normInt(), "x"}, {normBool(), "y"}},
                                  normInt(),
                                  {{num(0), normInt(), "t"}, {normFalse(), normBool(), "u"}},
                                  seq(assign("t", 1), s(norm::Return{var("t")}))}},
       "\nfunction f (x: int, y: bool) : int is "
       "\n    var t: int:= 0, u: bool:= false"
       "\n    begin\n      t := 1; \n      return t"
       "\n    end\n"},
      {NormDecl{norm::FunctionDef{"g", {}, normBool(), {}, s(norm::Return{normTrue()})}},
       "\nfunction g () : bool is \n    begin\n      return true\n    end\n"},
  };
  for (const auto& [d, expected] : cases) EXPECT_EQ(decl(d), expected);
}

}  // namespace
}  // namespace velc
