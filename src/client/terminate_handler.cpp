// A window program has no console for the standard library's verbose terminate
// handler to write to; replacing it keeps its name demangler (about 45 KB) out of
// the executable. Nothing in the Client throws; this runs only on a broken invariant.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
