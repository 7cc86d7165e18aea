/*
 * Turns expression and type trees into text for messages. quoteExp and quoteType each build a
 * Quoter from the options and start it on one node; from there exp and type call each other, since
 * a typed expression prints its type and queue and array types print their size expressions. The
 * detail flag is shared by the whole walk: it is switched off around parts that must print without
 * types and put back afterwards.
 */
#include "check/quote.h"

#include <cstdint>

#include "syntax/tree/exp.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/type_exp.h"

namespace velc {

namespace {

struct Quoter {
  std::ostream& os;
  // Set by a nonzero check option: binary and conditional expressions then lose the parentheses
  // otherwise put round them. A ParenExp in the tree keeps its own.
  bool bare;
  bool detail;

  void typed(const TypeSlot& slot) {
    if (!detail) return;
    os << "::";
    type(slot.type);
  }

  void list(const ExpList& es) {
    for (std::size_t i = 0; i < es.size(); ++i) {
      if (i) os << ",";
      exp(es[i]);
    }
  }

  // Array elements go out without types, as the array's own type follows the closing bracket.
  // Restoring the saved value, rather than true, keeps nested calls right when detail was already
  // off.
  void untypedList(const ExpList& es) {
    bool saved = detail;
    detail = false;
    list(es);
    detail = saved;
  }

  void exp(const Exp* e) {
    if (const auto* b = e->as<BoolExp>()) {
      os << (b->value ? "true" : "false");
    } else if (e->is<AnyExp>()) {
      os << "any";
    } else if (const auto* id = e->as<IdentExp>()) {
      os << id->name;
    } else if (const auto* i = e->as<IntExp>()) {
      // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
      // bits; -2147483648 prints in full.
      if (i->value < 0) os << "-" << -static_cast<std::int64_t>(i->value);
      else os << i->value;
      typed(i->type);
    } else if (const auto* f = e->as<FieldExp>()) {
      exp(f->record);
      os << "." << f->field;
    } else if (const auto* x = e->as<IndexExp>()) {
      exp(x->array);
      os << "[";
      exp(x->index);
      os << "]";
    } else if (const auto* c = e->as<ConstrExp>()) {
      os << c->constructor << " ";
      exp(c->arg);
      typed(c->type);
    } else if (const auto* r = e->as<RefExp>()) {
      os << "&" << r->name;
      typed(r->type);
    } else if (const auto* a = e->as<ArrayExp>()) {
      os << "[";
      untypedList(a->elements);
      os << "]";
      typed(a->type);
    } else if (const auto* q = e->as<QueueExp>()) {
      os << "{|";
      // Unlike array elements, queue elements keep their types when detail is on.
      list(q->elements);
      os << "|}";
      typed(q->type);
    } else if (const auto* rec = e->as<RecordExp>()) {
      os << "{";
      bool saved = detail;
      detail = false;
      for (std::size_t k = 0; k < rec->fields.size(); ++k) {
        if (k) os << ",";
        os << rec->fields[k].name << "=";
        exp(rec->fields[k].value);
      }
      detail = saved;
      os << "}";
      typed(rec->type);
    } else if (const auto* u = e->as<UnopExp>()) {
      os << unopText(u->op.code);
      // The type follows the operator rather than the whole expression, here and in the binary
      // forms below.
      typed(u->type);
      os << " ";
      exp(u->operand);
    } else if (const auto* qb = e->as<QueueBinopExp>()) {
      os << queueOpText(qb->op);
      typed(qb->type);
      os << "(";
      exp(qb->first);
      os << ",";
      exp(qb->second);
      os << ")";
    } else if (const auto* b2 = e->as<BinopExp>()) {
      if (!bare) os << "(";
      exp(b2->left);
      os << " " << binopText(b2->op);
      typed(b2->type);
      os << " ";
      exp(b2->right);
      if (!bare) os << ")";
    } else if (const auto* ce = e->as<CondExp>()) {
      if (!bare) os << "(";
      exp(ce->cond);
      os << " ? ";
      exp(ce->ifTrue);
      os << " : ";
      exp(ce->ifFalse);
      if (!bare) os << ")";
    } else if (const auto* p = e->as<ParenExp>()) {
      os << "(";
      exp(p->inner);
      os << ")";
    } else if (const auto* call = e->as<CallExp>()) {
      exp(call->callee);
      os << " ";
      if (call->args.empty()) {
        os << "()";
      } else if (call->args.size() > 1) {
        os << "(";
        list(call->args);
        os << ")";
      } else {
        // Parentheses around a lone argument are peeled off first, so the output does not depend
        // on how many the source had: f ((x)) prints as f x. Anything but a simple operand gets
        // one pair back.
        const Exp* arg = call->args[0];
        while (const auto* inner = arg->as<ParenExp>()) arg = inner->inner;
        if (arg->is<BoolExp>() || arg->is<FieldExp>() || arg->is<IndexExp>() ||
            arg->is<IdentExp>() || arg->is<IntExp>()) {
          exp(arg);
        } else {
          os << "(";
          exp(arg);
          os << ")";
        }
      }
    }
  }

  void groups(const std::vector<NameGroup>& gs, const char* sep, bool isUnion) {
    for (std::size_t i = 0; i < gs.size(); ++i) {
      if (i) os << sep;
      for (std::size_t k = 0; k < gs[i].names.size(); ++k) {
        if (k) os << ",";
        os << gs[i].names[k];
      }
      // A union item without argument prints its names alone, as A in union A | B of nat end,
      // while a record group always prints a type: record a,b:nat end.
      if (isUnion) {
        if (gs[i].type && !gs[i].type->is<NoTy>()) {
          os << " of ";
          type(gs[i].type);
        }
      } else {
        os << ":";
        type(gs[i].type);
      }
    }
  }

  void type(const TypeExp* t) {
    if (t->is<BoolTy>()) os << "bool";
    else if (t->is<NatTy>()) os << "nat";
    else if (t->is<IntTy>()) os << "int";
    else if (const auto* q = t->as<QueueTy>()) {
      os << "queue ";
      const auto* size = q->size->as<IntExp>();
      // A literal -1 is a size not known yet, so it prints as ? instead of a number.
      if (size && size->value == -1) os << "?";
      else exp(q->size);
      os << " of ";
      type(q->element);
    } else if (const auto* a = t->as<ArrayTy>()) {
      os << "array ";
      exp(a->size);
      os << " of ";
      type(a->element);
    } else if (const auto* r = t->as<RecordTy>()) {
      if (r->fields.empty()) {
        os << "record ... end";
        return;
      }
      os << "record ";
      groups(r->fields, ", ", false);
      os << " end";
    } else if (const auto* u = t->as<UnionTy>()) {
      os << "union ";
      groups(u->constructors, " | ", true);
      os << " end";
    } else if (const auto* i = t->as<IntervalTy>()) {
      // Bounds print without types; with detail left on, 0..5 would show each literal's own type
      // inside the interval.
      bool saved = detail;
      detail = false;
      exp(i->low);
      os << "..";
      exp(i->high);
      detail = saved;
    } else if (const auto* n = t->as<NamedTy>()) {
      os << n->name;
    } else if (t->is<AnyQueueTy>()) {
      os << "queue ... of ...";
    } else if (t->is<AnyArrayTy>()) {
      os << "array ... of ...";
    } else if (t->is<NoTy>()) {
      os << (detail ? "0" : "?");
    } else {
      // AnyTy ends here, as no earlier branch tests for it; detail tells it apart as 1 from the 0
      // of NoTy, and otherwise both print as ?.
      os << (detail ? "1" : "?");
    }
  }
};

}  // namespace

void quoteExp(std::ostream& os, const Options& options, const Exp* e) {
  Quoter{os, options.check != 0, options.detail != 0}.exp(e);
}

void quoteType(std::ostream& os, const Options& options, const TypeExp* t) {
  Quoter{os, options.check != 0, options.detail != 0}.type(t);
}

void quoteStm(std::ostream& os, const Options&, const Stm*) {
  // Statements are quoted through the source printer.
  os << "\n";
}

}  // namespace velc
