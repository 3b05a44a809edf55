// Include once in a test program that opens an OpenGL context. Mesa keeps allocations in
// driver modules it unloads at exit, which the leak checker reports with no name to
// suppress; the other sanitizer checks stay on.
#pragma once

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
