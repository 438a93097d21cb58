// Default options of the sanitizer runtimes, linked into every executable of a TILESTACK_SANITIZE
// build. ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS and TSAN_OPTIONS still override them.
//
// Only faults in third-party libraries are suppressed here, each with the reason:
// - fontconfig keeps its configuration and font cache until exit unless FcFini is called; the
//   font library holds the configuration for the life of the process, so that is no leak.
// - cpp-httplib is Debian's uninstrumented shared library: ThreadSanitizer does not see the
//   synchronisation inside it (inlined atomics, function-local statics) and reports its string
//   compares between two of its own worker threads. Only the checked library calls made from it
//   (memcmp, memcpy, ...) are ignored; our handlers that it calls stay instrumented and checked.

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

const char* __tsan_default_suppressions() {
    return "called_from_lib:*libcpp-httplib.so*\n";
}

const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}
}
