// This binary's own main ends the process without the shared libraries'
// finalisers. SANE's test backend cancels its reader thread asynchronously
// when a scan is cancelled; a reader cancelled inside the C library can keep
// its locale lock, and a library whose finaliser frees a locale at exit
// (p11-kit) then waits for it for ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A PostScript picture read on a busy machine must not run out of the
    // program's ten seconds: only a test that wants the limit sets a short one.
    setenv("KV_IMAGING_POSTSCRIPT_MS", "600000", 0);
    int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check the sanitizer would have made at exit.
    if (__lsan_do_recoverable_leak_check() != 0)
        result = 1;
#endif
    std::fflush(nullptr);
    std::_Exit(result);
}
