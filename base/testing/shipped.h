// Where a test finds a file the build ships beside the program: natively the
// build's copy (its path given by the build), on Windows the one beside the
// test program, where the program finds it too.
#pragma once
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vx::test {

inline std::string Shipped(const std::string& name, const char* native_path) {
#ifdef _WIN32
    (void)native_path;
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string p(buf, n);
    return p.substr(0, p.find_last_of("\\/") + 1) + name;
#else
    (void)name;
    return native_path;
#endif
}

}  // namespace vx::test
