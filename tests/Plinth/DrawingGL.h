// Driver set-up for the base layer's tests that compile programs and draw. They run Mesa's softpipe
// without LLVM: llvmpipe registers the unwind tables of its JIT code with libgcc, and
// AddressSanitizer's full-stack unwinding on every allocation (fast_unwind_on_malloc=0) then
// deadlocks inside the unwinder's lock. The driver is also kept loaded for the whole process so
// that the allocations it caches stay reachable when LeakSanitizer looks at exit. Values already
// in the environment win.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace DrawingGL
{
inline void Prepare()
{
    static const bool prepared = [] {
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        setenv("DRAW_USE_LLVM", "0", 0);
        for (const char* path :
             {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
                break;
        }
        return true;
    }();
    (void)prepared;
}
}
