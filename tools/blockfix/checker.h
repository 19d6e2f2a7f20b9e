#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/handler.h"
#include "scripts/templates/templates.h"

// Conformance of an installed handler table against a block's catalogue as its
// description states it: per form the count and the ids, and the copy groups whose
// copies must carry the same handler at the same offsets.
namespace blockfix {

// What the checker knows of a template function: its name for findings, how to compare
// two of its parameter records by content (member by member: padding bytes are not part
// of a record; null compares the pointers) and the smallest state block it may run on.
struct TemplateInfo {
  HandlerFn fn = nullptr;
  const char* name = "";
  bool (*sameParams)(const void*, const void*) = nullptr;
  uint32_t minStateBytes = 0;
};
// Content equality of two records of type T, for TemplateInfo::sameParams.
template <class T>
bool SameRecord(const void* a, const void* b) {
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
// Whether two parameter records of a library template hold the same values.
bool SameLibraryParams(HandlerFn fn, const void* a, const void* b);

// A form of the catalogue: a template with one set of parameters, on `count` objects.
// The ids must number `count`, each installed with one function (`fn` when given) and
// the same parameters.
struct Form {
  std::string name;
  int32_t count = 0;
  std::vector<int32_t> ids;
  HandlerFn fn = nullptr;
  const void* params = nullptr;  // when given: the record every id must carry (by content)
};

// Copies of one template of offsets: copy k covers bases[k] + 0 .. bases[k] + span - 1.
struct CopyGroup {
  std::string name;
  std::vector<int32_t> bases;
  int32_t span = 0;
};

struct Catalogue {
  std::vector<Form> forms;
  std::vector<CopyGroup> groups;
};

struct Finding {
  int32_t id;  // -1 when the finding is about a whole form or group
  std::string what;
};

struct FormCount {
  std::string name;
  int32_t expected;
  int32_t installed;  // ids of the form with a handler of the form's function
};

struct Report {
  std::vector<FormCount> counts;
  std::vector<Finding> findings;
  bool Passed() const { return findings.empty(); }
  std::string Text() const;  // one finding a line, for a test's failure message
};

// The template library's functions, with their record sizes and smallest blocks.
std::span<const TemplateInfo> LibraryTemplates();

// The forms' expected function from the records a test writes as the description states
// them: Expect(kind, &record) fills fn and params of a form.
Form Expect(std::string name, TplKind kind, const void* params, std::vector<int32_t> ids);

// The declarations among decls whose ids lie in first..last.
std::vector<HandlerDecl> DeclsIn(std::span<const HandlerDecl> decls, int32_t first, int32_t last);

Report Check(const Catalogue& catalogue, std::span<const HandlerDecl> decls, std::span<const TemplateInfo> templates);

}  // namespace blockfix
