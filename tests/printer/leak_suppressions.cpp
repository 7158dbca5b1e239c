// The leak checker of the sanitizer build passes over fontconfig: the patterns
// it makes for cairo's font lookups stay with it until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
