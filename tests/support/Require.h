// A check for the bodies of death tests: the child process cannot report a gtest failure, so a broken
// precondition ends it at once with status 2 and the condition's text, which the parent's match rejects.
#pragma once

#include <cstdio>
#include <cstdlib>

#define REQUIRE(cond)                                                                                        \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "REQUIRE failed: %s\n", #cond);                                             \
            std::_Exit(2);                                                                                   \
        }                                                                                                    \
    } while (0)
