/*
 * Expands id lists from short rules and checks the declarations in an id range against the listed
 * forms, returning the report with the counts beside it.
 */
#include "blockfix/listed.h"

#include <string>

namespace blockfix {

std::vector<int32_t> Run(int32_t base, int32_t stride, int32_t count, int32_t offset) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < count; ++k) out.push_back(base + k * stride + offset);
  return out;
}

// Bases {10, 20} with offsets {0, 3} give 10, 13, 20, 23.
std::vector<int32_t> At(const std::vector<int32_t>& bases, std::initializer_list<int32_t> offsets) {
  std::vector<int32_t> out;
  for (int32_t b : bases)
    for (int32_t o : offsets) out.push_back(b + o);
  return out;
}

ListedCheck CheckListed(std::span<const HandlerDecl> all, int32_t first, int32_t last,
                        std::span<const ListedForm> forms, std::span<const CopyGroup> groups) {
  ListedCheck out;
  out.decls = DeclsIn(all, first, last);
  Catalogue catalogue;
  for (const ListedForm& f : forms) {
    // A form without ids gets an empty name, because front() needs at least one element.
    catalogue.forms.push_back(Expect(f.ids.empty() ? "" : std::to_string(f.ids.front()), f.kind, f.record, f.ids));
    out.listed += f.ids.size();
  }
  catalogue.groups.assign(groups.begin(), groups.end());
  out.report = Check(catalogue, out.decls, LibraryTemplates());
  for (const HandlerDecl& d : out.decls) out.handlers += d.fn ? 1 : 0;
  return out;
}

}  // namespace blockfix
