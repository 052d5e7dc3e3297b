#pragma once
// Which characters a quoted configuration value may carry as they are.

namespace tovi {

// Letters, marks, numbers, punctuation and symbols, and the ASCII space. Other
// white space, controls, format characters, private use and unassigned code
// points are not printable.
bool isUnicodePrintable(char32_t c);

}  // namespace tovi
