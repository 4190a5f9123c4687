// Linked into the web view test only. Qt WebEngine's bundled browser engine frees some objects
// through a base of another size (its own allocator makes that safe), which AddressSanitizer
// reports as a new/delete size mismatch inside the library; our own code is still checked for
// everything else.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
