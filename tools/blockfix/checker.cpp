/*
 * Compares installed handler declarations with a catalogue of expected forms and copy groups,
 * gathering mismatches as findings instead of stopping at the first. Check indexes the
 * declarations by id, then walks the forms and afterwards the groups against that index. Parameter
 * records are compared through a template table that pairs a handler function with a comparer for
 * its record type; the caller passes the table, and LibraryTemplates supplies one for the template
 * library. Expect and DeclsIn prepare inputs, and Report::Text renders the outcome.
 */
#include "blockfix/checker.h"

#include <cstring>
#include <map>

#include "gui/button.h"

namespace blockfix {

namespace {

const TemplateInfo* CheckInfo(std::span<const TemplateInfo> templates, HandlerFn fn) {
  for (const TemplateInfo& t : templates)
    if (t.fn == fn) return &t;
  return nullptr;
}

std::string CheckName(std::span<const TemplateInfo> templates, HandlerFn fn) {
  if (!fn) return "no function";
  const TemplateInfo* t = CheckInfo(templates, fn);
  return t ? t->name : "an unlisted function";
}

// Identical pointers match without a lookup. Differing pointers match only when the function has a
// comparer and both records exist, so a null record never equals a non-null one.
bool CheckSameParams(std::span<const TemplateInfo> templates, const HandlerDecl& a, const HandlerDecl& b) {
  if (a.fn != b.fn) return false;
  if (a.params == b.params) return true;
  const TemplateInfo* t = CheckInfo(templates, a.fn);
  if (!t || !t->sameParams || !a.params || !b.params) return false;
  return t->sameParams(a.params, b.params);
}

// Each comparer must be instantiated for the record type its function takes, because SameRecord
// casts the untyped pointers without a check.
constexpr TemplateInfo kLibraryTemplates[] = {
    {tvTpl_Element, "tvTpl_Element", SameRecord<TplElement>, 12},
    {tvTpl_ElementLayout, "tvTpl_ElementLayout", SameRecord<TplElement>, 12},
    {tvTpl_ElementStandardFit, "tvTpl_ElementStandardFit", SameRecord<TplElement>, 12},
    {tvTpl_Sizer, "tvTpl_Sizer", SameRecord<TplSizer>, 16},
    {tvTpl_Button, "tvTpl_Button", SameRecord<TplButton>, kButtonStateWords * 4},
    {tvTpl_Press, "tvTpl_Press", SameRecord<TplPress>, 16},
    {tvTpl_Tween, "tvTpl_Tween", SameRecord<TplTween>, 60},
    {tvTpl_Value, "tvTpl_Value", SameRecord<TplValue>, 12},
    {tvTpl_Scroll, "tvTpl_Scroll", SameRecord<TplScroll>, 12},
    {tvTpl_Motion, "tvTpl_Motion", SameRecord<TplMotion>, 12},
};

}  // namespace

std::span<const TemplateInfo> LibraryTemplates() { return kLibraryTemplates; }

bool SameLibraryParams(HandlerFn fn, const void* a, const void* b) {
  if (a == b) return true;
  const TemplateInfo* t = CheckInfo(kLibraryTemplates, fn);
  return t && t->sameParams && a && b && t->sameParams(a, b);
}

// The form keeps the params pointer, not a copy of the record, so the record has to outlive the
// form.
Form Expect(std::string name, TplKind kind, const void* params, std::vector<int32_t> ids) {
  Form f;
  f.name = std::move(name);
  // The count has to be read before ids is moved from on the next line.
  f.count = static_cast<int32_t>(ids.size());
  f.ids = std::move(ids);
  f.fn = tvTpl_Function(kind, params);
  f.params = params;
  return f;
}

std::vector<HandlerDecl> DeclsIn(std::span<const HandlerDecl> decls, int32_t first, int32_t last) {
  std::vector<HandlerDecl> out;
  for (const HandlerDecl& d : decls)
    if (d.id >= first && d.id <= last) out.push_back(d);
  return out;
}

std::string Report::Text() const {
  std::string s;
  for (const Finding& f : findings) s += (f.id >= 0 ? "id " + std::to_string(f.id) + ": " : std::string()) + f.what + "\n";
  return s;
}

Report Check(const Catalogue& catalogue, std::span<const HandlerDecl> decls, std::span<const TemplateInfo> templates) {
  Report r;
  auto find = [&r](int32_t id, std::string what) { r.findings.push_back(Finding{id, std::move(what)}); };

  std::map<int32_t, std::vector<const HandlerDecl*>> byId;
  for (const HandlerDecl& d : decls) {
    if (d.id <= 0 || d.id >= kHandlerSlots) find(d.id, "outside the handler slots");
    // Ids outside the slots are indexed too, so duplicates among them are still reported.
    byId[d.id].push_back(&d);
    const TemplateInfo* t = CheckInfo(templates, d.fn);
    if (t && d.stateBytes < t->minStateBytes)
      find(d.id, "state block of " + std::to_string(d.stateBytes) + " bytes, " + t->name + " needs " +
                     std::to_string(t->minStateBytes));
  }
  for (const auto& [id, list] : byId)
    if (list.size() > 1) find(id, "declared " + std::to_string(list.size()) + " times");
  // For a duplicated id, the form and group comparisons use the declaration that came first in
  // decls.
  auto declOf = [&byId](int32_t id) -> const HandlerDecl* {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second.front();
  };

  std::map<int32_t, const std::string*> listed;
  for (const Form& form : catalogue.forms) {
    for (int32_t id : form.ids) {
      // emplace leaves an existing entry alone, so a third listing is again reported against the
      // first form. An id repeated within one form is caught the same way.
      auto [it, fresh] = listed.emplace(id, &form.name);
      if (!fresh) find(id, "listed in form " + *it->second + " and again in " + form.name);
    }
    if (static_cast<int32_t>(form.ids.size()) != form.count)
      find(-1, "form " + form.name + ": " + std::to_string(form.ids.size()) + " ids listed for a count of " +
                   std::to_string(form.count));
    int32_t installed = 0;
    const HandlerDecl* first = nullptr;
    for (int32_t id : form.ids) {
      const HandlerDecl* d = declOf(id);
      if (!d || !d->fn) {
        find(id, "form " + form.name + ": no handler installed");
        continue;
      }
      if (form.fn && d->fn != form.fn) {
        find(id, "form " + form.name + ": runs " + CheckName(templates, d->fn) + ", not " +
                     CheckName(templates, form.fn));
        continue;
      }
      // The temporary declaration borrows the installed function, so the comparison comes down to
      // the parameter records.
      if (form.params && !CheckSameParams(templates, HandlerDecl{id, d->fn, form.params}, *d)) {
        find(id, "form " + form.name + ": parameters differ from the form's");
        continue;
      }
      // An id counts as installed before it is compared with the first accepted one, so a mismatch
      // there adds a finding but leaves the count intact: three ids of which the last differs
      // still count 3.
      ++installed;
      if (!first) first = d;
      else if (!CheckSameParams(templates, *first, *d))
        find(id, "form " + form.name + ": handler or parameters differ from those of id " + std::to_string(first->id));
    }
    r.counts.push_back(FormCount{form.name, form.count, installed});
    if (installed != form.count)
      find(-1, "form " + form.name + ": " + std::to_string(installed) + " installed, the catalogue says " +
                   std::to_string(form.count));
  }

  for (const CopyGroup& g : catalogue.groups) {
    // bases[0] is read below, so a group without copies has to be skipped here.
    if (g.bases.empty() || g.span <= 0) {
      find(-1, "group " + g.name + ": no copies or no span");
      continue;
    }
    for (int32_t offset = 0; offset < g.span; ++offset) {
      const HandlerDecl* ref = declOf(g.bases[0] + offset);
      for (size_t k = 1; k < g.bases.size(); ++k) {
        int32_t id = g.bases[k] + offset;
        const HandlerDecl* d = declOf(id);
        std::string at = "group " + g.name + " offset " + std::to_string(offset) + ": ";
        // The negations turn both pointers into presence flags, so this holds when exactly one
        // copy has a handler. If both lack one, the offset is a matching gap and is skipped; the
        // later branches can then dereference both.
        if (!ref != !d) find(id, at + (d ? "installed here but not in the first copy" : "missing, the first copy has one"));
        else if (!d) continue;
        else if (d->fn != ref->fn) find(id, at + "runs " + CheckName(templates, d->fn) + ", the first copy " + CheckName(templates, ref->fn));
        else if (!CheckSameParams(templates, *ref, *d)) find(id, at + "parameters differ from the first copy's");
        else if (d->stateBytes != ref->stateBytes || d->defaults != ref->defaults)
          find(id, at + "state block or defaults differ from the first copy's");
      }
    }
  }
  return r;
}

}  // namespace blockfix
