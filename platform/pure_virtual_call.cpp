// What a call through an unfinished object's pure virtual slot reaches, in Quillon.dll. A
// compiler may keep the virtual table of an abstract base (clang keeps RuntimeObject's for
// its constructor and destructor), whose pure slots name this function; the C++ runtime's
// own would bring std::terminate and with it the exception runtime and the thread library.
// Such a call is a bug inside the host's process: stop at once.
#include "platform/process.h"

#if defined(_MSC_VER)
extern "C" int __cdecl _purecall() { quillon::platform::FailFast(); }
#else
extern "C" void __cxa_pure_virtual() { quillon::platform::FailFast(); }
#endif
