/* Quillon.dll for a file manager: shares a selection of files and folders through the
 * system share sheet, and opens a file in its default viewer with the neighbouring files
 * of its folder to step through. For C and C++, 32-bit and 64-bit Windows.
 *
 * Link the import library (find_package(Quillon) and Quillon::Quillon do that), or load
 * Quillon.dll and look the exports up by name or ordinal with GetProcAddress, through the
 * pointer types below. Both exports return at once; the rest runs later, in completion
 * handlers on the platform's threads. Every string is NUL-terminated UTF-16, read during
 * the call only: the library keeps copies of what it needs. */
#ifndef QUILLON_H
#define QUILLON_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How the exports are declared; a host that only looks them up may define it empty. */
#ifndef QUILLON_API
#define QUILLON_API __declspec(dllimport)
#endif

/* LaunchFailureMessage, 0x0463: posted when a launch fails after LaunchImageViewer returned
 * 1, with wParam 0 and lParam 0, to the window of the latest call of either export (never
 * to a null window), at most once per launch. It is posted, not sent: the window's own
 * thread receives it from its message queue, in its message loop. */
#define QUILLON_LAUNCH_FAILURE_MESSAGE (WM_USER + 99)

/* Ordinal 2. Shares the files and folders of pathList, in list order, through the share
 * sheet of window, with title (an empty one is shown as a single space) and description
 * (none when empty). pathList holds entries separated by spaces; an entry holding a space
 * stands in double quotes. Entries that cannot be found are left out; nothing is shown
 * when none is found, an entry is malformed, or a folder cannot be opened.
 * Returns 0 when the share sheet could not be bound, or memory ran out, before anything
 * started (the next call tries again); otherwise 1, and the sheet is the only outcome.
 * A later call wins over a share still pending. */
QUILLON_API int WINAPI ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description);

/* Ordinal 1. Opens filePath, a full path, in its default application with the files of its
 * folder (not of subfolders) to step through: all of them when filter is null or empty;
 * when filter begins with a quotation mark, those with the extensions it lists
 * ("\".jpg\" OR \".png\""); otherwise those that match it as a search filter.
 * Returns 1 once the file and its folder are being looked up: a failure after that is
 * posted as QUILLON_LAUNCH_FAILURE_MESSAGE. Returns 0 when nothing was started: no path,
 * a path without a backslash, a file that does not exist ("File not found" on the
 * debugger output), or a platform step that failed. */
QUILLON_API int WINAPI LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter);

/* The exports as GetProcAddress finds them. */
typedef int(WINAPI* QuillonShareThisListFunction)(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description);
typedef int(WINAPI* QuillonLaunchImageViewerFunction)(HWND window, PCWSTR filePath, PCWSTR filter);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_H */
