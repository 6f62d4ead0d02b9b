// Default options of the sanitizers, built into every executable of a
// sanitizer build, so that the tests and the programs run the same way from
// ctest, from the end-to-end tests and from a shell.

extern "C" {

// The end-to-end tests preload libfaketime into the programs, ahead of the
// sanitizer's runtime.
const char* __asan_default_options() { return "verify_asan_link_order=0:detect_leaks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// SDL keeps a few small allocations of its audio subsystem until the process
// ends; they are SDL's own, not leaks of this system.
const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

// Quiet about the suppressions at exit: the programs' stderr is the screen.
const char* __lsan_default_options() { return "print_suppressions=0"; }

}
