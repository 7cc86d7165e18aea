#pragma once
// Which variables statements and expressions read and write, and whether a
// source statement is purely sequential (no choice, no observable event).
#include <string>
#include <vector>

#include "compile/norm/norm_stm.h"
#include "syntax/tree/stm.h"

namespace velc {

using NameList = std::vector<std::string>;

bool isSequentialStm(const Stm* stm);
bool isSequentialIf(const IfStm& s);

// Each appends to `out`, in traversal order, repetitions kept.
void writtenVarsStm(const NormStm& s, NameList& out);
void writtenVarsExp(const NormExp& e, NameList& out);
void writtenVarsLhs(const NormExp& target, NameList& out);
void readVarsStm(const NormStm& s, NameList& out);
void readVarsExp(const NormExp& e, NameList& out);
void readVarsLhs(const NormExp& target, NameList& out);

NameList writtenVarsStm(const NormStm& s);
NameList readVarsStm(const NormStm& s);

// The first occurrence of each name, in order.
NameList uniqueNames(const NameList& names);

}  // namespace velc
