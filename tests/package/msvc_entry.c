/* The entry of a host linked by an MSVC linker without a C runtime of MSVC's: msvcrt.dll,
 * which starts itself when it is loaded, serves its C functions, and its exit flushes what
 * the host printed. */
#include <stdlib.h>

int main(void);

void __cdecl mainCRTStartup(void) { exit(main()); }
