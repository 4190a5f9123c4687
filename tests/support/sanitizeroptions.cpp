// Linked into every test executable. Leaks inside system libraries that the tests only call
// (encoders keep process-wide pools, fontconfig its caches) are not ours to fix; everything
// else LeakSanitizer finds still fails the run.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n"
           "leak:libde265.so\n"
           "leak:libaom.so\n"
           "leak:libdav1d.so\n"
           "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so\n";
}
