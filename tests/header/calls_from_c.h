/* What calls_from_c.c does through the public header compiled as C. */
#pragma once

#include <quillon.h>

#ifdef __cplusplus
extern "C" {
#endif

int ShareFromC(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description);
int LaunchFromC(HWND window, PCWSTR filePath, PCWSTR filter);
/* The exports as the import library binds them in C. */
QuillonShareThisListFunction ShareThisListLinkedInC(void);
QuillonLaunchImageViewerFunction LaunchImageViewerLinkedInC(void);
/* The failure message as C sees it. */
unsigned LaunchFailureMessageInC(void);

#ifdef __cplusplus
}
#endif
