// The operator reference for authors: every class of the operator table with
// its parameters (name, kind, range, unit, meaning) as Markdown. content/README.md
// carries a copy between two marker lines; `zembtool content reference` prints it.
#pragma once

#include <string>

namespace zemb::contentasm {

// The whole reference, a heading per category and a table per class.
std::string operatorReference();

// The same as JSON, for programs: [{"name", "type", "category", "params":
// [{"name", "kind", "range", "unit", "meaning"}]}] in table order.
std::string operatorReferenceJson();

// The lines around the copy in content/README.md.
constexpr const char* kReferenceBegin = "<!-- operator reference: made by `zembtool content reference`; do not edit -->";
constexpr const char* kReferenceEnd = "<!-- end of the operator reference -->";

}  // namespace zemb::contentasm
