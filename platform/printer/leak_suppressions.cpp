// Compiled into every program of the sanitizer build: its leak checker passes
// over fontconfig, whose patterns for cairo's font lookups in the print module
// stay with it until the process ends, and says nothing of it on the terminal.
// It must be an object of the program itself, not of a static library, where
// nothing would pull it in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
