/* The public header compiled as C: the exports called through its declarations and linked
 * by the import library. Taking their addresses as the header's pointer types checks, as C
 * checks it, that declarations and pointer types agree. */
#include "tests/header/calls_from_c.h"

_Static_assert(QUILLON_LAUNCH_FAILURE_MESSAGE == 0x0463, "LaunchFailureMessage is WM_USER + 99");

int ShareFromC(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) {
  return ShareThisList(window, pathList, title, description);
}

int LaunchFromC(HWND window, PCWSTR filePath, PCWSTR filter) { return LaunchImageViewer(window, filePath, filter); }

QuillonShareThisListFunction ShareThisListLinkedInC(void) { return &ShareThisList; }

QuillonLaunchImageViewerFunction LaunchImageViewerLinkedInC(void) { return &LaunchImageViewer; }

unsigned LaunchFailureMessageInC(void) { return QUILLON_LAUNCH_FAILURE_MESSAGE; }
