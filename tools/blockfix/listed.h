#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "blockfix/checker.h"

// A block's forms as a test lists them from the description, and the check of the installed
// table against them: each form named by its first id, the copy groups, and the counts a test
// compares to what the description says.
namespace blockfix {

// A template, the record every id of the form carries, and the ids.
struct ListedForm {
  TplKind kind;
  const void* record;
  std::vector<int32_t> ids;
};

struct ListedBlock {
  const char* name;
  int32_t first, last;
  std::vector<ListedForm> forms;
  std::vector<CopyGroup> groups;
};

struct ListedCheck {
  Report report;
  std::vector<HandlerDecl> decls;  // every declaration in first..last, for the test's own reads
  size_t listed = 0;               // ids over the listed forms
  size_t handlers = 0;             // declarations with a function
};

// `count` ids from `base`, `stride` apart, each moved by `offset`.
std::vector<int32_t> Run(int32_t base, int32_t stride, int32_t count, int32_t offset = 0);
// Every base plus every offset, base by base.
std::vector<int32_t> At(const std::vector<int32_t>& bases, std::initializer_list<int32_t> offsets);

ListedCheck CheckListed(std::span<const HandlerDecl> all, int32_t first, int32_t last,
                        std::span<const ListedForm> forms, std::span<const CopyGroup> groups);
inline ListedCheck CheckListed(std::span<const HandlerDecl> all, const ListedBlock& block) {
  return CheckListed(all, block.first, block.last, block.forms, block.groups);
}

}  // namespace blockfix
