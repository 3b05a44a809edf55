// The `prefs` command of the executable: list, read, write and delete entries of the
// preference store (engine::Prefs::Global(), whose folder the caller has set). Each
// function prints to `out` and returns the process exit code (0 = done). Changes are saved
// before the function returns.
#pragma once

#include <ostream>
#include <string_view>

namespace entourage {

// One line per entry, sorted by key: "<key>\t<int|float|text>\t<value>".
int PrefsList(std::ostream& out);
// "<key>\t<kind>\t<value>"; 1 when the key is missing.
int PrefsGet(std::string_view key, std::ostream& out);
// The kind of an existing entry decides how `value_text` is read; a new key takes the kind
// the key catalogue gives it, else int if the text is an integer, else float if it is a
// number, else text. 1, with nothing changed, when the text does not fit the kind.
int PrefsSet(std::string_view key, std::string_view value_text, std::ostream& out);
// 1 when the key is missing.
int PrefsDelete(std::string_view key, std::ostream& out);
int PrefsClear(std::ostream& out);

}  // namespace entourage
