// Sysop names in the index form of the nodelist index (surname first) and back, and the
// one case fold under which the index is sorted and searched.
//
//   IndexName("Michiel_van_der_Vlist")     -> "Vlist Michiel van der"
//   FirstNameFirst("Vlist Michiel van der") -> "Michiel van der Vlist"
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The text after the last blank, one blank, the text before that blank
// ("John Smith" -> "Smith John"); a text without a blank as it is.
std::string LastWordFirst(std::string_view name);

// The index form of a nodelist sysop field: every '_' becomes a blank, then the last
// word moves to the front (LastWordFirst). "_Service" gives "Service ".
std::string IndexName(std::string_view sysop_field);

// The inverse of the index form: the first word moves to the end (the text after the
// first blank, one blank, the text before it); a text without a blank as it is. For
// every name N with its underscores made blanks, FirstNameFirst(IndexName(N)) == N,
// whatever the number of words, so this is how an index-form name is shown.
std::string FirstNameFirst(std::string_view index_name);

// The fold that orders the name index: CP866 upper case (UpStr). Compiling and searching
// both compare names folded this way, byte by byte as unsigned, a shorter name first
// when it begins the other.
std::string NameSortKey(std::string_view name);
// The order of two folded names: negative, 0 or positive.
int CompareNameKeys(std::string_view a, std::string_view b);

}  // namespace velmora
