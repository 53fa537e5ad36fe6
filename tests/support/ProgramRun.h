// Helpers of the tests that run the whole program and read its output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport
{
// The program's runs keep the leak check at exit, without its scan of thread-local storage: this
// toolchain's sanitizer runtime misreads the main thread's dynamic TLS block of the GL driver's LLVM
// whenever the heap puts it on one slot, and its tracer then crashes, in whichever run the layout
// falls so. What only thread-local storage holds (the dynamic loader's and the sound server client's
// blocks) is suppressed by name (tests/sanitizer). The test binaries scan it as usual.
constexpr const char* kProgramSanitizerOptions = "detect_leaks=1";
constexpr const char* kProgramLeakOptions = "use_tls=0";

// The shell assignments that give a program run those options on top of the inherited ones.
inline std::string ProgramSanitizerEnvironment()
{
    return std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}") + kProgramSanitizerOptions +
           "\" LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}" + kProgramLeakOptions + "\" ";
}

// Whether the lines occur in the output in this order; each one missing is reported.
inline void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t next = output.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " after offset " << at << ":\n" << output;
        if (next != std::string::npos)
            at = next;
    }
}
}
