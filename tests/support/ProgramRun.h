// Helpers of the tests that run the whole program and read its output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport
{
// The program's runs keep no leak check at exit: this toolchain's sanitizer runtime misreads the
// main thread's dynamic TLS block of the GL driver's LLVM whenever the heap puts it on one slot, and
// its tracer then crashes, in whichever run the layout falls so. The test binaries keep the check.
constexpr const char* kProgramSanitizerOptions = "detect_leaks=0";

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
