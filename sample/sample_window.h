/* The sample's window: the files of one folder in a list, "Share" and "Open" buttons and a
 * line of status, over Quillon.dll's two exports. */
#ifndef QUILLON_SAMPLE_WINDOW_H
#define QUILLON_SAMPLE_WINDOW_H

#include <quillon.h>

/* The exports, as the program found them in the DLL it loaded. */
typedef struct SampleLibrary {
  HMODULE module;
  QuillonShareThisListFunction share;
  QuillonLaunchImageViewerFunction launch;
} SampleLibrary;

/* The child windows, by their identifiers. */
#define SAMPLE_FILE_LIST 101
#define SAMPLE_SHARE_BUTTON 102
#define SAMPLE_OPEN_BUTTON 103
#define SAMPLE_STATUS 104

/* Loads Quillon.dll from the program's own folder or the system's, never from the current
 * folder or the search path, and finds its exports; 0 when either is missing. */
int SampleLoadLibrary(SampleLibrary* library);

/* The window for the files of folder (a full path), over library, which must outlive it.
 * NULL when it cannot be made. */
HWND SampleCreateWindow(HINSTANCE instance, const WCHAR* folder, const SampleLibrary* library);

#endif /* QUILLON_SAMPLE_WINDOW_H */
